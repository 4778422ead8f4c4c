#pragma once
// The real game scene, run headless at a fixed step of 1/60 s, for scenario tests.
//
//     class MyTest : public game_test::GameSceneFixture {};
//     TEST_F(MyTest, Something) {
//         loadGameScene([](GamePlayManager& c) { c.isDebug = true; c.cLevel = 6; });
//         runUntilThrowable();
//         const int64_t pressFrame = tap();
//         ...
//     }
//
// Each test gets a fresh engine, an empty in-memory player store, the run state at its start
// values, no analytics events, an empty debug log, no recorded app requests, and the game's
// random source seeded with seed() (override it for another seed). Frame numbers are the
// engine's: frame n runs at game time n / 60 s, and frameCount() is the number of the next
// frame to run. The scene is loaded after kFramesBeforeScene idle frames, as the splash and the
// home screen would run before the first play.
//
// Header only: a test program links the game scene only when one of its tests uses the fixture.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "content/game_scene.h"
#include "foundation/game_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"
#include "platform/store/preferences.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_events.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_mask.h"

namespace game_test {

class GameSceneFixture : public ::testing::Test {
protected:
    static constexpr double kStepSeconds = 1.0 / 60.0;
    /// Idle frames run before the scene is loaded (2 s of an empty scene).
    static constexpr int kFramesBeforeScene = 120;
    /// Where tap() presses, in screen pixels: low in the middle, clear of every HUD element.
    static constexpr engine::Vec2 kTapPixels{540, 1500};

    void SetUp() override;
    void TearDown() override;
    /// The seed of the game's random source for this test.
    virtual uint64_t seed() const { return 1; }

    // ---- the scene ----
    /// Loads GameScene. beforeFirstFrame runs after it is built and before its first frame (set
    /// isDebug / cLevel or any editor value there).
    void loadGameScene(const std::function<void(GamePlayManager&)>& beforeFirstFrame = nullptr);
    /// The frame at which the scene's first frame ran (or will run).
    int64_t sceneStartFrame() const { return sceneStartFrame_; }
    /// The scene's controller (asserts it exists).
    GamePlayManager& controller() const;
    /// An object of the active scene by path ("Canvas/ResultView/RestartButton"), or nullptr.
    engine::GameObject* find(const std::string& path) const;
    /// The object at path is active in the hierarchy (false when there is none).
    bool isShown(const std::string& path) const;

    // ---- time ----
    engine::Engine& engine() { return *engine_; }
    /// The number of the next frame to run.
    int64_t frameCount() const { return engine_->frameCount(); }
    /// Runs n frames.
    void step(int n = 1);
    /// Runs frames up to and including `frame`.
    void runThrough(int64_t frame);
    /// Runs frames until done() holds after one; returns the last frame run, or -1 when it did not
    /// hold within maxFrames.
    int64_t runUntil(const std::function<bool()>& done, int maxFrames = 600);
    /// Runs frames until the controller would throw on a tap (KnifeThrowable); returns the frame
    /// after which it first held, or -1.
    int64_t runUntilThrowable(int maxFrames = 600);

    // ---- input ----
    /// A tap: the press lands in the next frame, the release in the one after. Runs that frame
    /// and returns its number.
    int64_t tap(engine::Vec2 screenPixels = kTapPixels);
    /// Clicks a UI object as a player would: a press on its centre lands in the next frame, the
    /// release (which clicks) in the one after; both frames run. The press is also a tap for the
    /// game. False when the object is missing or hidden.
    bool click(const std::string& path);

    // ---- aiming ----
    /// Puts a fixed obstacle tagged "ProtectorKnife" across the knife's path at height y (world
    /// units), so that the next thrown knife strikes it (a knife-on-knife contact).
    engine::GameObject& placeKnifeObstacle(float y = -1.0f);
    /// Stops the live target's ring and turns it until a plain segment (no built-in knife, no
    /// coin) sits at its bottom, in the knife's path. Runs a frame per angle tried. False when no
    /// angle works (a target without a ring).
    bool alignRingSegmentWithKnifePath();
    /// Throws and waits until the knife has struck something (it is no longer flying from the
    /// spawn point). Returns the frame of the contact, or -1.
    int64_t throwAndWaitForContact(int maxFrames = 120);

private:
    std::unique_ptr<engine::Engine> engine_;
    int64_t sceneStartFrame_ = 0;
};

// ---- implementation (inline: only the programs that use the fixture link the game scene) ----


inline void GameSceneFixture::SetUp() {
    // A fresh engine is a fresh game: memory store, empty log, run state at its start.
    engine_ = std::make_unique<engine::Engine>(kStepSeconds);
    engine::Random::shared().reseed(seed());
    content::registerGameScene();
    for (int i = 0; i < kFramesBeforeScene; ++i) engine_->step();
}

inline void GameSceneFixture::TearDown() {
    engine_.reset();
}

inline void GameSceneFixture::loadGameScene(const std::function<void(GamePlayManager&)>& beforeFirstFrame) {
    ASSERT_TRUE(engine_->loadScene(content::kGameSceneName));
    sceneStartFrame_ = engine_->frameCount();
    if (beforeFirstFrame) beforeFirstFrame(controller());
}

inline GamePlayManager& GameSceneFixture::controller() const {
    GamePlayManager* c = GamePlayManager::instance.get();
    EXPECT_NE(c, nullptr) << "the game scene has no controller";
    return *c;
}

inline engine::GameObject* GameSceneFixture::find(const std::string& path) const {
    return engine_->activeScene().find(path);
}

inline bool GameSceneFixture::isShown(const std::string& path) const {
    const engine::GameObject* object = find(path);
    return object && object->activeInHierarchy();
}

inline void GameSceneFixture::step(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
}

inline void GameSceneFixture::runThrough(int64_t frame) {
    while (engine_->frameCount() <= frame) engine_->step();
}

inline int64_t GameSceneFixture::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        engine_->step();
        if (done()) return engine_->frameCount() - 1;
    }
    return -1;
}

inline int64_t GameSceneFixture::runUntilThrowable(int maxFrames) {
    return runUntil([] { return GamePlayManager::instance && GamePlayManager::instance->KnifeThrowable(); }, maxFrames);
}

inline int64_t GameSceneFixture::tap(engine::Vec2 screenPixels) {
    engine::Input& input = engine_->input();
    input.feedPress(screenPixels);
    const int64_t frame = engine_->frameCount();
    engine_->step();
    input.feedRelease(screenPixels);
    return frame;
}

inline bool GameSceneFixture::click(const std::string& path) {
    engine::GameObject* object = find(path);
    if (!object || !object->activeInHierarchy()) return false;
    const engine::Vec2 centre = engine::UiEventSystem::screenCenterOf(*object);
    engine::Input& input = engine_->input();
    input.feedPress(centre);
    engine_->step();
    input.feedRelease(centre);
    engine_->step();
    return true;
}

inline engine::GameObject& GameSceneFixture::placeKnifeObstacle(float y) {
    engine::GameObject& obstacle = engine::createObject("TestObstacle");
    obstacle.setTag("ProtectorKnife");
    obstacle.transform().setPosition({0, y, 0});
    obstacle.addComponent<engine::BoxCollider2D>(engine::Vec2{1.0f, 0.3f});
    return obstacle;
}

inline bool GameSceneFixture::alignRingSegmentWithKnifePath() {
    TargetMask* mask = controller().CurrentMask.get();
    Target* target = mask ? mask->Owner.get() : nullptr;
    if (!target || !target->protectRotation) return false;
    engine::GameObject& ring = target->protectRotation->gameObject();
    engine::tween::killAll(ring);
    const engine::Vec3 centre = target->gameObject().transform().position();
    auto& physics = engine_->system<engine::PhysicsSystem>();
    auto tagAt = [&](float y) {
        const engine::Collider2D* collider = physics.overlapPoint({centre.x, y});
        return collider ? collider->gameObject().tag() : std::string();
    };
    for (int degrees = 0; degrees < 360; degrees += 5) {
        ring.transform().setLocalRotation(float(degrees));
        engine_->step();  // colliders take up their new places in the physics step
        bool clear = true;
        // Below the ring the path must be empty; inside its band a plain segment must stand.
        for (float below = 2.4f; below <= 3.4f; below += 0.1f) {
            const std::string tag = tagAt(centre.y - below);
            if (!tag.empty() && tag != "Untagged") clear = false;
        }
        const std::string band = tagAt(centre.y - 1.95f);
        const std::string inner = tagAt(centre.y - 1.7f);
        if (clear && band == "Protector" && (inner == "Protector" || inner.empty() || inner == "Mask")) return true;
    }
    return false;
}

inline int64_t GameSceneFixture::throwAndWaitForContact(int maxFrames) {
    const engine::Ref<Knife> thrown = controller().currentKnife;
    if (!thrown) return -1;
    tap();
    if (!thrown || thrown->isHitted) return engine_->frameCount() - 1;
    return runUntil([thrown] { return !thrown || thrown->isHitted; }, maxFrames);
}

}  // namespace game_test
