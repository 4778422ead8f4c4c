// The knife: the throw, the four contact rules, and its two ways of going.
#include "gameplay/knife.h"

#include <vector>

#include "audio/sound_manager.h"
#include "foundation/game_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife_events.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/random.h"
#include "platform/render/render_components.h"
#include "platform/tween/tween.h"
#include "gameplay/circle.h"
#include "targets/marble.h"
#include "targets/target_mask.h"
#include "foundation/collision_tags.h"

namespace {

SoundManager* sounds() { return SoundManager::instance.get(); }

/// The first solid box collider on object or below it.
engine::BoxCollider2D* findSolidBox(const engine::GameObject& object) {
    std::vector<engine::BoxCollider2D*> boxes;
    object.getComponentsInChildren(boxes);
    for (engine::BoxCollider2D* box : boxes)
        if (!box->isTrigger()) return box;
    return nullptr;
}

}  // namespace

void Knife::onCreated() {
    if (!rb) rb = gameObject().getComponentInChildren<engine::Rigidbody2D>();
    // Until thrown, only the controller's tween moves the knife.
    if (rb) rb->setBodyType(engine::BodyType::Kinematic);
    if (!Collider) Collider = findSolidBox(gameObject());
}

void Knife::ThrowKnife() {
    if (isFire) return;
    gameObject().setActive(true);
    isFire = true;
    if (Collider) Collider->setEnabled(true);
    if (pickupReach) pickupReach->setEnabled(true);
    if (rb) {
        rb->setBodyType(engine::BodyType::Dynamic);
        rb->addImpulse({0, kThrowImpulsePerSpeed * speed});  // world up, whatever the knife's turn
    }
    if (SoundManager* s = sounds()) s->PlayKnifeThrow();
}

void Knife::onCollisionEnter(const engine::Contact& contact) {
    // Only the knife's own collider strikes; the pickup reach merely passes through things.
    if (!contact.other || !Collider || contact.thisCollider != Collider.get()) return;
    onContact(*contact.other, contact.otherTag);
}

void Knife::onContact(engine::GameObject& other, const std::string& tag) {
    if (isHitted || GameManager::isGameOver) return;
    if (tag == CollisionTag::ProtectorKnife || tag == CollisionTag::Knife) {
        // A knife that was never thrown cannot end the run; the flying one carries the rule out.
        if (isFire) strikeKnife();
        return;
    }
    if (Circle* log = other.getComponent<Circle>()) {
        // The classic log takes the knife itself: it sticks, bumps the log and counts.
        log->OnKnifeHit(this);
        if (SoundManager* s = sounds()) s->PlayKnifeProtectorHit();
        enlargeCollider();
        return;
    }
    if (tag == CollisionTag::Protector) {
        stickTo(other);
        if (SoundManager* s = sounds()) s->PlayKnifeProtectorHit();
        if (GamePlayManager* controller = GamePlayManager::instance.get()) controller->OnHitProtector();
        enlargeCollider();
        return;
    }
    if (tag == CollisionTag::Mask) {
        isHitted = true;
        if (TargetMask* mask = other.getComponent<TargetMask>()) mask->OnKnifeHit(this);
        DestroyImmediately();  // last: the knife is gone after it
        return;
    }
    if (tag == CollisionTag::Marble) {
        stickTo(other);
        if (Marble* marble = other.getComponent<Marble>()) {
            if (SoundManager* s = sounds()) s->PlayMarbleHit();
            marble->DoOff();
        }
        enlargeCollider();
        if (GamePlayManager* controller = GamePlayManager::instance.get()) {
            controller->OnHitMarble();
            controller->CheckSecondBattle();
        }
        for (KnifeEvents* listener : knifeEventListeners()) listener->OnKnifeStruckMarble();
    }
}

void Knife::strikeKnife() {
    isHitted = true;
    GameManager::isGameOver = true;  // from this moment every contact, tap and readying sees it
    if (Collider) Collider->setEnabled(false);
    if (pickupReach) pickupReach->setEnabled(false);
    if (SoundManager* s = sounds()) {
        s->PlayKnifeObstacleHit();
        s->playVibrate();
    }
    if (engine::Rigidbody2D* body = rb.get()) {
        engine::Random& random = engine::Random::look();  // the tumble only shows the failure
        body->setFreezeRotation(false);
        body->setVelocity({0, 0});
        body->setAngularVelocity(random.range(kSpinFactorMin, kSpinFactorMax) * kSpinDegreesPerSecondPerFactor);
        body->addImpulse({random.range(-kBounceSideImpulse, kBounceSideImpulse), kBounceDownImpulse});
    }
    DestroyMe();
    invoke("gameOver", kGameOverDelaySeconds, [this] { gameOver(); });
    engine::DebugLog::log("Game  Over from Knife");
}

void Knife::stickTo(engine::GameObject& holder) {
    if (engine::Rigidbody2D* body = rb.get()) {
        body->setBodyType(engine::BodyType::Kinematic);
        body->setVelocity({0, 0});
        // Its colliders become part of the segment's body (a marble has none: the knife keeps its own).
        body->setRidesBodyAbove(true);
    }
    gameObject().setParent(&holder, true);  // from now on it turns with the ring
    isHitted = true;
}

void Knife::enlargeCollider() {
    if (!Collider) return;
    Collider->setOffset({BigOffSetX, BigOffSetY});
    Collider->setSize({BigWidth, BigHeight});
}

void Knife::DestroyMe() {
    if (fading_) return;
    fading_ = true;
    std::vector<engine::Renderer*> found;
    gameObject().getComponentsInChildren(found);
    auto renderers = std::make_shared<std::vector<engine::Ref<engine::Renderer>>>(found.begin(), found.end());
    const engine::Ref<engine::GameObject> self(&gameObject());
    engine::tween::fade(
        gameObject(), [] { return 1.0f; },
        [renderers](float alpha) {
            for (const engine::Ref<engine::Renderer>& r : *renderers)
                if (r) r->setAlpha(alpha);
        },
        0.0f, kFadeOutSeconds)
        .setEase(engine::Ease::Linear)
        .onComplete([self] { engine::destroy(self.get()); });
}

void Knife::DestroyImmediately() {
    gameObject().setActive(false);
    engine::destroyImmediate(&gameObject());
}

void Knife::gameOver() {
    if (GamePlayManager* controller = GamePlayManager::instance.get()) controller->GameOver();
    for (KnifeEvents* listener : knifeEventListeners()) listener->OnKnifeRunLost();
}
