// The masher in the real game scene: blind taps on a fixed beat from the first frame, knives
// thrown whenever a tap finds one ready, and no continue taken.
#include <gtest/gtest.h>

#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/autoplay_masher.h"
#include "foundation/game_manager.h"
#include "gameplay/game_play_manager.h"
#include "support/game_scene_fixture.h"

namespace {

class MasherRun : public game_test::GameSceneFixture {};

TEST_F(MasherRun, ThrowsOnlyOnItsBeatFromTheFirstFrameAndClearsTheBareFirstStage) {
    installMasherAutoplay(engine());
    loadGameScene();
    const int beatFrames = int(MasherAutoplayBot::kTapIntervalSeconds * 60 + 0.5);
    std::vector<int64_t> throwFrames;
    int thrown = 0;
    for (int i = 0; i < 10 * 60 && GameManager::Stage() <= 1; ++i) {
        step();
        if (AutoplayBot::summary().knivesThrown > thrown) {
            thrown = AutoplayBot::summary().knivesThrown;
            throwFrames.push_back(frameCount() - 1);
        }
    }
    EXPECT_EQ(GameManager::Stage(), 2) << AutoplayBot::summaryLine();
    ASSERT_GE(throwFrames.size(), 3u);
    // The first frame the bot runs is the scene's second (it is made in the first); its beat
    // starts there, and a knife leaves on the beat the first time a tap finds it ready.
    const int64_t beatStart = sceneStartFrame() + 1;
    for (int64_t frame : throwFrames) EXPECT_EQ((frame - beatStart) % beatFrames, 0) << "frame " << frame;
    EXPECT_LT(throwFrames.front() - sceneStartFrame(), int64_t(60 * 1.0) + beatFrames) << "no waiting after arrival";
}

TEST_F(MasherRun, TakesNoContinueAndStopsAtTheResultScreen) {
    installMasherAutoplay(engine());
    loadGameScene([](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = 6;
    });
    placeKnifeObstacle(-1.0f);
    runUntil([] { return AutoplayBot::summary().resultScreen; }, 30 * 60);
    const AutoplaySummary& s = AutoplayBot::summary();
    ASSERT_TRUE(s.resultScreen) << AutoplayBot::summaryLine();
    EXPECT_FALSE(controller().Continued_Game);
    EXPECT_EQ(s.continues, 0);
    EXPECT_EQ(s.knifeStrikes, 1);
    EXPECT_EQ(s.resultStage, 6);
    EXPECT_TRUE(isShown("Canvas/ResultView"));
    // Stopped: no more taps reach the game (a restart is the launcher's, after a run of its own).
    const int thrown = s.knivesThrown;
    step(120);
    EXPECT_EQ(AutoplayBot::summary().knivesThrown, thrown);
    EXPECT_TRUE(isShown("Canvas/ResultView"));
}

}  // namespace
