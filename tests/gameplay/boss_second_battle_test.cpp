// The second battle of the boss stages in the real game scene: its start, the longsword's swings
// against the timing target's window, the blows and their effects.
#include "gameplay/boss_fixture.h"

#include "content/boss_content.h"
#include "targets/target_maker.h"

namespace boss_test {
namespace {

class BossSecondBattleTest : public BossFixture {};

TEST_F(BossSecondBattleTest, FirstBossHasFiveHitPointsAndOneFixedRhythm) {
    startAtStage(5);
    EXPECT_EQ(face().MaxHp, 5);
    EXPECT_EQ(face().curHp, 5);
    const auto bagBefore = TargetMaker::instance->ShuffleSecondTargetExternalWallTimePatternIndex;

    const int64_t start = knockOffAllMarbles();
    GamePlayManager& c = controller();
    ASSERT_TRUE(c.SecondBattle);
    EXPECT_DOUBLE_EQ(c.SecondBattleStartTime, double(start) / 60.0);
    EXPECT_EQ(c.SecondBossFightCount, 1);
    // The maker's draw still moved its bag, although the first boss keeps its own rhythm.
    EXPECT_NE(TargetMaker::instance->ShuffleSecondTargetExternalWallTimePatternIndex, bagBefore);
    EXPECT_EQ(timing()._ExternalWallTimeList, std::vector<float>{1.84f});

    EXPECT_TRUE(Helper::IsGameObjectActive(c.HPBar));
    EXPECT_EQ(hpFramesShown(), 5);
    EXPECT_EQ(hpFillsShown(), 5);
    EXPECT_FALSE(Helper::IsGameObjectActive(c.HandSkeletonAnimation));
    EXPECT_TRUE(Helper::IsGameObjectActive(c.LongSwordSkeletonAnimation));
    EXPECT_EQ(c.LongSwordSkeletonAnimation->skeleton()->skin().name, c.LongSwordSkinNames[0]);
    EXPECT_EQ(playing(c.LongSwordSkeletonAnimation.get()), "Idle");
    EXPECT_TRUE(timing().gameObject().activeSelf());

    // Every cycle lasts 1.84 s: they start at 0, 1.84, 3.68, 5.52 … s into the battle.
    std::vector<int64_t> cycleStarts;
    double cycleEnd = timing().InternalEndTime;
    while (frameCount() <= start + 600 && c.SecondBattle) {
        step();
        if (timing().InternalEndTime != cycleEnd) cycleStarts.push_back(frameCount() - 1 - start);
        cycleEnd = timing().InternalEndTime;
        EXPECT_FLOAT_EQ(timing().ExternalCircleTime, 1.84f);
    }
    EXPECT_EQ(cycleStarts, (std::vector<int64_t>{111, 221, 332, 442, 552}));
}

TEST_F(BossSecondBattleTest, SwingUsesTheEquippedLongswordsSkin) {
    GameManager::SetSelectedMeleeWeaponIndex(3);
    startAtStage(5);
    knockOffAllMarbles();
    GamePlayManager& c = controller();
    ASSERT_GE(c.LongSwordSkinNames.size(), 4u);
    EXPECT_EQ(c.LongSwordSkeletonAnimation->skeleton()->skin().name, c.LongSwordSkinNames[3]);
}

struct FirstBossTap {
    int framesIntoBattle;  // the window of the first cycle is open in frames 78 … 110
    bool swings;
};
void PrintTo(const FirstBossTap& t, std::ostream* os) { *os << "tap " << t.framesIntoBattle << " frames in"; }

class FirstBossTapTest : public BossFixture, public ::testing::WithParamInterface<FirstBossTap> {};

// The first boss takes a tap only while the window is open and stays open 0.15 s longer: from
// 1.288 s (frame 78) to 1.69 s (frame 101) of each 1.84 s cycle.
TEST_P(FirstBossTapTest, SwingsOnlyInsideTheWindowBeforeItsLastFifteenHundredths) {
    startAtStage(5);
    const int64_t start = knockOffAllMarbles();
    const int64_t pressed = tapAt(start + GetParam().framesIntoBattle);
    EXPECT_EQ(controller().SwordHit, GetParam().swings ? 1 : 0);
    EXPECT_EQ(timing().Hit, GetParam().swings);
    runThrough(pressed + 20);
    EXPECT_EQ(face().curHp, GetParam().swings ? 4 : 5);  // every accepted swing lands inside
}

INSTANTIATE_TEST_SUITE_P(Frames, FirstBossTapTest,
                         ::testing::Values(FirstBossTap{30, false}, FirstBossTap{77, false}, FirstBossTap{78, true},
                                           FirstBossTap{90, true}, FirstBossTap{101, true},
                                           FirstBossTap{102, false}, FirstBossTap{110, false},
                                           FirstBossTap{111, false}));

TEST_F(BossSecondBattleTest, FirstBossTouchHintShowsForTheWindowsFirstPart) {
    startAtStage(5);
    const int64_t start = knockOffAllMarbles();
    std::vector<int64_t> shown;
    while (frameCount() <= start + 230) {
        step();
        if (Helper::IsGameObjectActive(controller().SecondTargetTouchText)) shown.push_back(frameCount() - 1 - start);
    }
    ASSERT_FALSE(shown.empty());
    // 1.288 s … 1.69 s of the first cycle, 3.128 s … 3.53 s of the second.
    EXPECT_EQ(shown.front(), 78);
    EXPECT_EQ(shown.back(), 211);
    EXPECT_EQ(shown.size(), size_t((101 - 78 + 1) + (211 - 188 + 1)));
}

TEST_F(BossSecondBattleTest, BlowInsideTheWindowTakesOneHitPointWithItsEffects) {
    startAtStage(10);
    const int hp = face().curHp;
    knockOffAllMarbles();
    GamePlayManager& c = controller();
    ASSERT_DOUBLE_EQ(c.NextSwingBlowDelaySeconds(), 0.15);
    const int64_t pressed = tapAt(windowOpenFrame());
    EXPECT_EQ(playing(c.LongSwordSkeletonAnimation.get()), c.AniNames[0]);
    // The first swing's blow lands 0.15 s after the tap.
    const int64_t blow = pressed + firstFrameAt(0.15);
    runThrough(blow - 1);
    EXPECT_EQ(face().curHp, hp);
    step();
    EXPECT_EQ(face().curHp, hp - 1);
    EXPECT_EQ(hpFillsShown(), hp - 1);
    EXPECT_EQ(soundCount(&SoundManager::SwordCoreHitSfx), 1);
    EXPECT_EQ(soundCount(&SoundManager::SwordHitSfx), 0);
    EXPECT_TRUE(Helper::IsGameObjectActive(c.NinCharAnimation));
    EXPECT_TRUE(Helper::IsGameObjectActive(timing().InnerHitAnimation));
    EXPECT_TRUE(Helper::IsGameObjectActive(c.LongSwordHitEffectAnimation));
    EXPECT_FLOAT_EQ(c.LongSwordHitEffectAnimation->transform().localRotation(), c.LongSwordHitEventInfos[0].Deg);
    EXPECT_EQ(playing(face().MaskSkeletonAnimation.get()), face().RightHitAniName);  // swing 1 is odd
    EXPECT_FALSE(Helper::IsGameObjectActive(c.ComboText));

    // The next cycle's swing is the second animation, and the face recoils the other way.
    runThrough(cycleEndFrame());
    tapAt(windowOpenFrame());
    EXPECT_EQ(playing(c.LongSwordSkeletonAnimation.get()), c.AniNames[1]);
    runUntil([&] { return face().curHp == hp - 2; }, 200);
    EXPECT_EQ(c.SwordHit, 2);
    EXPECT_EQ(playing(face().MaskSkeletonAnimation.get()), face().LeftHitAniName);
}

TEST_F(BossSecondBattleTest, TwoTapsInOneCycleSwingOnce) {
    startAtStage(10);
    const int hp = face().curHp;
    knockOffAllMarbles();
    const int64_t open = windowOpenFrame();
    tapAt(open);
    engine::TrackEntry* swing = controller().LongSwordSkeletonAnimation->state()->current(0);
    tapAt(open + 3);
    EXPECT_EQ(controller().LongSwordSkeletonAnimation->state()->current(0), swing);
    runThrough(open + 40);
    EXPECT_EQ(controller().SwordHit, 1);
    EXPECT_EQ(face().curHp, hp - 1);
}

TEST_F(BossSecondBattleTest, BlowLandingAfterTheWindowHidesTheWallAndTakesNothing) {
    startAtStage(10);
    const int hp = face().curHp;
    knockOffAllMarbles();
    GamePlayManager& c = controller();
    // The cycle's last frame: still open when tapped, closed when the blow lands 0.15 s later.
    const int64_t end = cycleEndFrame();
    ASSERT_TRUE(c.CanSwingLongSword());
    const double blowDelay = c.NextSwingBlowDelaySeconds();
    ASSERT_GT(blowDelay, 0);
    const int64_t pressed = tapAt(end - 1);
    ASSERT_EQ(c.SwordHit, 1);
    const int64_t blow = pressed + firstFrameAt(blowDelay);
    runThrough(blow);
    EXPECT_EQ(face().curHp, hp);
    EXPECT_FALSE(timing().ExternalWallRoot->activeSelf());
    EXPECT_TRUE(Helper::IsGameObjectActive(c.ComboText));
    EXPECT_FALSE(Helper::IsGameObjectActive(c.NinCharAnimation));
    EXPECT_EQ(soundCount(&SoundManager::SwordHitSfx), 1);
    EXPECT_EQ(soundCount(&SoundManager::SwordCoreHitSfx), 0);
    step(30);
    EXPECT_LT(c.ComboText->color.a, 1.0f);  // fading out over 1 s
}

TEST_F(BossSecondBattleTest, UnlistedSwingEventLogsAndDoesNothing) {
    startAtStage(10, [](GamePlayManager& c) {
        // The second swing's event is no longer a blow; a listed name the sword lacks finds nothing.
        c.LongSwordHitEventInfos.erase(c.LongSwordHitEventInfos.begin() + 1);
        c.LongSwordHitEventInfos.push_back({"no_such_event", 45});
    });
    GamePlayManager& c = controller();
    ASSERT_EQ(c.SwordSpineEvents.size(), c.LongSwordHitEventInfos.size());
    EXPECT_EQ(c.SwordSpineEvents.back(), nullptr);
    const int hp = face().curHp;
    knockOffAllMarbles();

    tapAt(windowOpenFrame());  // swing 1: a blow
    runUntil([&] { return face().curHp == hp - 1; }, 60);
    engine::DebugLog::clear();
    runThrough(cycleEndFrame());
    tapAt(windowOpenFrame());  // swing 2: its event is not listed
    step(30);
    EXPECT_EQ(c.SwordHit, 2);
    EXPECT_EQ(face().curHp, hp - 1);
    EXPECT_TRUE(engine::DebugLog::contains("event Info is null"));
    EXPECT_TRUE(timing().ExternalWallRoot->activeSelf());
    EXPECT_EQ(soundCount(&SoundManager::SwordHitSfx) + soundCount(&SoundManager::SwordCoreHitSfx), 1);
}

class BossHitPointsTest : public BossFixture, public ::testing::WithParamInterface<uint64_t> {
protected:
    uint64_t seed() const override { return GetParam(); }
};

TEST_P(BossHitPointsTest, LaterBossesHaveFiveToTenHitPoints) {
    startAtStage(10);
    EXPECT_GE(face().MaxHp, 5);
    EXPECT_LE(face().MaxHp, 10);
    EXPECT_EQ(face().curHp, face().MaxHp);
    EXPECT_EQ(controller().lblStage->text, "BOSS : " + face().Name);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BossHitPointsTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

TEST_F(BossSecondBattleTest, LaterBossesFollowTheMakersPattern) {
    startAtStage(10);
    knockOffAllMarbles();
    const std::vector<float> pattern = timing()._ExternalWallTimeList;
    ASSERT_FALSE(pattern.empty());
    bool fromTables = false;
    for (const auto& group : TargetMaker::instance->MakeSetting.SecondTargetExternalWallTimeGroups)
        for (const auto& p : group.ExternalWallTimePatterns) fromTables |= p.ExternalWallTimes == pattern;
    EXPECT_TRUE(fromTables);
    // The cycles take the pattern's times in turn.
    std::vector<float> lengths{timing().ExternalCircleTime};
    int index = timing()._ExternalWallTimeIndex;
    while (lengths.size() < pattern.size() + 1 && controller().SecondBattle) {
        step();
        if (timing()._ExternalWallTimeIndex != index) lengths.push_back(timing().ExternalCircleTime);
        index = timing()._ExternalWallTimeIndex;
    }
    for (size_t i = 0; i < lengths.size(); ++i) EXPECT_FLOAT_EQ(lengths[i], pattern[i % pattern.size()]) << i;
}

}  // namespace
}  // namespace boss_test
