#pragma once
#include "platform/object.h"

namespace engine {
class Rigidbody2D;
class CircleCollider2D;
class ParticleEmitter;
class SpriteRenderer;
}  // namespace engine

/// A coin on a protector segment; a knife passing through collects it while KnifeHitApply holds.
class Coin : public engine::Component {
public:
    bool KnifeHitApply() const { return knifeHitApply_; }
    void SetKnifeHitApply(bool value) { knifeHitApply_ = value; }

    void onStarted() override { knifeHitApply_ = true; }
    void onTriggerEnter(const engine::Contact& contact) override;

    /// The coin's value on the current stage: ceil(stage / 10), at most 5.
    static int GetCoin();

private:
    bool knifeHitApply_ = true;
};

/// An apple on the circle target; a knife passing through collects one coin.
class Apple : public engine::Component {
public:
    engine::Ref<engine::ParticleEmitter> splatApple;
    engine::Ref<engine::GameObject> Sprite;
    engine::Ref<engine::Rigidbody2D> rb;

    void onStarted() override;
    void onTriggerEnter(const engine::Contact& contact) override;
};
