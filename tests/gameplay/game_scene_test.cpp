// The assembled game scene: every field the controller reads is wired, the objects sit where
// the stage loop expects them, and the result screen's buttons reach the controller.
#include <gtest/gtest.h>

#include <string>

#include "content/game_scene.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/toast.h"
#include "gameplay/background_test.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife_counter.h"
#include "platform/render/camera.h"
#include "platform/core/log.h"
#include "platform/animation/skeleton_animation.h"
#include "support/game_scene_fixture.h"
#include "targets/dynamic_hp_bar.h"
#include "targets/target_maker.h"

namespace {

using game_test::GameSceneFixture;

// Checks that a loaded scene and its controller fit together. Each test calls loadGameScene first,
// because controller() and find() read the scene it builds. Wiring and starting places are checked
// before the test advances a frame; what the controller creates or changes while running, such as
// the readied knife or a reload, is checked after step. The last test passes loadGameScene a
// callback that alters the controller, to show what a missing reference leads to.
class GameSceneTest : public GameSceneFixture {};

/// An animation of that name exists on the skeleton.
bool plays(const engine::SkeletonComponent* skeleton, const std::string& name) {
    // A null skeleton or one without data gives false, so an unwired field fails its expectation
    // instead of being dereferenced.
    return skeleton && skeleton->skeletonData() && skeleton->skeletonData()->findAnimation(name);
}

// EXPECT lets one run report several missing fields. ASSERT is kept for bossDefeatAni,
// SeasonAnimation and the camera, which later lines dereference.
TEST_F(GameSceneTest, EveryEditorFieldIsWired) {
    loadGameScene();
    const GamePlayManager& c = controller();
    EXPECT_TRUE(c.circleSpawnPoint && c.circleReachPoint && c.KnifeSpawnPoint);
    EXPECT_TRUE(c.HandSkeletonAnimation);
    EXPECT_TRUE(plays(c.HandSkeletonAnimation.get(), GamePlayManager::kHandIdleAniName));
    EXPECT_TRUE(plays(c.HandSkeletonAnimation.get(), GamePlayManager::kHandThrowAniName));
    // With an empty list the loop below would pass without checking a single skin.
    EXPECT_FALSE(c.HandKnifeSkinNames.empty());
    for (const std::string& skin : c.HandKnifeSkinNames)
        EXPECT_NE(c.HandSkeletonAnimation->skeletonData()->findSkin(skin), nullptr) << skin;
    // Either source is enough: the controller's own prefab or the statically selected one.
    EXPECT_TRUE(c.knifePrefab || GameManager::selectedKnifePrefab);
    EXPECT_TRUE(c.lblStage && c.HPBar && c.ComboText);
    EXPECT_EQ(c.stageIcons.size(), 5u);
    EXPECT_EQ(c.HPBar->HPBarPortions.size(), 10u);
    EXPECT_EQ(c.HPBar->HPBarInners.size(), 10u);
    EXPECT_TRUE(c.HPBar->LImage && c.HPBar->HPBarBack && c.HPBar->ThisRectTm);

    EXPECT_TRUE(plays(c.NormalBossDamageAni.get(), c.NormalBossDamageAniName));
    EXPECT_TRUE(plays(c.KnifeProtectorHitAnimation.get(), c.ProtectorHitAniName));
    EXPECT_TRUE(plays(c.KnifeMarbleHitAnimation.get(), c.MarbleHitAniName));
    EXPECT_TRUE(plays(c.NinCharAnimation.get(), c.NinCharAniName));
    // Both names must exist on this one skeleton, since ShowNinEffect chooses between them by its
    // flag.
    EXPECT_TRUE(plays(c.NinCharAnimation.get(), c.NotPerfectAniName));
    EXPECT_TRUE(plays(c.PreGameOverAnimation.get(), c.GameOverAniName));
    EXPECT_TRUE(plays(c.giftCoinAnimation.get(), c.giftCoinAniName));
    EXPECT_TRUE(c.FreeGiftCoinCount && c.giftBlackScreen);
    EXPECT_TRUE(plays(c.TimerGraphic.get(), c.TimerAniName));
    EXPECT_TRUE(plays(c.bossFightStartAnimation.get(), c.bossFightStartAniName));
    EXPECT_TRUE(plays(c.bossDefeatAni.get(), c.bossDefeatAniName));
    ASSERT_TRUE(c.bossDefeatAni);
    // Looks up an event rather than an animation; the name is matched as text, so a renamed event
    // in the skeleton shows up here.
    EXPECT_NE(c.bossDefeatAni->skeletonData()->findEvent(c.switchBackgroundEvent), nullptr);
    EXPECT_TRUE(c.adsShowView && c.NoThanksButton && c.ContinueAdFreeContButton);
    EXPECT_TRUE(c.gameOverView && c.gameOverStageLbl && c.BestStageText && c.FreeCoinButtonRoot);
    // The two lists are compared with each other, not with a fixed count, so they may grow as long
    // as they grow together.
    EXPECT_EQ(c.ButtonSelectEnums.size(), c.ButtonSelectRates.size());
    EXPECT_TRUE(c.BackGround && c.BackGround->TestSprite);
    EXPECT_GE(c.BackgroundWeatherInfos.size(), 4u);
    ASSERT_TRUE(c.SeasonAnimation);
    EXPECT_TRUE(plays(c.SeasonAnimation.get(), c.SeasonAnimationName));
    // The seasons share one skeleton and differ by skin, so each SkinName has to be found on it.
    for (const auto& season : c.BackgroundWeatherInfos)
        EXPECT_NE(c.SeasonAnimation->skeletonData()->findSkin(season.SkinName), nullptr) << season.SkinName;
    // The boss side, filled by the boss parts.
    EXPECT_TRUE(c.LongSwordSkeletonAnimation && c.LongSwordHitEffectAnimation && c.SecondTarget);
    EXPECT_EQ(c.SecondFightRemainSeconds.size(), 5u);
    EXPECT_FALSE(c.AniNames.empty());
    EXPECT_FALSE(c.LongSwordHitEventInfos.empty());

    EXPECT_TRUE(TargetMaker::instance);
    EXPECT_TRUE(KnifeCounter::intance);
    EXPECT_TRUE(Toast::instance);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The knife height test below derives its expected size from this same constant.
    EXPECT_EQ(camera->orthographicSize, content::kGameCameraOrthographicSize);
    EXPECT_EQ(camera->gameObject().tag(), "MainCamera");
}

TEST_F(GameSceneTest, PointsAndOverlaysStartWhereTheStageLoopExpectsThem) {
    loadGameScene();
    EXPECT_EQ(find("CircleSpawnPoint")->transform().position(), content::kCircleSpawnPoint);
    EXPECT_EQ(find("CircleReachPoint")->transform().position(), content::kCircleReachPoint);
    EXPECT_EQ(find("KnifeSpawnPoint")->transform().position(), content::kKnifeSpawnPoint);
    for (const char* hidden : {"Canvas/ContinuePopup", "Canvas/ResultView", "Canvas/GiftOverlay/GiftBlackScreen",
                               "Canvas/BossFightStart", "Canvas/BossFightEnd", "Canvas/HUD/ComboText", "DamageFlash",
                               "GameOverEffect"})
        EXPECT_FALSE(isShown(hidden)) << hidden;
    // Several of these lie under views that were just found hidden, so only their existence is
    // checked, not whether they show.
    for (const char* path :
         {"Canvas/ResultView/RestartButton", "Canvas/ResultView/HomeButton", "Canvas/ResultView/ShopButton",
          "Canvas/ResultView/SettingButton", "Canvas/ResultView/ShareButton", "Canvas/ResultView/FreeCoinButtonRoot",
          "Canvas/ResultView/StageLabel", "Canvas/ResultView/BestStageText", "Canvas/ContinuePopup/TimerGraphic",
          "Canvas/ContinuePopup/NoThanksButton", "Canvas/ContinuePopup/ContinueAdFreeContButton",
          "Canvas/HUD/StageLabel", "Canvas/HUD/HPBar", "Canvas/HUD/KnifeCounter", "Canvas/Toast"})
        EXPECT_NE(find(path), nullptr) << path;
    // The points and overlays were checked as loaded; the knife is looked for only after a frame
    // has run.
    step();
    // The readied knife waits, hidden, under the spawn point; the hand is not a child of it.
    ASSERT_EQ(find("KnifeSpawnPoint")->children().size(), 1u);
    EXPECT_EQ(find("KnifeSpawnPoint")->children()[0]->name(), "Knife1");
    EXPECT_FALSE(find("KnifeSpawnPoint")->children()[0]->activeSelf());
    EXPECT_TRUE(isShown("Hand"));
}

TEST_F(GameSceneTest, ReadiedKnivesAreATenthOfTheVisibleHeight) {
    loadGameScene();
    // At 60 frames a second the 0.1 s rise takes 6 frames, so ten leave some slack.
    step(10);
    const GamePlayManager& c = controller();
    ASSERT_TRUE(c.currentKnife);
    const engine::GameObject& knife = c.currentKnife->gameObject();
    EXPECT_FLOAT_EQ(knife.transform().localScale().x, c.knifeScale);
    // An orthographic camera sees twice its orthographicSize in height. With a size of 8 the view
    // would be 16 units high and the knife 1.6.
    EXPECT_NEAR(GamePlayManager::WorldHeightOfLook(knife), 0.1f * 2 * content::kGameCameraOrthographicSize, 1e-3f);
    EXPECT_NEAR(knife.transform().localPosition().y, 0.0f, 1e-5f) << "risen onto the spawn point in 0.1 s";
}

TEST_F(GameSceneTest, RestartButtonReloadsTheScene) {
    loadGameScene();
    step();
    // A Ref turns false once its object is destroyed, so it can be tested after the reload, when a
    // plain reference would dangle.
    const engine::Ref<GamePlayManager> before(&controller());
    // The result view starts hidden, so it is turned on before the button under it is clicked.
    controller().gameOverView->setActive(true);
    ASSERT_TRUE(click("Canvas/ResultView/RestartButton"));
    step();
    EXPECT_FALSE(before) << "the old scene's controller is gone";
    // Since the old controller is gone, a set instance here must belong to the reloaded scene.
    EXPECT_TRUE(GamePlayManager::instance);
    EXPECT_EQ(GameManager::Stage(), 1);
}

// Without the hand the controller logs the missing field and goes no further: there is neither a
// target face nor a readied knife after the first frame.
TEST_F(GameSceneTest, AMissingHandLeavesTheSceneWithoutAStage) {
    loadGameScene([](GamePlayManager& c) { c.HandSkeletonAnimation.reset(); });
    step();
    EXPECT_TRUE(engine::DebugLog::contains("HandSkeletonAnimation does not exist!"));
    EXPECT_EQ(controller().CurrentMask.get(), nullptr);
    EXPECT_FALSE(controller().currentKnife);
}

}  // namespace
