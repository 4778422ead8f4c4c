#pragma once
// Small physics scenes for the knife and the pickups: the real knife template under a spawn
// point at (0, -5.5), scaled as the controller scales it, thrown at targets built in code (a
// face at (0, 2.5), segments, marbles, coins), run headless at a fixed step of 1/60 s.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "content/knife_templates.h"
#include "foundation/game_manager.h"
#include "gameplay/knife.h"
#include "gameplay/pickups.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/store/preferences.h"
#include "platform/core/random.h"
#include "targets/target_fixture.h"

namespace knife_test {

/// Where the knife waits and the face settles, world units.
inline constexpr engine::Vec3 kSpawnPoint{0, -5.5f, 0};
inline constexpr engine::Vec3 kTargetCentre{0, 2.5f, 0};
inline constexpr float kFaceRadius = 1.6f;
/// The controller's knife scale with a 16-unit view: a knife a tenth of the view high.
inline constexpr float kKnifeScale = 1.6f / Knife::BigHeight;

/// Height of the knife's collider top after `steps` physics steps of a throw from rest at
/// startTop: the world's gravity, integrated as the solver does (velocity first, then position).
/// The independent reference the frame assertions are checked against.
inline float topAfterSteps(float startTop, int steps) {
    const double dt = 1.0 / 60.0;
    double v = content::knife::kThrowSpeedUnitsPerSecond, y = startTop;
    for (int i = 0; i < steps; ++i) {
        v -= 9.81 * dt;
        y += v * dt;
    }
    return float(y);
}
/// The first step after which the collider top has reached height y (1 = the throw's own frame).
inline int stepsToReach(float startTop, float y) {
    int steps = 1;
    while (topAfterSteps(startTop, steps) < y) ++steps;
    return steps;
}

class KnifeFixture : public targets_test::TargetFixture {
protected:
    // The fixture's fresh engine brings a fresh store, log and run state.
    void SetUp() override { engine::Random::shared().reseed(7); }

    engine::GameObject& spawnPoint() {
        if (!spawn_) {
            spawn_ = &engine::createObject("KnifeSpawnPoint");
            spawn_->transform().setPosition(kSpawnPoint);
        }
        return *spawn_;
    }

    /// A readied knife as the controller leaves it: a child of the spawn point, scaled, hidden.
    Knife& readyKnife(engine::Vec3 at = kSpawnPoint) {
        engine::GameObject& object = content::knifeTemplate(0)(&spawnPoint());
        object.transform().setPosition(at);
        object.transform().setLocalScale({kKnifeScale, kKnifeScale, kKnifeScale});
        object.setActive(false);
        return *object.getComponent<Knife>();
    }

    /// World height of the top of a knife's solid collider (the point minus its embed).
    static float colliderTop(const Knife& knife) {
        const engine::BoxCollider2D& box = *knife.Collider;
        return knife.transform().transformPoint({box.offset().x, box.offset().y + box.size().y / 2}).y;
    }

    /// A face at the target centre with its solid circle, no ring.
    targets_test::TargetParts placeTarget() {
        targets_test::TargetParts parts = makeTarget();
        parts.root->transform().setPosition(kTargetCentre);
        parts.face->gameObject().addComponent<engine::CircleCollider2D>(kFaceRadius);
        return parts;
    }

    /// A segment of parts' ring whose box spans [bottomY, bottomY + height] in world units at
    /// x = 0 while the ring is unturned (the ring is centred on the target). Solid, tagged
    /// "Protector"; its coin and built-in knife objects are hidden and have no colliders.
    ProtectorNode& addSegment(targets_test::TargetParts& parts, float bottomY, float height = 0.7f,
                              float width = 0.9f) {
        const float centreY = bottomY + height / 2 - kTargetCentre.y;
        ProtectorNode& node = addNode(*parts.ringObject, {0, centreY});
        node.gameObject().addComponent<engine::BoxCollider2D>(engine::Vec2{width, height});
        return node;
    }

    /// A coin trigger of radius r at a world point, as a child of parent (or a root).
    Coin& placeCoin(engine::Vec3 at, float radius, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = engine::createObject("Coin", parent);
        object.setTag("Coin");
        object.transform().setPosition(at);
        object.addComponent<engine::CircleCollider2D>(radius).setTrigger(true);
        return object.addComponent<Coin>();
    }

    /// Steps until done() holds after a frame; returns that frame, or -1 after maxFrames.
    int64_t runUntil(const std::function<bool()>& done, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            const int64_t frame = engine_.frameCount();
            engine_.step();
            if (done()) return frame;
        }
        return -1;
    }

private:
    engine::GameObject* spawn_ = nullptr;
};

}  // namespace knife_test
