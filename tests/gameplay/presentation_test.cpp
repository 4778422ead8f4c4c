// The scenery of the real game scene: one season per stage block from a table reshuffled when
// used up, the scroll speed per stage kind, the background's offset by absolute time; and the
// objects the scene keeps across loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "foundation/game_manager.h"
#include "gameplay/background_test.h"
#include "gameplay/battle_setting.h"
#include "gameplay/game_play_manager.h"
#include "platform/render/render_components.h"
#include "platform/animation/skeleton_animation.h"
#include "services/game_master.h"
#include "support/game_scene_fixture.h"

namespace {

using game_test::GameSceneFixture;
using Info = GamePlayManager::BackgroundWeatherInfo;

class PresentationTest : public GameSceneFixture {
protected:
    /// The scenery's skin names as seasons: "A" … "D" stand for the four art skins, in order.
    static std::vector<std::string> skins() {
        std::vector<std::string> out;
        for (int i = 0; i < 4; ++i) out.push_back(art::seasonSkinName(i));
        return out;
    }
    /// Loads the scene with a season table of the first `count` skins, no materials.
    void loadWithSeasons(int count) {
        // The callback changes the controller before its first frame, so the start-up already
        // works with this table.
        loadGameScene([count](GamePlayManager& c) {
            c.BackgroundWeatherInfos.clear();
            for (int i = 0; i < count; ++i) {
                // The material stays empty, so only the scenery's skin follows the season in these
                // tests.
                Info info;
                info.SkinName = art::seasonSkinName(i);
                c.BackgroundWeatherInfos.push_back(info);
            }
        });
        step();  // stage 1 sets its season
    }
    // Read from the skeleton itself, so the tests see what is shown and not merely what the
    // controller has chosen.
    std::string season() { return controller().SeasonAnimation->skeleton()->skin().name; }
    /// Sets a stage up as far as the scenery goes.
    std::string seasonOf(int stage) {
        GameManager::SetStage(stage);
        // Must follow SetStage, because the season depends on the current stage.
        controller().SetupBackground();
        return season();
    }
};

TEST_F(PresentationTest, FourSeasonsGoInEditorOrderFromTheSecondThenReshuffle) {
    loadWithSeasons(4);
    const auto s = skins();
    EXPECT_EQ(season(), s[1]);
    // Setting up again within the block of stages 1 to 5 must not use up another season.
    for (int stage = 2; stage <= 5; ++stage) EXPECT_EQ(seasonOf(stage), s[1]) << "stage " << stage;
    EXPECT_EQ(seasonOf(6), s[2]);
    EXPECT_EQ(seasonOf(11), s[3]);
    std::vector<std::string> cycle;
    // These are the first stages of four blocks in a row. Their order is random after the
    // reshuffle, so both lists are sorted and only the contents compared.
    for (int stage : {16, 21, 26, 31}) cycle.push_back(seasonOf(stage));
    std::sort(cycle.begin(), cycle.end());
    std::vector<std::string> all = s;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(cycle, all) << "each season once in the reshuffled cycle";
}

// The table is used up after the first block, yet the order is certain: the season just shown may
// not come straight again, which leaves only the other one.
TEST_F(PresentationTest, TwoSeasonsAlternate) {
    loadWithSeasons(2);
    const auto s = skins();
    EXPECT_EQ(season(), s[1]);
    EXPECT_EQ(seasonOf(6), s[0]);
    EXPECT_EQ(seasonOf(11), s[1]);
    EXPECT_EQ(seasonOf(16), s[0]);
}

TEST_F(PresentationTest, OneSeasonIsShownInEveryBlock) {
    loadWithSeasons(1);
    // A run normally starts with the second entry; with a single one it has to fall back to entry
    // 0.
    EXPECT_EQ(season(), skins()[0]);
    EXPECT_EQ(seasonOf(6), skins()[0]);
}

TEST_F(PresentationTest, ARestartShowsTheSecondEntryAgain) {
    loadGameScene();
    step();
    const std::string first = season();
    EXPECT_EQ(first, controller().BackgroundWeatherInfos[1].SkinName);
    EXPECT_EQ(controller().BackGround->materialName(), controller().BackgroundWeatherInfos[1].BGMaterial);
    // Moves on to the next block's season first, so that the restart has something to undo.
    seasonOf(6);
    controller().RestartGame();
    step();
    EXPECT_EQ(season(), first);
}

TEST_F(PresentationTest, ASeasonWithoutMaterialChangesOnlyTheScenery) {
    // Entry 2 is the one stage 6 shows, as the run starts at entry 1 and takes the next with each
    // new block.
    loadGameScene([](GamePlayManager& c) { c.BackgroundWeatherInfos[2].BGMaterial.clear(); });
    step();
    const std::string material = controller().BackGround->materialName();
    EXPECT_FALSE(material.empty());
    EXPECT_EQ(seasonOf(6), controller().BackgroundWeatherInfos[2].SkinName);
    // The background keeps entry 1's material, while the skin has already changed to entry 2's.
    EXPECT_EQ(controller().BackGround->materialName(), material);
}

TEST_F(PresentationTest, BossStagesScrollFaster) {
    loadGameScene();
    step();
    // Stages divisible by 5 are boss stages. Stage 6 comes right after one to show that the speed
    // drops back to normal.
    for (int stage : {4, 5, 6, 10}) {
        GameManager::SetStage(stage);
        controller().SetupBackgroundScrollSpeed();
        EXPECT_EQ(controller().BackGround->ScrollSpeed,
                  stage % 5 == 0 ? controller().BossBGScrollSpeed : controller().NormalBGScrollSpeed)
            << "stage " << stage;
    }
}

TEST_F(PresentationTest, BackgroundOffsetFollowsTheAbsoluteTime) {
    loadGameScene();
    step();
    BackgroundTest& background = *controller().BackGround;
    background.ScrollSpeed = 0.5f;
    step();
    const double t = engine().time();
    // The offset is computed from the clock and not added up frame by frame: at t = 3 s a speed of
    // 0.5 gives 1.5, which wraps to 0.5.
    EXPECT_NEAR(background.textureOffsetY(), std::fmod(t * 0.5, 1.0), 1e-5);
    EXPECT_NEAR(background.TestSprite->uvOffset.y, background.textureOffsetY(), 1e-6);
    background.ScrollSpeed = 0.1f;  // jumps to where the new speed puts it
    step();
    EXPECT_NEAR(background.textureOffsetY(), std::fmod(engine().time() * 0.1, 1.0), 1e-5);
}

TEST_F(PresentationTest, BattleSettingAndTheSocialObjectStayOneAcrossLoads) {
    loadGameScene();
    step();
    ASSERT_TRUE(BattleSetting::instance);
    ASSERT_NE(GameMaster::instance.get(), nullptr);
    // Plain addresses, used only for comparison: after the restart the statics must still point to
    // the very same objects.
    const BattleSetting* setting = BattleSetting::instance.get();
    const GameMaster* master = GameMaster::instance.get();
    controller().RestartGame();
    step();
    EXPECT_EQ(BattleSetting::instance.get(), setting);
    EXPECT_EQ(GameMaster::instance.get(), master);
    // An unchanged static would not reveal a second copy brought in by the reload, so the
    // components are counted in both the persistent and the active scene.
    int settings = 0;
    engine().persistentScene().forEachObject([&](engine::GameObject& o) { settings += o.getComponent<BattleSetting>() ? 1 : 0; });
    engine().activeScene().forEachObject([&](engine::GameObject& o) { settings += o.getComponent<BattleSetting>() ? 1 : 0; });
    EXPECT_EQ(settings, 1);
}

}  // namespace
