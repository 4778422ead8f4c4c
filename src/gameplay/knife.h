#pragma once
#include "platform/object.h"

namespace engine {
class Rigidbody2D;
class BoxCollider2D;
}  // namespace engine

/// The projectile. Readied under the spawn point, thrown on a tap; its contact rules decide by
/// the touched object's tag whether it strikes the face, sticks, or ends the run.
class Knife : public engine::Component {
public:
    static constexpr float BigOffSetX = 0.0f;
    static constexpr float BigOffSetY = -0.3f;
    static constexpr float BigWidth = 0.2486f;
    static constexpr float BigHeight = 2.28f;

    float speed = 1;
    bool isFire = false;
    bool isHitted = false;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::BoxCollider2D> Collider;

    void onCreated() override;
    void onCollisionEnter(const engine::Contact& contact) override;
    void onTriggerEnter(const engine::Contact& contact) override;

    void ThrowKnife();
    /// Fades out over 2 s, then destroys the knife.
    void DestroyMe();
    /// Hides and destroys the knife at once.
    void DestroyImmediately();
    /// 0.3 s after a knife-on-knife contact.
    void gameOver();

private:
    void onContact(engine::GameObject& other);
    void stickTo(engine::GameObject& holder);
    void enlargeCollider();
};
