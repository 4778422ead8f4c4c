// The stage loop in the real game scene: the run's start, the target's arrival, one knife per
// flight, the stage advance after a cleared face, the boss intro, the label and its icons.
#include <gtest/gtest.h>

#include <string>

#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "frontend/general_function.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/core/log.h"
#include "platform/ui/ui_widgets.h"
#include "support/game_scene_fixture.h"
#include "targets/dynamic_hp_bar.h"
#include "targets/target.h"
#include "targets/target_mask.h"
#include "content/game_scene.h"

namespace {

using game_test::GameSceneFixture;

/// Frames from a stage's set-up to its target's arrival: 0.7 s travel, then a 0.3 s punch.
constexpr int kArrivalFrames = 60;

class StageLoopTest : public GameSceneFixture {
protected:
    std::string label() { return controller().lblStage ? controller().lblStage->text : "<no label>"; }

    /// Waits for a throw to be allowed, throws, and waits for the strike.
    int64_t throwOnce() {
        // Only an EXPECT can stand here, because googletest's ASSERT macros need a function that
        // returns void. A failed wait is reported and the throw is still tried.
        EXPECT_GE(runUntilThrowable(), 0) << "no throw allowed";
        return throwAndWaitForContact();
    }

    int reachedIcons() {
        int reached = 0;
        for (const auto& icon : controller().stageIcons) {
            const bool progress = Helper::IsGameObjectActive(icon.Progress);
            // Each icon has two looks, and both showing or both hidden would be a fault in the
            // icon; only Progress is counted.
            EXPECT_NE(progress, Helper::IsGameObjectActive(icon.NoProgress)) << "exactly one look per icon";
            reached += progress ? 1 : 0;
        }
        return reached;
    }
};

TEST_F(StageLoopTest, RunStartsOnStageOneWithItsLabel) {
    // The run must not pick this up: after the first step the stage is 1 again.
    GameManager::SetStage(9);  // a stage left over from an earlier run
    loadGameScene();
    EXPECT_EQ(label(), "STAGE  1");
    step();  // the controller's start-up runs before its first frame's updates
    EXPECT_EQ(GameManager::Stage(), 1);
    EXPECT_EQ(label(), "STAGE  1");
    EXPECT_FALSE(GameManager::isGameOver);
    EXPECT_NE(controller().CurrentMask.get(), nullptr);
}

TEST_F(StageLoopTest, DebugRunStartsAtCLevel) {
    loadGameScene([](GamePlayManager& c) {
        // With isDebug set, the start-up takes cLevel as the first stage instead of 1.
        c.isDebug = true;
        c.cLevel = 7;
    });
    step();
    EXPECT_EQ(GameManager::Stage(), 7);
    EXPECT_EQ(label(), "STAGE  7");
}

TEST_F(StageLoopTest, TapsDuringTheArrivalThrowNothing) {
    loadGameScene();
    const int64_t start = sceneStartFrame();
    runThrough(start);
    ASSERT_TRUE(controller().currentKnife);
    const engine::Ref<Knife> knife = controller().currentKnife;

    for (int64_t f : {start + 1, start + 30, start + kArrivalFrames - 1, start + kArrivalFrames}) {
        // Stops one frame early because tap itself runs a frame, so the tap is read on frame f.
        // The frames tried are 1, 30, 59 and 60.
        runThrough(f - 1);
        tap();
        EXPECT_FALSE(knife->isFire) << "tap at scene frame " << f - start;
    }
    // The punch ends in the tween phase of frame 60, after that frame's taps were read.
    EXPECT_FALSE(controller().TargetMoving);
    EXPECT_TRUE(controller().KnifeThrowable());
    const engine::Vec3 at = controller().CurrentMask->Owner->gameObject().transform().position();
    EXPECT_NEAR(at.y, content::kCircleReachPoint.y, 1e-4f);

    // This tap falls on frame 61, the first whose input is read with the target at rest.
    tap();
    EXPECT_TRUE(knife->isFire);
}

TEST_F(StageLoopTest, TargetMovesUntilExactlyOneSecondAfterTheSetUp) {
    loadGameScene();
    const int64_t start = sceneStartFrame();
    // On frame 59 the target is still moving and on frame 60 it is not: 0.7 s and 0.3 s make 42 +
    // 18 frames.
    runThrough(start + kArrivalFrames - 1);
    EXPECT_TRUE(controller().TargetMoving);
    step();
    EXPECT_FALSE(controller().TargetMoving);
}

TEST_F(StageLoopTest, TwoTapsInOneFlightThrowOneKnife) {
    loadGameScene();
    ASSERT_GE(runUntilThrowable(), 0);
    // Holds the first knife itself, since currentKnife moves on to the next one after the strike.
    const engine::Ref<Knife> first = controller().currentKnife;
    tap();
    ASSERT_TRUE(first->isFire);
    tap();  // the knife is still flying
    EXPECT_EQ(controller().currentKnife.get(), first.get());
    // The reference turns false when the face destroys the knife that struck it, so this waits for
    // the strike.
    ASSERT_GE(runUntil([&] { return !first; }), 0) << "the knife never struck the face";
    runUntil([&] { return controller().currentKnife && !controller().currentKnife->isFire; }, 10);
    EXPECT_EQ(controller().CurrentMask->HitCount, 1);
    // Two knives were made, the thrown one and its replacement; a throw from the second tap would
    // have raised the count and the face's hits.
    EXPECT_EQ(controller().totalSpawnKnife, 2);
}

TEST_F(StageLoopTest, ThrowsResumeTwoPointThreeSecondsAfterTheClearingStrike) {
    loadGameScene();
    // The first stage's face takes three strikes: two are made here, and the third is tapped by
    // hand so that its frame can be caught.
    throwOnce();
    throwOnce();
    ASSERT_GE(runUntilThrowable(), 0);
    const engine::Ref<TargetMask> face = controller().CurrentMask;
    tap();
    const int64_t strike = runUntil([&] { return face->KnifeHit; }, 60);
    ASSERT_GE(strike, 0);
    EXPECT_EQ(face->HitCount, 3);

    // The next knife is readied in the frame after the strike; it belongs to the next stage.
    runThrough(strike + 1);
    ASSERT_TRUE(controller().currentKnife);
    // Three knives have been thrown on this stage, so the one readied now is the fourth.
    EXPECT_EQ(controller().currentKnife->gameObject().name(), "Knife4");
    EXPECT_EQ(controller().totalSpawnKnife, 4);

    runThrough(strike + 59);
    EXPECT_EQ(GameManager::Stage(), 1);
    step();  // 1 s after the strike: NextLevel
    EXPECT_EQ(GameManager::Stage(), 2);
    EXPECT_EQ(label(), "STAGE  2");
    EXPECT_TRUE(controller().isInvoking("SetupGame"));

    // 60 frames to NextLevel and 18 more, 0.3 s, to the set-up make 78; one frame earlier there is
    // no target at all.
    runThrough(strike + 77);
    EXPECT_EQ(controller().CurrentMask.get(), nullptr);  // the old target is gone, none yet
    step();  // 0.3 s later: the set-up
    EXPECT_NE(controller().CurrentMask.get(), nullptr);
    EXPECT_EQ(controller().totalSpawnKnife, 0) << "the knife readied meanwhile is not counted";

    // The new target's arrival adds another 60 frames to the 78, and throws stay blocked until
    // those 138 are over.
    for (int64_t f = strike; f < strike + 138; ++f) {
        runThrough(f);
        ASSERT_FALSE(controller().KnifeThrowable()) << "frame " << f - strike << " after the strike";
    }
    step();
    EXPECT_TRUE(controller().KnifeThrowable()) << "138 frames, 2.3 s, after the strike";
}

TEST_F(StageLoopTest, AClearedNormalStageSetsTheNextUp0_3sLater) {
    loadGameScene([](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = 3;
    });
    ASSERT_GE(runUntilThrowable(), 0);
    // Called directly, without clearing the face, to look at the advance alone: the stage changes
    // at once, while the set-up is only scheduled.
    controller().NextLevel();
    EXPECT_EQ(GameManager::Stage(), 4);
    EXPECT_TRUE(controller().isInvoking("SetupGame"));
    EXPECT_TRUE(engine::DebugLog::contains("Next Level"));
}

TEST_F(StageLoopTest, StageFourClearedGoesToTheBossIntro) {
    loadGameScene([](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = 4;
    });
    ASSERT_GE(runUntilThrowable(), 0);
    const engine::Ref<TargetMask> face = controller().CurrentMask;
    // Three hits clear the face without real throws; passing no knife is enough for the count.
    for (int i = 0; i < 3; ++i) face->OnKnifeHit(nullptr);  // the clear sequence calls NextLevel 1 s later
    // The limit of 61 frames leaves one to spare over the 60 that make up the second.
    ASSERT_GE(runUntil([] { return GameManager::Stage() == 5; }, 61), 0);
    EXPECT_FALSE(controller().isInvoking("SetupGame")) << "no 0.3 s set-up before a boss";
    EXPECT_TRUE(Helper::IsGameObjectActive(controller().bossFightStart));
    EXPECT_FALSE(Helper::IsGameObjectActive(controller().HPBar));
}

TEST_F(StageLoopTest, BossStageLabelNamesTheBoss) {
    loadGameScene([](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = 5;
    });
    step();
    ASSERT_NE(controller().CurrentMask.get(), nullptr);
    EXPECT_FALSE(controller().CurrentMask->Name.empty());
    EXPECT_EQ(label(), "BOSS : " + controller().CurrentMask->Name);
    // Setting the stage is enough to change the label; no set-up and no frame run in between.
    GameManager::SetStage(6);
    EXPECT_EQ(label(), "STAGE  6");
}

TEST_F(StageLoopTest, ProgressIconsCountTheStagesOfTheBlock) {
    loadGameScene();
    step();
    ASSERT_EQ(controller().stageIcons.size(), 5u);
    // The count is (stage - 1) % 5 + 1: stage 5 fills all five icons, stage 6 starts again with
    // one, and stage 10 fills them again.
    const struct {
        int stage, reached;
    } cases[] = {{1, 1}, {2, 2}, {4, 4}, {5, 5}, {6, 1}, {7, 2}, {10, 5}, {11, 1}};
    for (const auto& c : cases) {
        GameManager::SetStage(c.stage);
        EXPECT_EQ(reachedIcons(), c.reached) << "stage " << c.stage;
    }
}

TEST_F(StageLoopTest, TapsWhileTheQuitPopupIsShownDoNothing) {
    engine::GameObject& front = engine::createObject("GeneralFunction");
    GeneralFunction::instance = &front.addComponent<GeneralFunction>();
    engine::GameObject& popup = engine::createObject("QuitPopup", &front);
    GeneralFunction::instance->QuitGamePopup = &popup.addComponent<QuitPopup>();
    // Must come before the load, which would otherwise take the popup away with the old scene.
    engine().keepAcrossLoads(front);
    loadGameScene();
    ASSERT_GE(runUntilThrowable(), 0);
    const engine::Ref<Knife> knife = controller().currentKnife;
    tap();
    // The knife was already throwable, so only the open popup can have held the tap back; once it
    // is hidden, the same tap throws.
    EXPECT_FALSE(knife->isFire);
    popup.setActive(false);
    tap();
    EXPECT_TRUE(knife->isFire);
}

}  // namespace
