#pragma once
#include "platform/core/object.h"
#include "targets/ring_riders.h"

namespace engine {
class Rigidbody2D;
class CircleCollider2D;
class ParticleEmitter;
}  // namespace engine

/// A coin on a protector segment: a trigger area that a knife collects by passing through it,
/// while KnifeHitApply holds. Once collected it hides for good.
class Coin : public engine::Component, public RingPickup {
public:
    /// Stages per step of the coin's value, and the highest value.
    static constexpr int kStagesPerValueStep = 10;
    static constexpr int kMaxValue = 5;

    /// Whether a knife passing through collects the coin. Set before the first frame; protector
    /// segments clear it while they fly away and set it again when they are back.
    bool KnifeHitApply() const { return knifeHitApply_; }
    void SetKnifeHitApply(bool value) override { knifeHitApply_ = value; }

    void onStarted() override { knifeHitApply_ = true; }
    void onTriggerEnter(const engine::Contact& contact) override;

    /// The coin's value on the current stage: ceil(stage / 10), at most 5 (1 below stage 1).
    static int GetCoin();

private:
    bool knifeHitApply_ = true;
};

/// An apple on the circle target: a knife passing through it adds one coin; it bursts, and is
/// removed 3 s later.
class Apple : public engine::Component {
public:
    /// Seconds from the hit to the apple's removal.
    static constexpr double kRemoveAfterHitSeconds = 3.0;

    /// Editor: the splash played when the apple is hit (may be unset).
    engine::Ref<engine::ParticleEmitter> splatApple;
    /// Editor: the apple's picture, hidden when it is hit (may be unset).
    engine::Ref<engine::GameObject> Sprite;
    /// Found on the apple or its children before the first frame, and made kinematic.
    engine::Ref<engine::Rigidbody2D> rb;

    void onStarted() override;
    void onTriggerEnter(const engine::Contact& contact) override;
};
