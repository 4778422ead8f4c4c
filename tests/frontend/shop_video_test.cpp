// The shop's two video offers in the real game scene: one more draw, and free coins.
#include "foundation/game_config.h"
#include "frontend/shop_fixture.h"
#include "platform/sdk/rewarded_video_sdk.h"
#include "services/rewarded_video_button.h"

namespace {

// Plays rewarded videos to the end through the real offer buttons and checks what each pays out. A
// test opens the shop, hands the offer's path to watch, and then compares the drawn item or the
// balance with what it noted before.
class ShopVideoTest : public shop_test::ShopFixture {
protected:
    engine::RewardedVideoSdk& sdk() { return engine::RewardedVideoSdk::get(); }
    // Gives null both when the object is missing and when it has no offer component, so it can be
    // polled while waiting.
    RewardedVideoButton* offer(const std::string& path) {
        engine::GameObject* object = find(path);
        return object ? object->getComponent<RewardedVideoButton>() : nullptr;
    }
    /// Clicks a loaded offer, watches its video to the end and closes the end card.
    void watch(const std::string& path) {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_GE(runUntil([&] { return offer(path) && offer(path)->IsLoaded(); }, 200), 0) << path;
        ASSERT_TRUE(click(path));
        ASSERT_NE(sdk().showing(), nullptr);
        // Turns the length into frames of 1/60 s, plus two so that the end card is up before its
        // close button is clicked.
        step(int(sdk().showing()->lengthSeconds() * 60) + 2);
        ASSERT_TRUE(click("RewardedVideoOverlay/EndCard/CloseButton"));
        // Callers check the reward as soon as this returns, so these frames are the game's time to
        // hand it out.
        step(2);
    }
};

TEST_F(ShopVideoTest, TheRedrawAfterAVideoReplacesTheFirstResult) {
    reachResultScreen();
    GameManager::SetCoin(1000);
    openShop();
    ASSERT_TRUE(click(shop_test::kPanel + "/BuyButton"));
    // Keeps its own reference, because the redraw puts another item into UserRandomSelectItem.
    const engine::Ref<ShopItem> first = shop().UserRandomSelectItem;
    ASSERT_TRUE(first);
    const std::string redraw = shop_test::kResult + "/OneMoreSelectButton";
    // The button comes with the 3 s delay of 180 frames, well inside the limit of 400.
    ASSERT_GE(runUntil([&] { return isShown(redraw); }, 400), 0);
    watch(redraw);
    const engine::Ref<ShopItem> second = shop().UserRandomSelectItem;
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_FALSE(isShown(redraw));  // one redraw per draw
    ASSERT_GE(runUntil([&] { return isShown(shop_test::kResult + "/OkButton"); }, 400), 0);
    ASSERT_TRUE(click(shop_test::kResult + "/OkButton"));
    const auto owned = [](ShopItem& item) { return item.IsMelee() ? item.MeleeLevel() > 0 : item.KnifeUnlock(); };
    EXPECT_TRUE(owned(*second));
    EXPECT_FALSE(owned(*first));
    // The price is taken once, although two weapons were drawn.
    EXPECT_EQ(GameManager::Coin(), 1000 - shop().UnlockRandomPrice);
}

TEST_F(ShopVideoTest, TheCoinOfferPaysTheConfiguredAmountAndStays) {
    reachShop();
    // Read after the shop has opened, so only the video can account for the difference.
    const int before = GameManager::Coin();
    const std::string coins = shop_test::kPanel + "/AdCoinButton";
    watch(coins);
    EXPECT_EQ(GameManager::Coin(), before + GameConfig::instance->rewardedVideoAmount);
    EXPECT_TRUE(isShown(coins));
    ASSERT_GE(runUntil([&] { return offer(coins)->IsLoaded(); }, 200), 0);  // the next one is on its way
}

}  // namespace
