// Hit reactions in the real game scene: the HP bar and the damage flash per strike, the praise
// on the breaking strike, the ring and marble effects, the ComboText flash and the coin overlay.
#include <gtest/gtest.h>

#include <string>

#include "foundation/helper.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/core/log.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_widgets.h"
#include "support/game_scene_fixture.h"
#include "targets/dynamic_hp_bar.h"
#include "targets/target_mask.h"

namespace {

using game_test::GameSceneFixture;

// Triggers hit effects in the loaded scene and counts frames until they end. Some tests throw real
// knives, waiting with runUntilThrowable before throwAndWaitForContact; others call the
// controller's effect methods directly between frames, which fixes the frame an effect begins on.
// Whether an effect is playing is mostly read from its object's active state, but ComboText and
// the coin burst stay active afterwards, so their tests look at the text's alpha and the black
// screen instead. Sounds are recognised by their log lines.
class HitsTest : public GameSceneFixture {
protected:
    int filledSegments() {
        int filled = 0;
        for (const auto& inner : controller().HPBar->HPBarInners) filled += Helper::IsGameObjectActive(inner) ? 1 : 0;
        return filled;
    }
    bool shown(const engine::Ref<engine::SkeletonAnimation>& effect) { return Helper::IsGameObjectActive(effect); }
    // Matches whole lines and counts them, so a sound logged twice is told apart from one logged
    // once.
    int countLines(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::DebugLog::lines()) n += line.text == text ? 1 : 0;
        return n;
    }
};

TEST_F(HitsTest, ThreeStrikesEmptyTheBarFlashThreeTimesAndPraiseOnce) {
    loadGameScene();
    step();
    ASSERT_EQ(filledSegments(), 3);
    for (int strike = 1; strike <= 3; ++strike) {
        ASSERT_GE(runUntilThrowable(), 0);
        // Held before the throw so that HitCount is read from the face that was struck, whatever
        // CurrentMask refers to afterwards.
        const engine::Ref<TargetMask> face = controller().CurrentMask;
        ASSERT_GE(throwAndWaitForContact(), 0);
        ASSERT_EQ(face->HitCount, strike);
        // The bar starts with three filled segments and loses one per strike, leaving 2, 1 and 0.
        EXPECT_EQ(filledSegments(), 3 - strike);
        // The loop ends by waiting for the flash to hide, so a flash seen here belongs to this
        // strike and not to the one before.
        EXPECT_TRUE(shown(controller().NormalBossDamageAni)) << "strike " << strike;
        EXPECT_EQ(shown(controller().NinCharAnimation), strike == 3) << "strike " << strike;
        // The flash plays once and hides again.
        ASSERT_GE(runUntil([&] { return !shown(controller().NormalBossDamageAni); }, 60), 0);
    }
}

TEST_F(HitsTest, EffectsHideWhenTheirAnimationCompletes) {
    loadGameScene();
    step();
    const auto& c = controller();
    const double seconds = c.KnifeProtectorHitAnimation->skeletonData()->findAnimation(c.ProtectorHitAniName)->durationSeconds;
    // Adding 0.5 rounds to the nearest frame; a product of 29.999 would otherwise be cut to 29
    // instead of giving 30.
    const int frames = int(seconds * 60 + 0.5);
    controller().OnHitProtector();
    controller().OnHitMarble();  // the same frame: both play
    EXPECT_TRUE(shown(c.KnifeProtectorHitAnimation));
    EXPECT_TRUE(shown(c.KnifeMarbleHitAnimation));
    const int64_t played = frameCount();
    // The effect starts between frames, so frame number played is its first. With 30 frames
    // starting at 100 it still shows after frame 129 and is hidden by frame 130.
    runThrough(played + frames - 1);
    EXPECT_TRUE(shown(c.KnifeProtectorHitAnimation));
    step();
    EXPECT_FALSE(shown(c.KnifeProtectorHitAnimation));
}

TEST_F(HitsTest, PraisePlaysTheAnimationOfItsKind) {
    loadGameScene();
    step();
    // No frame runs between the two calls, so the second must replace the animation the first put
    // on track 0.
    for (bool perfect : {true, false}) {
        controller().ShowNinEffect(perfect);
        engine::TrackEntry* entry = controller().NinCharAnimation->state()->current(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->animationName(), perfect ? controller().NinCharAniName : controller().NotPerfectAniName);
    }
}

TEST_F(HitsTest, ABlowOutsideTheWindowFlashesComboTextForOneSecond) {
    loadGameScene();
    step();
    engine::Text* combo = controller().ComboText.get();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(Helper::IsGameObjectActive(combo));
    controller().ProcessDamageEffect();  // no second battle: the window is closed
    EXPECT_TRUE(Helper::IsGameObjectActive(combo));
    EXPECT_FLOAT_EQ(combo->color.a, 1.0f);
    EXPECT_FALSE(Helper::IsGameObjectActive(controller().NinCharAnimation));
    // Called between frames: the fade's first frame is the next one, its last 60 frames later.
    const int64_t first = frameCount();
    // If first is 100, the text is still partly visible after frame 159 and reaches zero alpha in
    // frame 160.
    runThrough(first + 59);
    EXPECT_GT(combo->color.a, 0.0f);
    step();
    EXPECT_FLOAT_EQ(combo->color.a, 0.0f);
    EXPECT_TRUE(Helper::IsGameObjectActive(combo)) << "stays, transparent, until a set-up hides it";
}

TEST_F(HitsTest, CoinOverlayShowsTheAmountAndPicksTheSoundBySize) {
    loadGameScene();
    step();
    // 50 and 51 sit on either side of the limit: 50 still gets the small sound, 51 is the first to
    // get the big one.
    const struct {
        int coins;
        const char* sound;
    } cases[] = {{25, "PlaySmallCoin()"}, {50, "PlaySmallCoin()"}, {51, "PlayBigCoin()"}};
    for (const auto& c : cases) {
        // Emptied for each case, because the first two expect the same line and would otherwise
        // add up to two.
        engine::DebugLog::clear();
        controller().ShowCoinAni(c.coins);
        EXPECT_EQ(countLines(c.sound), 1) << c.coins;
        EXPECT_EQ(controller().FreeGiftCoinCount->text, "+" + std::to_string(c.coins));
        EXPECT_TRUE(Helper::IsGameObjectActive(controller().giftBlackScreen));
        // Waiting for the black screen to close means the next case sees it opened by its own
        // call.
        ASSERT_GE(runUntil([&] { return !Helper::IsGameObjectActive(controller().giftBlackScreen); }, 200), 0);
        EXPECT_TRUE(Helper::IsGameObjectActive(controller().giftCoinAnimation)) << "the burst itself stays";
    }
}

}  // namespace
