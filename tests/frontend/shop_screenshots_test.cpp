// Pictures of the shop for a person to look at: run with RINGBLADE_SHOTS=<folder> to write them.
// Without it the same steps run and check only that each state is reached.
#include <gtest/gtest.h>

#include "foundation/game_manager.h"
#include "shop_fixture.h"

namespace {

using shop_test::kPanel;
using shop_test::kResult;
using shop_test::ShopFixture;

// Walks the shop through its visible states and takes a named picture of each, with assertions
// only where a step must have worked for the next picture to make sense. Ownership and coins are
// set first, so the pictures show owned and locked weapons side by side.
class ShopScreenshots : public ShopFixture {};

TEST_F(ShopScreenshots, TheShopInEachOfItsStates) {
    GameManager::SetCoin(1230);
    for (int i : {2, 5, 8, 11, 17}) GameManager::SetKnifeUnlocked(i, true);
    GameManager::SetMeleeLevel(3, 2);
    GameManager::SetSelectedKnifeIndex(5);
    reachShop();
    step(2);
    screenshot("shop_knives");
    ASSERT_TRUE(click(knifePath(9)));
    step();
    screenshot("shop_knife_locked_preview");
    ASSERT_TRUE(click(kPanel + "/KnifeContent/KnifePages/PageButton2"));
    // The page has to come to rest first, or the picture would catch it between two pages.
    settleLists();
    screenshot("shop_knives_page2");
    drag(centreOf(knifePath(20)), {300, 0}, 0.4);
    step(3);
    screenshot("shop_knives_mid_drag_settled");
    ASSERT_TRUE(click(kPanel + "/SwordTab"));
    step(2);
    screenshot("shop_longswords");
    ASSERT_TRUE(click(swordPath(6)));
    step();
    screenshot("shop_longsword_locked_preview");
    // Below the price of 250, so the next click flashes the message instead of drawing.
    GameManager::SetCoin(100);
    ASSERT_TRUE(click(kPanel + "/BuyButton"));
    // Ten frames into a fade of 60, so the message is still visible in the picture.
    step(10);
    screenshot("shop_not_enough_coins");
    ASSERT_TRUE(isShown(kPanel + "/NotEnoughCoins"));
}

TEST_F(ShopScreenshots, TheResultScreenForAKnifeAndForALongsword) {
    ownAllBut({13}, {8});
    GameManager::SetCoin(600);
    reachShop();
    // A fixed seed gives the same order of draws in each run. It is set after the shop has opened,
    // so random numbers used while loading do not shift it.
    engine::Random::shared().reseed(2);
    ShopItem* drawn = nullptr;
    // OK unlocks the first weapon, so the second draw can only give the other one, in whichever
    // order they come.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(click(kPanel + "/BuyButton"));
        drawn = shop().UserRandomSelectItem.get();
        ASSERT_NE(drawn, nullptr);
        step(185);
        screenshot(drawn->IsMelee() ? "shop_result_longsword" : "shop_result_knife");
        ASSERT_TRUE(click(kResult + "/OkButton"));
        step(2);
    }
    screenshot("shop_after_both_draws");
    // Only 600 - 2 * 250 = 100 coins are left, yet the message is the one for no weapons, not the
    // one for too few coins.
    ASSERT_TRUE(click(kPanel + "/BuyButton"));
    step(10);
    screenshot("shop_no_more_weapons");
    EXPECT_TRUE(isShown(kPanel + "/NoMoreWeapons"));
}

}  // namespace
