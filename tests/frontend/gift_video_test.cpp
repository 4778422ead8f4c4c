// The home screen's gift video: each watched video brings the gift an hour closer.
#include "frontend/front_end_fixture.h"
#include "platform/sdk/rewarded_video_sdk.h"
#include "services/rewarded_video_button.h"

namespace {

class GiftVideoTest : public front_test::FrontEndFixture {
protected:
    static constexpr const char* kVideoButton = "Canvas/DecTimeButton";
    engine::RewardedVideoSdk& sdk() { return engine::RewardedVideoSdk::get(); }
    /// Waits for the video to load, clicks the offer, watches it to the end and closes it.
    void watchOneVideo() {
        ASSERT_GE(runUntil([this] {
                      auto* offer = component<RewardedVideoButton>(kVideoButton);
                      return offer && offer->IsLoaded();
                  }),
                  0);
        ASSERT_TRUE(click(kVideoButton));
        ASSERT_NE(sdk().showing(), nullptr);
        step(int(sdk().showing()->lengthSeconds() * 60) + 2);
        ASSERT_TRUE(click("RewardedVideoOverlay/EndCard/CloseButton"));
        step(2);
        ASSERT_EQ(sdk().showing(), nullptr);
    }
};

TEST_F(GiftVideoTest, ThreeWatchedVideosBringTheGiftThreeHoursCloser) {
    openHome();
    step(70);  // the label follows once a second
    EXPECT_EQ(textOf("Canvas/giftButton/giftLable"), "08:00:00");
    for (int i = 0; i < 3; ++i) watchOneVideo();
    step(70);
    EXPECT_EQ(textOf("Canvas/giftButton/giftLable"), "05:00:00");
    EXPECT_EQ(GameManager::Coin(), 0);  // this offer pays in time, not coins
}

TEST_F(GiftVideoTest, AVideoClosedEarlyTakesNoTimeOff) {
    openHome();
    ASSERT_GE(runUntil([this] { return component<RewardedVideoButton>(kVideoButton)->IsLoaded(); }), 0);
    ASSERT_TRUE(click(kVideoButton));
    step(5 * 60 + 2);
    ASSERT_TRUE(click("RewardedVideoOverlay/CloseButton"));
    ASSERT_TRUE(click("RewardedVideoOverlay/CloseQuestion/Panel/CloseButton"));
    step(70);
    EXPECT_EQ(textOf("Canvas/giftButton/giftLable"), "08:00:00");
}

TEST_F(GiftVideoTest, MusicPausesWhileTheVideoPlays) {
    openHome();
    ASSERT_NE(Music::instance, nullptr);
    ASSERT_GE(runUntil([this] { return component<RewardedVideoButton>(kVideoButton)->IsLoaded(); }), 0);
    engine::AudioSource* source = Music::instance->audioSource.get();
    ASSERT_NE(source, nullptr);
    const bool wasPlaying = source->isPlaying();
    ASSERT_TRUE(click(kVideoButton));
    EXPECT_EQ(source->isPaused(), wasPlaying);
}

}  // namespace
