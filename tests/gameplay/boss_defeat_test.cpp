// The boss intro, the defeat with its reward and the next stage block, and the funnel events of
// the first two bosses, in the real game scene.
#include "gameplay/boss_fixture.h"

#include "content/art/art.h"

namespace boss_test {
namespace {

// Plays boss stages from the target before the boss to the stage after it, and checks reward,
// overlays, sounds and analytics events on the way. Tests start on the boss stage itself, or one
// stage earlier and break the normal target when the intro matters. The defeat shows as
// CurrentMask becoming empty; the stage number moves on only later, at an event inside the defeat
// animation. Timing is checked in whole frames, turned from seconds by firstFrameAt.
class BossDefeatTest : public BossFixture {
protected:
    /// Leaves the boss one hit point, starts the second battle and lands one blow inside the
    /// window. Returns the frame of the blow (the defeat).
    int64_t beatTheBoss() {
        // With one hit point left, a single tap is enough whatever the boss's full hit points are.
        face().curHp = 1;
        knockOffAllMarbles();
        // The window is read only after the marbles are off, since that starts the second battle
        // whose wall cycle it belongs to.
        tapAt(windowOpenFrame());
        const int64_t blow = runUntil([this] { return !controller().CurrentMask; }, 60);
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
        // After a failure the caller gets -1.
        EXPECT_GE(blow, 0) << "the boss was not beaten";
        return blow;
    }
    /// Breaks the current face with three knife strikes, as thrown knives would.
    void breakTheFace() {
        TargetMask& mask = face();
        for (int i = 0; i < TargetMask::kStrikesToBreak; ++i) mask.OnKnifeHit(nullptr);
    }
};

struct RewardCase {
    int stage;
    int coins;
};
// GoogleTest finds this by argument lookup and prints the stage in failure messages instead of the
// raw bytes.
void PrintTo(const RewardCase& r, std::ostream* os) { *os << "stage " << r.stage; }

class BossRewardTest : public BossFixture, public ::testing::WithParamInterface<RewardCase> {};

// The reward is 5 coins times the stage divided by ten and rounded up, with a cap: stage 15 gives
// 2 * 5 = 10, stage 50 gives 25, and stage 100 would give 50 but stays at 25.
TEST_P(BossRewardTest, FivePerStartedTenStagesAtMostTwentyFive) {
    loadGameScene();
    GameManager::SetStage(GetParam().stage);
    EXPECT_EQ(controller().GetBossClearRewardCoin(), GetParam().coins);
}

INSTANTIATE_TEST_SUITE_P(Stages, BossRewardTest,
                         ::testing::Values(RewardCase{5, 5}, RewardCase{10, 5}, RewardCase{15, 10}, RewardCase{20, 10},
                                           RewardCase{25, 15}, RewardCase{30, 15}, RewardCase{35, 20},
                                           RewardCase{40, 20}, RewardCase{45, 25}, RewardCase{50, 25},
                                           RewardCase{100, 25}));

TEST_F(BossDefeatTest, StageFifteenPaysTenCoinsWithTheSmallCoinSound) {
    startAtStage(15);
    // Drops the lines logged while the stage was starting, so the sound checks below see only the
    // defeat.
    engine::DebugLog::clear();
    const int64_t defeat = beatTheBoss();
    GamePlayManager& c = controller();
    EXPECT_EQ(GameManager::Coin(), 10);
    EXPECT_EQ(c.FreeGiftCoinCount->text, "+10");
    EXPECT_TRUE(engine::DebugLog::contains("PlaySmallCoin()"));
    EXPECT_FALSE(engine::DebugLog::contains("PlayBigCoin()"));
    EXPECT_TRUE(Helper::IsGameObjectActive(c.giftBlackScreen));
    EXPECT_TRUE(Helper::IsGameObjectActive(c.bossFightEnd));
    EXPECT_FALSE(Helper::IsGameObjectActive(c.HPBar));
    EXPECT_EQ(soundCount(&SoundManager::BossStageClearSfx), 1);
    EXPECT_FALSE(c.SecondBattle);
    EXPECT_FALSE(timing().gameObject().activeSelf());
    // The defeat alone does not advance the stage; that waits for the animation's event.
    EXPECT_EQ(GameManager::Stage(), 15);
    (void)defeat;
}

TEST_F(BossDefeatTest, TheRewardOnAFullBalanceLeavesItFull) {
    startAtStage(15);
    // Seven below the largest 32-bit signed value. The reward of 10 would overflow it, so the
    // balance must stop at the limit.
    GameManager::SetCoin(2147483640);
    beatTheBoss();
    EXPECT_EQ(GameManager::Coin(), 2147483647);
}

// After the first boss, stage 6 is set up at the defeat animation's marked event, while the
// animation still plays; the overlay goes at the animation's end.
TEST_F(BossDefeatTest, NextStageBeginsAtTheDefeatAnimationsEvent) {
    startAtStage(5);
    beatTheBoss();
    GamePlayManager& c = controller();
    const engine::Ref<engine::TrackEntry> animation = c.bossDefeatAnimationState->current(0);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->animationName(), c.bossDefeatAniName);
    const double duration = animation->durationSeconds();
    // The event must come before the end, or the two moments checked below could not be told
    // apart.
    ASSERT_LT(art::kSwitchBackgroundSeconds, duration);

    // -1 marks a moment not seen yet, so each one is recorded only once.
    int64_t nextStage = -1, overlayGone = -1;
    double animationSecondsAtNextStage = -1, lastAnimationSeconds = 0;
    // The frame limit ends the loop if the overlay never goes; the check on nextStage and the
    // frame difference below then report it.
    while (frameCount() < 1000 && overlayGone < 0) {
        // Taken before the step. In the frame where the stage changes, this time must be short of
        // the event and the time after the step at or past it, which pins the change to the first
        // possible frame.
        if (animation) lastAnimationSeconds = animation->trackTimeSeconds();
        step();
        const int64_t frame = frameCount() - 1;
        if (nextStage < 0 && GameManager::Stage() == 6) {
            nextStage = frame;
            animationSecondsAtNextStage = animation->trackTimeSeconds();
            EXPECT_LT(lastAnimationSeconds, art::kSwitchBackgroundSeconds);
            // The new stage is set up at once, under the overlay.
            ASSERT_TRUE(c.CurrentMask);
            EXPECT_EQ(c.CurrentMask->MaxHp, 0);  // a normal target
            EXPECT_EQ(c.lblStage->text, "STAGE  6");
            EXPECT_TRUE(Helper::IsGameObjectActive(c.HPBar));
            EXPECT_FALSE(Helper::IsGameObjectActive(c.LongSwordSkeletonAnimation));
            EXPECT_TRUE(Helper::IsGameObjectActive(c.bossFightEnd));
            // The sound belongs to the overlay's end, so it has not started yet; after the loop it
            // is expected once.
            EXPECT_EQ(soundCount(&SoundManager::NextThemaStartSfx), 0);
        }
        if (!Helper::IsGameObjectActive(c.bossFightEnd)) overlayGone = frame;
    }
    ASSERT_GE(nextStage, 0);
    EXPECT_GE(animationSecondsAtNextStage, art::kSwitchBackgroundSeconds - 1e-6);
    // The overlay goes as many frames later as the animation has left after its event.
    EXPECT_EQ(overlayGone - nextStage, firstFrameAt(duration) - firstFrameAt(art::kSwitchBackgroundSeconds));
    EXPECT_EQ(soundCount(&SoundManager::NextThemaStartSfx), 1);
    EXPECT_EQ(GameManager::Stage(), 6);
}

TEST_F(BossDefeatTest, IntroPlaysBeforeTheBossStageIsSetUp) {
    startAtStage(4);
    engine::DebugLog::clear();
    breakTheFace();
    GamePlayManager& c = controller();
    // The stage number changes when the intro begins, before the boss itself exists, so this is
    // the intro's first frame.
    const int64_t nextLevel = runUntil([] { return GameManager::Stage() == 5; }, 120);
    ASSERT_GE(nextLevel, 0);
    EXPECT_TRUE(Helper::IsGameObjectActive(c.bossFightStart));
    EXPECT_FALSE(Helper::IsGameObjectActive(c.HPBar));
    EXPECT_TRUE(engine::DebugLog::contains("PlayBossFightStart()"));
    EXPECT_TRUE(sent("first_boss_start"));

    // Takes the intro's length from the animation itself, so the test follows the art if that
    // changes.
    const int64_t introFrames = firstFrameAt(c.bossFightStartAnimation->state()->current(0)->durationSeconds());
    // Stops on the last frame in which the intro may still be showing; the next single step must
    // end it.
    runThrough(nextLevel + introFrames - 1);
    EXPECT_TRUE(Helper::IsGameObjectActive(c.bossFightStart));
    step();
    EXPECT_FALSE(Helper::IsGameObjectActive(c.bossFightStart));
    ASSERT_TRUE(c.CurrentMask);
    // Hit points tell a boss from a normal target, whose MaxHp is 0.
    EXPECT_EQ(c.CurrentMask->MaxHp, 5);
    EXPECT_EQ(c.lblStage->text, "BOSS : " + c.CurrentMask->Name);
    EXPECT_FALSE(Helper::IsGameObjectActive(c.HPBar));  // shown again by the second battle
}

TEST_F(BossDefeatTest, FirstBossFunnelStartAndClear) {
    startAtStage(4);
    breakTheFace();
    // The stage number alone is not enough: it changes during the intro. A throwable knife means
    // that the boss can be fought.
    runUntil([this] { return GameManager::Stage() == 5 && controller().KnifeThrowable(); }, 600);
    beatTheBoss();
    const std::vector<std::string> names = eventNames();
    // Gives the position in the list of sent events, or the list's length when the name is absent,
    // so the ASSERTs must come before the comparison.
    const auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    ASSERT_TRUE(sent("first_boss_start"));
    ASSERT_TRUE(sent("first_boss_clear"));
    EXPECT_LT(at("first_boss_start"), at("first_boss_clear"));
    EXPECT_FALSE(sent("sec_boss_start"));
    EXPECT_FALSE(sent("sec_boss_clear"));
}

TEST_F(BossDefeatTest, SecondBossFunnelStartAndClear) {
    startAtStage(9);
    breakTheFace();
    runUntil([this] { return GameManager::Stage() == 10 && controller().KnifeThrowable(); }, 600);
    EXPECT_TRUE(sent("sec_boss_start"));
    beatTheBoss();
    EXPECT_TRUE(sent("sec_boss_clear"));
    // The run starts at stage 9 and never meets the first boss, so its events must be absent.
    EXPECT_FALSE(sent("first_boss_start"));
    EXPECT_FALSE(sent("first_boss_clear"));
}

struct FailCase {
    int stage;
    const char* event;  // "" when the stage logs none
};
void PrintTo(const FailCase& f, std::ostream* os) { *os << "stage " << f.stage; }

class BossFailFunnelTest : public BossFixture, public ::testing::WithParamInterface<FailCase> {};

TEST_P(BossFailFunnelTest, FailingOnTheFirstTwoBossesIsReported) {
    startAtStage(GetParam().stage);
    // Ends the run directly; how the player fails does not matter to this check.
    controller().GameOver();
    step(120);
    // Both names are checked in each case, so stage 5 must send the first and not the second. The
    // empty string equals neither, so stage 15 must send none.
    for (const char* name : {"first_boss_fail", "sec_boss_fail"})
        EXPECT_EQ(sent(name), std::string(GetParam().event) == name) << name;
}

INSTANTIATE_TEST_SUITE_P(Stages, BossFailFunnelTest,
                         ::testing::Values(FailCase{5, "first_boss_fail"}, FailCase{10, "sec_boss_fail"},
                                           FailCase{15, ""}));

TEST_F(BossDefeatTest, LaterBossesSendNoFunnelEvents) {
    // Stage 15 is the third boss, the first one beyond the two that are reported.
    startAtStage(14);
    breakTheFace();
    runUntil([this] { return GameManager::Stage() == 15 && controller().KnifeThrowable(); }, 600);
    beatTheBoss();
    for (const char* name : {"first_boss_start", "first_boss_clear", "sec_boss_start", "sec_boss_clear"})
        EXPECT_FALSE(sent(name)) << name;
}

}  // namespace
}  // namespace boss_test
