// Coins and apples: trigger areas that a flying knife collects by passing through them.
#include "gameplay/pickups.h"
#include "foundation/saturating.h"

#include <algorithm>

#include "foundation/game_manager.h"
#include "frontend/general_function.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_particles.h"
#include "foundation/collision_tags.h"

// ---- Coin ----

int Coin::GetCoin() {
    const int stage = std::max(GameManager::Stage(), 1);
    return std::min((stage + kStagesPerValueStep - 1) / kStagesPerValueStep, kMaxValue);
}

void Coin::onTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag != CollisionTag::Knife || !knifeHitApply_) return;
    const int value = GetCoin();
    GameManager::SetCoin(SaturatingAdd(GameManager::Coin(), value));
    if (auto* area = getComponent<engine::CircleCollider2D>()) area->setEnabled(false);
    gameObject().setActive(false);
    if (GeneralFunction* front = GeneralFunction::instance.get()) front->ShowGetCoinInGame(value);
}

// ---- Apple ----

void Apple::onStarted() {
    if (!rb) rb = gameObject().getComponentInChildren<engine::Rigidbody2D>();
    if (rb) rb->setBodyType(engine::BodyType::Kinematic);
}

void Apple::onTriggerEnter(const engine::Contact& contact) {
    // No "already hit" test: the collider switched off below keeps a second knife out.
    if (contact.otherTag != CollisionTag::Knife) return;
    GameManager::SetCoin(SaturatingAdd(GameManager::Coin(), 1));
    gameObject().setParent(nullptr, true);  // stays where it is while its target turns on
    if (auto* area = getComponent<engine::CircleCollider2D>()) area->setEnabled(false);
    if (engine::GameObject* picture = Sprite.get()) picture->setActive(false);
    if (engine::ParticleEmitter* splash = splatApple.get()) splash->play();
    invoke("Destroy", kRemoveAfterHitSeconds, [this] { engine::destroy(&gameObject()); });
}
