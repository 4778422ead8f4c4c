// The human-like autoplay player in the real game scene: it reacts late, clears the gentle
// first stages even as a new player, and fights the first boss with the longsword.
#include <gtest/gtest.h>

#include <functional>

#include "autoplay/autoplay.h"
#include "autoplay/autoplay_human.h"
#include "foundation/game_manager.h"
#include "gameplay/game_play_manager.h"
#include "support/game_scene_fixture.h"

namespace {

class HumanRun : public game_test::GameSceneFixture, public ::testing::WithParamInterface<int> {
protected:
    uint64_t seed() const override { return uint64_t(GetParam()); }
    void play(const std::function<bool()>& done, double maxSeconds) {
        const int frames = int(maxSeconds * 60);
        for (int i = 0; i < frames && !done() && !GameManager::isGameOver; ++i) step();
    }
};

TEST_P(HumanRun, ANewPlayerClearsTheFirstFourStagesAndBeatsTheFirstBossWithTheLongsword) {
    installHumanAutoplay(engine(), {.skill = 0.0, .seed = uint64_t(GetParam())});
    loadGameScene();
    play([] { return GameManager::Stage() >= 6; }, 150);
    step(2);  // the player sees the new stage on its next frame
    const AutoplaySummary& s = AutoplayBot::summary();
    EXPECT_GE(GameManager::Stage(), 6) << AutoplayBot::summaryLine();
    EXPECT_EQ(s.knifeStrikes, 0) << AutoplayBot::summaryLine();
    EXPECT_EQ(s.bossesByLongsword, 1) << AutoplayBot::summaryLine();
    EXPECT_GE(s.swings, 5) << AutoplayBot::summaryLine();
}

TEST_P(HumanRun, ReactsNoSoonerThanItsReactionDelayAfterTheTargetArrives) {
    const HumanPlayerSettings settings{.skill = 0.0, .seed = uint64_t(GetParam())};
    installHumanAutoplay(engine(), settings);
    loadGameScene();
    // The first target arrives 1.0 s after set-up; the perfect bot throws in that very frame.
    play([] { return AutoplayBot::summary().knivesThrown > 0; }, 5);
    ASSERT_EQ(AutoplayBot::summary().knivesThrown, 1);
    const double arrival = GamePlayManager::kTargetArriveSeconds + GamePlayManager::kTargetPunchSeconds;
    EXPECT_GE(engine().time(), arrival + settings.reactionDelayMin() - 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HumanRun, ::testing::Values(1, 2, 3));

}  // namespace
