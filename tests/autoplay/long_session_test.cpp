// A long session: the bot plays stage after stage in one engine, and nothing the engine keeps
// (objects, components, sequences and their waits, delayed calls, tweens, skeletons, listeners,
// physics bodies and records) grows with the stages played. A count that grows per stage is
// walked every frame by something, so a phone left playing for an evening would slow down.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "autoplay/autoplay.h"
#include "foundation/game_manager.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_widgets.h"
#include "support/game_scene_fixture.h"

namespace {

/// What the engine holds at one moment, by kind.
struct EngineCounts {
    size_t objects = 0;
    size_t components = 0;
    size_t sequences = 0;
    size_t conditionWaits = 0;
    size_t delayedCalls = 0;
    size_t tweens = 0;
    size_t skeletons = 0;
    size_t listeners = 0;
    size_t bodies = 0;
    size_t fixtures = 0;
    size_t colliderRecords = 0;
    size_t bodyRecords = 0;

    bool operator==(const EngineCounts&) const = default;
    std::string describe() const {
        char text[400];
        std::snprintf(text, sizeof text,
                      "objects %zu, components %zu, sequences %zu, condition waits %zu, delayed calls %zu, "
                      "tweens %zu, skeletons %zu, listeners %zu, bodies %zu, fixtures %zu, collider records "
                      "%zu, body records %zu",
                      objects, components, sequences, conditionWaits, delayedCalls, tweens, skeletons, listeners,
                      bodies, fixtures, colliderRecords, bodyRecords);
        return text;
    }
};

size_t listenersIn(engine::Scene& scene) {
    size_t count = 0;
    scene.forEachObject([&count](engine::GameObject& object) {
        for (const auto& component : object.components()) {
            if (const auto* button = dynamic_cast<const engine::Button*>(component.get()))
                count += button->onClick.listenerCount();
            if (const auto* toggle = dynamic_cast<const engine::Toggle*>(component.get()))
                count += toggle->onValueChanged.listenerCount();
        }
    });
    return count;
}

EngineCounts countsOf(engine::Engine& e) {
    EngineCounts c;
    for (engine::Scene* scene : {&e.activeScene(), &e.persistentScene()}) {
        c.objects += scene->objectCount();
        c.components += scene->componentCount();
        c.listeners += listenersIn(*scene);
    }
    c.sequences = e.scheduler().runningCount();
    c.conditionWaits = e.scheduler().conditionWaitCount();
    c.delayedCalls = e.scheduler().delayedCallCount();
    c.tweens = e.system<engine::TweenSystem>().runningCount();
    c.skeletons = e.system<engine::AnimationSystem>().skeletonCount();
    const engine::PhysicsSystem& physics = e.system<engine::PhysicsSystem>();
    c.bodies = physics.bodyCount();
    c.fixtures = physics.fixtureCount();
    c.colliderRecords = physics.colliderRecordCount();
    c.bodyRecords = physics.bodyRecordCount();
    return c;
}

/// What the live target brings into the engine: its objects and components, its colliders and bodies.
struct TargetShape {
    size_t objects = 0;
    size_t components = 0;
    size_t colliders = 0;
    size_t bodies = 0;
    bool operator==(const TargetShape&) const = default;
};

void addShapeOf(const engine::GameObject& object, TargetShape& shape) {
    ++shape.objects;
    shape.components += object.components().size();
    for (const auto& component : object.components()) {
        if (dynamic_cast<const engine::Collider2D*>(component.get())) ++shape.colliders;
        if (dynamic_cast<const engine::Rigidbody2D*>(component.get())) ++shape.bodies;
    }
    for (const engine::GameObject* child : object.children()) addShapeOf(*child, shape);
}

class LongSession : public game_test::GameSceneFixture {
protected:
    /// Plays on with the bot to the moment a normal stage at or past `stage` is ready (its target
    /// has arrived, the knife is in the hand): the same moment of every stage. Returns its stage,
    /// or 0 when the run ends or stalls first.
    int playToNextNormalStage(int stage) {
        constexpr int kFramesPerStageAtMost = 60 * 60;
        int64_t giveUp = frameCount() + kFramesPerStageAtMost;
        int seen = GameManager::Stage();
        while (frameCount() < giveUp) {
            step();
            if (GameManager::isGameOver) return 0;
            const int now = GameManager::Stage();
            if (now != seen) {
                seen = now;
                giveUp = frameCount() + kFramesPerStageAtMost;
            }
            if (now > readyStage_ && now >= stage && !GamePlayManager::IsBossStage(now) && controller().KnifeThrowable()) {
                readyStage_ = now;
                return now;
            }
        }
        return 0;
    }
    TargetShape targetShape() {
        TargetShape shape;
        if (TargetMask* mask = controller().CurrentMask.get())
            if (Target* target = mask->Owner.get()) addShapeOf(target->gameObject(), shape);
        return shape;
    }

private:
    int readyStage_ = 0;
};

// The session starts where the tables stop changing (stage 146 on), so that every later stage
// draws from the same targets. A stage about 150 stages on whose target brings the same objects
// is compared with an early one: the same target, HUD and knife supply, so the same counts unless
// something piled up on the way.
TEST_F(LongSession, NothingTheEngineKeepsGrowsWithTheStagesPlayed) {
    constexpr int kStartStage = 146;
    constexpr int kEarlyStage = 151;
    constexpr int kLateStage = 301;
    constexpr int kLateStageAtMost = 360;
    installAutoplay(engine());
    loadGameScene([](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = kStartStage;
    });

    const int early = playToNextNormalStage(kEarlyStage);
    ASSERT_GT(early, 0) << AutoplayBot::summaryLine();
    const TargetShape earlyTarget = targetShape();
    const EngineCounts earlyCounts = countsOf(engine());
    int late = 0;
    while (late <= kLateStageAtMost) {
        late = playToNextNormalStage(kLateStage);
        ASSERT_GT(late, 0) << AutoplayBot::summaryLine();
        if (targetShape() == earlyTarget) break;
    }
    ASSERT_LE(late, kLateStageAtMost) << "no stage drew a target like stage " << early << "'s";
    const EngineCounts lateCounts = countsOf(engine());

    EXPECT_EQ(lateCounts, earlyCounts) << "at stage " << early << ": " << earlyCounts.describe() << "\nat stage "
                                       << late << ": " << lateCounts.describe();
}

}  // namespace
