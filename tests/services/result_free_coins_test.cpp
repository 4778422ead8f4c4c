// The result screen's free-coin offer in the real game scene, clicked through the house video.
#include <gtest/gtest.h>

#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "platform/ui/ui_widgets.h"
#include "platform/sdk/rewarded_video_sdk.h"
#include "support/game_scene_fixture.h"

namespace {

// Fails a stage on purpose to reach the result screen, then works its coin offer and the video
// overlay by clicks and checks the coins paid. The tests start from failToTheResultScreen() and
// move time only by frames, 60 to a second, so the waits decide whether a video is loading,
// playing or over. click() runs two frames itself and gives false for a hidden object, so
// asserting it also checks that the button is on show.
class ResultFreeCoinsTest : public game_test::GameSceneFixture {
protected:
    static constexpr const char* kOffer = "Canvas/ResultView/FreeCoinButtonRoot";

    /// Fails the first stage with the free-coin offer drawn for sure, up to the result screen.
    void failToTheResultScreen() {
        loadGameScene([](GamePlayManager& c) { c.ButtonSelectRates = {0, 1}; });
        ASSERT_GE(runUntilThrowable(), 0);
        placeKnifeObstacle();
        // Gives the physics step a frame to take up the obstacle's collider before the knife
        // flies.
        step();
        ASSERT_GE(throwAndWaitForContact(), 0);
        ASSERT_GE(runUntil([this] { return isShown("Canvas/ResultView"); }, 600), 0);
        ASSERT_TRUE(isShown(kOffer));
    }
    engine::RewardedVideoSdk& sdk() { return engine::RewardedVideoSdk::get(); }
};

TEST_F(ResultFreeCoinsTest, AWatchedVideoAddsTheConfiguredCoinsOnceAndTheOfferGoes) {
    failToTheResultScreen();
    const int amount = GameConfig::instance->rewardedVideoAmount;
    // With an amount of 0 the coin checks below would pass even if nothing was paid.
    ASSERT_GT(amount, 0);
    // That is 6 + 60 = 66 frames, so 70 leaves 4 to spare.
    step(70);  // requested 0.1 s after the offer showed, loaded a second later
    ASSERT_TRUE(click(kOffer));
    ASSERT_NE(sdk().showing(), nullptr);
    EXPECT_TRUE(isShown("RewardedVideoOverlay/Creative"));
    EXPECT_FALSE(isShown("RewardedVideoOverlay/CloseButton"));
    // The cast drops any part of a frame and the 2 extra frames make up for it: a 10 s video would
    // get 602.
    step(int(sdk().showing()->lengthSeconds() * 60) + 2);
    EXPECT_EQ(GameManager::Coin(), amount);
    ASSERT_TRUE(click("RewardedVideoOverlay/EndCard/CloseButton"));
    step(2);
    // isShown would also be false for an overlay that is merely hidden; a null find means it has
    // left the scene.
    EXPECT_EQ(find("RewardedVideoOverlay"), nullptr);
    EXPECT_EQ(GameManager::Coin(), amount);
    EXPECT_FALSE(isShown(kOffer));
    EXPECT_TRUE(isShown("Canvas/ResultView"));
}

TEST_F(ResultFreeCoinsTest, ClosedEarlyTheOfferStaysAndPaysNothing) {
    failToTheResultScreen();
    step(70);
    ASSERT_TRUE(click(kOffer));
    step(5 * 60);
    ASSERT_TRUE(click("RewardedVideoOverlay/CloseButton"));
    // The early close asks first; the video plays on behind the question.
    EXPECT_TRUE(isShown("RewardedVideoOverlay/CloseQuestion"));
    EXPECT_NE(sdk().showing(), nullptr);
    ASSERT_TRUE(click("RewardedVideoOverlay/CloseQuestion/Panel/CloseButton"));
    step(2);
    EXPECT_EQ(sdk().showing(), nullptr);
    EXPECT_EQ(GameManager::Coin(), 0);
    EXPECT_TRUE(isShown(kOffer));
    step(70);  // requested again at once
    ASSERT_TRUE(click(kOffer));
    // A second video has to have loaded by now, since a click without one leaves showing() null.
    EXPECT_NE(sdk().showing(), nullptr);
}

TEST_F(ResultFreeCoinsTest, AClickBeforeTheVideoLoadedShowsTheNoVideoSign) {
    failToTheResultScreen();
    // The request goes out after about 6 frames and loading takes 60 more, so after 10 the video
    // is still on its way.
    step(10);
    ASSERT_TRUE(click(kOffer));
    EXPECT_EQ(sdk().showing(), nullptr);
    EXPECT_TRUE(isShown(std::string(kOffer) + "/NoAdSign"));
}

TEST_F(ResultFreeCoinsTest, KeepWatchingGoesOnToAnEndCardThatSaysWhatWasEarned) {
    failToTheResultScreen();
    step(70);
    ASSERT_TRUE(click(kOffer));
    step(5 * 60);
    ASSERT_TRUE(click("RewardedVideoOverlay/CloseButton"));
    const auto* question = find("RewardedVideoOverlay/CloseQuestion/Panel/Message")->getComponent<engine::Text>();
    EXPECT_EQ(question->text, "Close and lose the reward?");
    ASSERT_TRUE(click("RewardedVideoOverlay/CloseQuestion/Panel/KeepWatchingButton"));
    EXPECT_FALSE(isShown("RewardedVideoOverlay/CloseQuestion"));
    ASSERT_NE(sdk().showing(), nullptr);
    // Steps the whole length although 5 s have already played, so it runs well past the end; the
    // end card has to stay up until it is closed.
    step(int(sdk().showing()->lengthSeconds() * 60) + 2);
    ASSERT_TRUE(isShown("RewardedVideoOverlay/EndCard"));
    const auto* message = find("RewardedVideoOverlay/EndCard/Message")->getComponent<engine::Text>();
    EXPECT_NE(message->text.find("+" + std::to_string(GameConfig::instance->rewardedVideoAmount) + " COINS"), std::string::npos)
        << message->text;
    EXPECT_EQ(GameManager::Coin(), GameConfig::instance->rewardedVideoAmount);
}

TEST_F(ResultFreeCoinsTest, TheOfferWaitsGreyedWithASpinnerAndItsNoVideoSignStaysOneAndAHalfSeconds) {
    failToTheResultScreen();
    const std::string spinner = std::string(kOffer) + "/LoadingSpinner";
    const auto* face = find(kOffer)->getComponent<engine::Image>();
    step();
    EXPECT_TRUE(isShown(spinner)) << "no video yet";
    EXPECT_LT(face->color.r, 0.7f);
    ASSERT_TRUE(click(kOffer));  // too soon: no video
    const auto* sign = find(std::string(kOffer) + "/NoAdSign/Label")->getComponent<engine::Text>();
    step(int(1.4 * 60));
    EXPECT_TRUE(isShown(std::string(kOffer) + "/NoAdSign"));
    EXPECT_FLOAT_EQ(sign->color.a, 1.0f) << "still fully shown after 1.4 s";
    // 84 + 30 = 114 frames after the click, so the label has to fade out between 1.4 s and 1.9 s.
    step(int(0.5 * 60));
    EXPECT_FLOAT_EQ(sign->color.a, 0.0f) << "gone by 1.9 s";
    ASSERT_GE(runUntil([&] { return !isShown(spinner); }, 120), 0) << "the video loaded";
    EXPECT_FLOAT_EQ(face->color.r, 1.0f);
}

}  // namespace
