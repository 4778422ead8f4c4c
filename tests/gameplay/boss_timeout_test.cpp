// The second battle's countdown, its time-out and the way back to the knives, in the real game
// scene.
#include "content/boss_content.h"
#include "gameplay/boss_fixture.h"

namespace boss_test {
namespace {

class BossTimeoutTest : public BossFixture {};

TEST_F(BossTimeoutTest, TheGameSceneGivesTheSecondBattleItsLength) {
    startAtStage(10);
    EXPECT_FLOAT_EQ(controller().MaxSecondBattleTime, content::kMaxSecondBattleSeconds);
}

// With a battle of 10 s the labels for 5, 4, 3, 2 and 1 seconds left appear one a second, in
// that order; the battle ends in the first frame past 10 s and takes them all away.
TEST_F(BossTimeoutTest, CountdownLabelsAppearInTheLastFiveSeconds) {
    startAtStage(10);
    controller().MaxSecondBattleTime = 10.0f;
    const int64_t start = knockOffAllMarbles();
    const auto& labels = controller().SecondFightRemainSeconds;
    ASSERT_EQ(labels.size(), 5u);
    std::vector<int64_t> appeared(labels.size(), -1);
    int64_t ended = -1;
    while (frameCount() <= start + 700 && ended < 0) {
        step();
        const int64_t frame = frameCount() - 1 - start;
        for (size_t i = 0; i < labels.size(); ++i)
            if (appeared[i] < 0 && Helper::IsGameObjectActive(labels[i])) appeared[i] = frame;
        if (!controller().SecondBattle) ended = frame;
    }
    EXPECT_EQ(appeared, (std::vector<int64_t>{300, 360, 420, 480, 540}));
    EXPECT_EQ(ended, 601);
    for (const auto& label : labels) EXPECT_FALSE(Helper::IsGameObjectActive(label));
}

// The boss at 3 of 7 when time runs out: the ring and its marbles come back, throws wait 1.5 s,
// and the next second battle shows 3 of 7 again and goes on with the next wall interval.
TEST_F(BossTimeoutTest, TimeOutRestoresTheRingLocksThrowsAndResumesWhereItStopped) {
    startAtStage(10);
    controller().MaxSecondBattleTime = 10.0f;
    face().MaxHp = 7;
    face().curHp = 3;
    const int64_t start = knockOffAllMarbles();
    GamePlayManager& c = controller();
    const size_t patternLength = timing()._ExternalWallTimeList.size();
    ASSERT_GT(patternLength, 0u);
    int cyclesStarted = 1;
    double cycleEnd = timing().InternalEndTime;
    runUntil([&] {
        if (c.SecondBattle && timing().InternalEndTime != cycleEnd) ++cyclesStarted;
        cycleEnd = timing().InternalEndTime;
        return !c.SecondBattle;
    }, 700);
    const int64_t returned = frameCount() - 1;
    ASSERT_EQ(returned, start + 601);
    EXPECT_DOUBLE_EQ(c.BossFirstBattleReturnTime, double(returned) / 60.0);

    EXPECT_FALSE(timing().gameObject().activeSelf());
    EXPECT_FALSE(Helper::IsGameObjectActive(c.LongSwordSkeletonAnimation));
    EXPECT_FALSE(Helper::IsGameObjectActive(c.HPBar));
    EXPECT_TRUE(Helper::IsGameObjectActive(c.HandSkeletonAnimation));
    EXPECT_EQ(playing(c.HandSkeletonAnimation.get()), GamePlayManager::kHandIdleAniName);
    EXPECT_EQ(face().curHp, 3);
    for (const engine::Ref<Marble>& marble : ring().Marbles) {
        ASSERT_TRUE(marble);
        EXPECT_TRUE(marble->IsOn());
    }

    // No throw during the next 1.5 s.
    std::vector<int64_t> throwable;
    for (int i = 0; i < 100; ++i) {
        step();
        if (c.KnifeThrowable()) throwable.push_back(frameCount() - 1 - returned);
    }
    ASSERT_FALSE(throwable.empty());
    EXPECT_EQ(throwable.front(), 91);  // more than 1.5 s after the return

    knockOffAllMarbles();
    ASSERT_TRUE(c.SecondBattle);
    EXPECT_EQ(c.SecondBossFightCount, 2);
    EXPECT_EQ(hpFramesShown(), 7);
    EXPECT_EQ(hpFillsShown(), 3);
    const std::vector<float>& pattern = timing()._ExternalWallTimeList;
    ASSERT_EQ(pattern.size(), patternLength);
    EXPECT_EQ(timing()._ExternalWallTimeIndex, cyclesStarted % int(patternLength) + 1);
    EXPECT_FLOAT_EQ(timing().ExternalCircleTime, pattern[size_t(cyclesStarted) % patternLength]);
}

}  // namespace
}  // namespace boss_test
