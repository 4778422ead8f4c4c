#pragma once
#include <string>

#include "platform/core/object.h"
#include "targets/ring_riders.h"

namespace engine {
class Rigidbody2D;
class BoxCollider2D;
}  // namespace engine

/// The projectile. Readied under the spawn point, thrown on a tap; its contact rules decide by
/// the touched object's tag whether it strikes the face, sticks, or ends the run.
///
/// Life: readied (inactive, kinematic) → thrown (isFire; active, dynamic, collider on) → stuck
/// (isHitted; a kinematic child of a protector piece or marble, big collider), removed (a face
/// strike: destroyed at once), or failing (isHitted; spins away, fades for 2 s, destroyed).
/// The object is owned by its scene; whoever holds it (spawn point, segment, marble) owns it
/// as a child.
class Knife : public engine::Component, public StuckKnife {
public:
    /// The collider of a stuck knife, in the knife's local units: it reaches past the handle,
    /// so that later knives meet it even below the ring's edge.
    static constexpr float BigOffSetX = 0.0f;
    static constexpr float BigOffSetY = -0.3f;
    static constexpr float BigWidth = 0.2486f;
    static constexpr float BigHeight = 2.28f;

    /// Seconds a failing knife takes to fade out before it is destroyed.
    static constexpr double kFadeOutSeconds = 2.0;
    /// Seconds from a knife-on-knife contact to gameOver().
    static constexpr double kGameOverDelaySeconds = 0.3;
    /// The throw's impulse is (0, kThrowImpulsePerSpeed × speed), mass·units/s.
    static constexpr float kThrowImpulsePerSpeed = 0.7f;
    /// A failing knife's spin: a random number in [kSpinFactorMin, kSpinFactorMax] times
    /// kSpinDegreesPerSecondPerFactor, degrees per second.
    static constexpr float kSpinFactorMin = 20.0f;
    static constexpr float kSpinFactorMax = 50.0f;
    static constexpr float kSpinDegreesPerSecondPerFactor = 25.0f;
    /// A failing knife's bounce: impulse (random in ±kBounceSideImpulse, kBounceDownImpulse).
    static constexpr float kBounceSideImpulse = 5.0f;
    static constexpr float kBounceDownImpulse = -30.0f;

    /// Throw strength; the template sets it (the impulse above).
    float speed = 1;
    /// Set when thrown; never cleared.
    bool isFire = false;
    /// Set by the first effective contact; the knife ignores every contact after it.
    bool isHitted = false;
    /// The knife's body (on the knife object or a child), found when the knife is created.
    engine::Ref<engine::Rigidbody2D> rb;
    /// The knife's solid collider; enabled when thrown. Found on the knife or a child (the first
    /// solid box) when the template leaves it unset.
    engine::Ref<engine::BoxCollider2D> Collider;
    /// Optional trigger above the point, tagged "Knife", through which a flying knife collects
    /// the coins and apples on the rim it is about to strike (a trigger is only entered at the
    /// start of a physics step, and a knife that sticks in this step stops being able to enter
    /// one). Enabled while the knife flies; switched off when the knife fails.
    engine::Ref<engine::BoxCollider2D> pickupReach;

    void onCreated() override;
    void onCollisionEnter(const engine::Contact& contact) override;

    /// Launches the knife straight up (does nothing once thrown).
    void ThrowKnife();
    /// Fades the knife out over 2 s, then destroys it. A second call changes nothing.
    void DestroyMe();
    /// Hides the knife and destroys it at once. The knife is gone when this returns.
    void DestroyImmediately() override;
    bool IsThrownAndStuck() const override { return isHitted; }
    /// 0.3 s after a knife-on-knife contact: hands the failure to whichever manager exists.
    void gameOver();

private:
    void onContact(engine::GameObject& other, const std::string& tag);
    void strikeKnife();
    void stickTo(engine::GameObject& holder);
    void enlargeCollider();

    bool fading_ = false;
};
