// The two test scenes, run headless: the normal manager's target loop and reload, and the boss
// manager's second fight with its blows, its end at 0 hit points and its time-out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/test_scenes.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "gameplay/knife.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/store/preferences.h"
#include "platform/core/random.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_widgets.h"
#include "targets/marble.h"
#include "targets/protector.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_mask.h"
#include "testscenes/test_game_play_managers.h"

namespace {

// Plays two test scenes headless and checks them by counting frames of a fixed 1/60 s step. The
// fixture builds a fresh engine per test; a test then loads a scene, takes the manager from its
// static instance and alternates between feeding input, stepping frames and reading the manager's
// public fields. The engine must step before such a field shows the effect of a tap. Boss tests
// share one more layer, which brings the scene to a throwable knife and then forces the second
// fight by switching marbles off directly instead of hitting them.
constexpr double kStep = 1.0 / 60.0;

class TestSceneManagersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(kStep);  // a fresh engine is a fresh game
        // A fixed seed makes the random draws repeat from run to run, so the frame limits below
        // meet the same sequence of events.
        engine::Random::shared().reseed(7);
        content::registerTestScenes();
        engine_->step();
    }
    void TearDown() override {
        engine_.reset();
    }

    void load(const char* scene) { ASSERT_TRUE(engine_->loadScene(scene)); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->step();
    }
    // Steps before it tests, so a condition that already holds still costs one frame. Returns the
    // index of the frame in which it came true, hence the minus one on a count that has already
    // moved on, or -1 after maxFrames (600 frames are 10 s). Callers therefore check for a result
    // of at least 0.
    int64_t runUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            engine_->step();
            if (done()) return engine_->frameCount() - 1;
        }
        return -1;
    }
    // The press gets a frame of its own; the release is only queued and is taken in by the next
    // step. State read right after a tap is that of the press frame.
    void tap() {
        engine_->input().feedPress({540, 1500});
        engine_->step();
        engine_->input().feedRelease({540, 1500});
    }
    // Null while no mask is current, so callers check the result or first wait for a target.
    Target* target(TestGamePlayManager& m) { return m.CurrentMask ? m.CurrentMask->Owner.get() : nullptr; }
    /// Takes the ring off the live target, so that thrown knives fly straight into the face.
    void removeRing(TestGamePlayManager& m) {
        Target* t = target(m);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->protectRotation);
        // Destroyed at once, not at the end of a frame; the step after it lets the game run one
        // frame without the ring before a knife is thrown.
        engine::destroyImmediate(&t->protectRotation->gameObject());
        step();
    }
    void throwWhenAllowed(TestGamePlayManager& m) {
        ASSERT_GE(runUntil([&m] { return m.KnifeThrowable(); }), 0);
        tap();
    }
    // A box 1 wide and 0.3 high below the centre, in the way of a thrown knife. The tag makes the
    // knife's strike on it count as a failed throw.
    engine::GameObject& obstacle() {
        engine::GameObject& o = engine::createObject("TestObstacle");
        o.setTag("ProtectorKnife");
        o.transform().setPosition({0, -1, 0});
        o.addComponent<engine::BoxCollider2D>(engine::Vec2{1.0f, 0.3f});
        return o;
    }

    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(TestSceneManagersTest, TheNormalSceneSpawnsTheNextTarget1_3sAfterOneBreaks) {
    load(content::kNormalTestSceneName);
    NormalGamePlayManager& m = *NormalGamePlayManager::instance;
    step();
    removeRing(m);
    const engine::Ref<TargetMask> first = m.CurrentMask;
    for (int i = 0; i < 3; ++i) {
        throwWhenAllowed(m);
        ASSERT_GE(runUntil([&] { return first->HitCount == i + 1; }, 120), 0) << "strike " << i + 1;
    }
    // The frame of the third strike, on the same scale as the value runUntil returns, so the two
    // can be subtracted. 1.3 s is 78 frames, and the tolerance allows one and a half frames either
    // way.
    const int64_t broke = engine_->frameCount() - 1;
    const int64_t next = runUntil([&] { return m.CurrentMask && m.CurrentMask != first.get(); }, 200);
    ASSERT_GE(next, 0);
    EXPECT_TRUE(engine::DebugLog::contains("Next Level"));
    EXPECT_NEAR(double(next - broke) * kStep, 1.3, 1.5 * kStep);
    EXPECT_TRUE(m.TargetMoving);
    EXPECT_TRUE(m.currentKnife);
    EXPECT_EQ(GameManager::Stage(), 0);  // no stage advance in a test scene
}

TEST_F(TestSceneManagersTest, AFailedThrowReloadsTheScene) {
    for (const char* scene : {content::kNormalTestSceneName, content::kBossTestSceneName}) {
        SCOPED_TRACE(scene);
        load(scene);
        step();
        TestGamePlayManager* before = scene == std::string(content::kNormalTestSceneName)
                                          ? static_cast<TestGamePlayManager*>(NormalGamePlayManager::instance.get())
                                          : BossGamePlayManager::instance.get();
        ASSERT_NE(before, nullptr);
        // The reference turns empty once its manager is destroyed, which is how the loop below
        // notices the reload; the raw pointer could not tell.
        const engine::Ref<TestGamePlayManager> old(before);
        obstacle();
        throwWhenAllowed(*before);
        ASSERT_GE(runUntil([] { return GameManager::isGameOver; }, 60), 0);
        ASSERT_GE(runUntil([&] { return !old; }, 60), 0);
        EXPECT_EQ(engine_->activeScene().find(scene == std::string(content::kNormalTestSceneName)
                                                  ? "NormalGamePlayManager"
                                                  : "BossGamePlayManager") != nullptr,
                  true);
        // The game-over flag is static and outlives the scene, so the new scene needs its first
        // frames to clear it.
        step(2);
        EXPECT_FALSE(GameManager::isGameOver);
    }
}

TEST_F(TestSceneManagersTest, WithTwoFaceTemplatesOnlyTheFirstIsSpawned) {
    load(content::kNormalTestSceneName);
    NormalGamePlayManager& m = *NormalGamePlayManager::instance;
    ASSERT_GE(m.NormalMasks.size(), 2u);
    const GameObjectTemplate first = m.NormalMasks[0], second = m.NormalMasks[1];
    auto named = [](GameObjectTemplate t, std::string name) {
        // The wrapper captures the template and the name by value because it is stored in the
        // manager and called long after this lambda has returned.
        return GameObjectTemplate([t, name](engine::GameObject* parent) -> engine::GameObject& {
            engine::GameObject& made = t(parent);
            made.setName(name);
            return made;
        });
    };
    m.NormalMasks = {named(first, "FirstFace"), named(second, "SecondFace")};
    // If the two faces were picked at random with even odds, 30 first faces in a row would come up
    // about once in a billion tries.
    for (int i = 0; i < 30; ++i) {
        m.SetupGame();
        ASSERT_EQ(m.CurrentMask->gameObject().name(), "FirstFace");
    }
}

class BossTestScene : public TestSceneManagersTest {
protected:
    BossGamePlayManager& start() {
        GameManager::SetMeleeLevel(0, 1);
        load(content::kBossTestSceneName);
        BossGamePlayManager& m = *BossGamePlayManager::instance;
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_GE(runUntil([&m] { return m.KnifeThrowable(); }), 0);
        return m;
    }
    void switchOffMarblesAndFight(BossGamePlayManager& m) {
        Protector* ring = target(m)->protector.get();
        ASSERT_NE(ring, nullptr);
        ASSERT_FALSE(ring->Marbles.empty());
        for (const auto& marble : ring->Marbles) marble->DoOff();
        // Switching marbles off by hand does not go through a knife strike, so the check for the
        // second fight is called here.
        m.CheckSecondFight();
        ASSERT_TRUE(m.SecondBattle);
    }
};

TEST_F(BossTestScene, TheLastMarbleStartsTheSecondFight) {
    BossGamePlayManager& m = start();
    Protector* ring = target(m)->protector.get();
    // One marble off must not be enough, so this test relies on a ring with at least two.
    ring->Marbles.front()->DoOff();
    m.CheckSecondFight();
    EXPECT_FALSE(m.SecondBattle) << "marbles are still on";
    switchOffMarblesAndFight(m);
    EXPECT_TRUE(Helper::IsGameObjectActive(m.LongSwordSkeletonAnimation));
    EXPECT_FALSE(Helper::IsGameObjectActive(m.HandSkeletonAnimation));
    EXPECT_TRUE(Helper::IsGameObjectActive(m.BossHPBar));
    EXPECT_TRUE(Helper::IsGameObjectActive(m.ComboText));
    EXPECT_EQ(m.SecondBossFightCount, 1);
}

TEST_F(BossTestScene, BlowsTakeHitPointsAndTheFightEndsAtZero) {
    BossGamePlayManager& m = start();
    const engine::Ref<TargetMask> boss = m.CurrentMask;
    EXPECT_EQ(boss->MaxHp, content::kTestBossHitPoints);
    switchOffMarblesAndFight(m);
    tap();
    EXPECT_TRUE(m.SwordHitting);
    EXPECT_EQ(m.SwordHit, 1);
    tap();  // refused: the first swing waits for its blow
    EXPECT_EQ(m.SwordHit, 1);
    ASSERT_GE(runUntil([&] { return !m.SwordHitting; }, 120), 0);
    EXPECT_LT(boss->curHp, content::kTestBossHitPoints);
    EXPECT_NEAR(m.BossHP->fillAmount, float(boss->curHp) / float(boss->MaxHp), 1e-6);
    // The label trails the counter by one: after a blow it shows the value from before the
    // increment.
    EXPECT_EQ(m.ComboText->text, "ComboCount=" + std::to_string(m.ComboCount - 1));

    // With 1 point left, the next blow ends the fight whatever its strength, and the result must
    // stop at 0 and not go below.
    boss->curHp = 1;
    tap();
    ASSERT_GE(runUntil([&] { return !m.SwordHitting; }, 120), 0);
    EXPECT_EQ(boss->curHp, 0);
    EXPECT_FALSE(m.SecondBattle);
    EXPECT_TRUE(engine::DebugLog::contains("Next Level"));
    // The 40-frame limit is about 0.67 s, well under the 1.3 s the normal scene waits before its
    // next target.
    ASSERT_GE(runUntil([&] { return m.CurrentMask && m.CurrentMask != boss.get(); }, 40), 0);
    EXPECT_EQ(m.SwordHit, 2);  // never reset between targets
    EXPECT_FALSE(Helper::IsGameObjectActive(m.BossHPBar));
    EXPECT_FLOAT_EQ(m.BossHP->fillAmount, 1.0f);
}

TEST_F(BossTestScene, TheFightTimesOutBackToThrowingWithTheRingRestored) {
    BossGamePlayManager& m = start();
    switchOffMarblesAndFight(m);
    // Adding 0.5 rounds to the nearest frame; plain truncation would lose one when the product
    // falls just short of a whole number. The fight must still run after this many frames and be
    // over two frames later.
    const int frames = int(m.MaxSecondBattleTime * 60 + 0.5);
    step(frames);
    EXPECT_TRUE(m.SecondBattle);
    step(2);
    EXPECT_FALSE(m.SecondBattle);
    EXPECT_FALSE(Helper::IsGameObjectActive(m.LongSwordSkeletonAnimation));
    EXPECT_TRUE(Helper::IsGameObjectActive(m.HandSkeletonAnimation));
    EXPECT_FALSE(Helper::IsGameObjectActive(m.BossHP));
    // The knife that waited through the fight stays hidden until it is thrown.
    const engine::Ref<Knife> waiting = m.currentKnife;
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(Helper::IsGameObjectActive(waiting));
    ASSERT_GE(runUntil([&] { return m.KnifeThrowable(); }, 200), 0);
    EXPECT_EQ(m.currentKnife.get(), waiting.get()) << "no fresh knife is readied";
    EXPECT_FALSE(Helper::IsGameObjectActive(waiting));
    tap();
    EXPECT_TRUE(waiting && Helper::IsGameObjectActive(waiting) && waiting->isFire);
}

TEST_F(BossTestScene, ASwingPendingAtTheTimeOutDoesNotRefuseLaterSwings) {
    BossGamePlayManager& m = start();
    switchOffMarblesAndFight(m);
    // Stops two frames short; the tap uses one of them, so the swing starts while the fight is on.
    // The three steps that follow end two frames past the limit, where the fight is over.
    step(int(m.MaxSecondBattleTime * 60 + 0.5) - 2);
    tap();  // its blow would land after the time-out hides the longsword
    ASSERT_TRUE(m.SwordHitting) << m.SecondBattle << " " << m.SwordHit;
    step(3);
    ASSERT_FALSE(m.SecondBattle);
    // The blow that would clear this flag never lands, so the time-out has to clear it; left set,
    // it would refuse the swings of the next fight.
    EXPECT_FALSE(m.SwordHitting);
    // The swing count carries over between fights, so the last check compares with this value and
    // not with 1.
    const int swings = m.SwordHit;
    step(60);  // the ring is back with its marbles lit: knock them off again
    switchOffMarblesAndFight(m);
    EXPECT_EQ(m.SecondBossFightCount, 2);
    tap();
    EXPECT_EQ(m.SwordHit, swings + 1);
}

TEST_F(TestSceneManagersTest, TheResultViewShowsTheScoreAndKeepsTheBest) {
    load(content::kNormalTestSceneName);
    NormalGamePlayManager& m = *NormalGamePlayManager::instance;
    step();
    GameManager::SetHighScore(5);
    GameManager::Setscore(3);
    m.GameOver();
    EXPECT_TRUE(GameManager::isGameOver);
    EXPECT_TRUE(Helper::IsGameObjectActive(m.gameOverView));
    EXPECT_EQ(m.gameOverSocreLbl->text, "3");
    EXPECT_EQ(m.gameOverStageLbl->text, "Stage " + std::to_string(GameManager::Stage()));
    EXPECT_FALSE(Helper::IsGameObjectActive(m.newBestScore));
    // A score equal to the best counts as a new best: 3 against 5 hides the badge, 5 against 5
    // shows it. The popup is called directly to refresh the view without a second game over.
    GameManager::Setscore(5);
    m.ShowGameOverPopup();
    EXPECT_TRUE(Helper::IsGameObjectActive(m.newBestScore));
    EXPECT_EQ(GameManager::HighScore(), 5);
    m.ShareClick();
    bool told = false;
    for (const auto& line : engine::DebugLog::lines()) told |= line.text.find("share plug-in is not installed") != std::string::npos;
    EXPECT_TRUE(told);
}

}  // namespace
