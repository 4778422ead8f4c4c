// The shop's entries: their stored state and their tap rules, in the game scene's shop.
#include <gtest/gtest.h>

#include "foundation/game_manager.h"
#include "frontend/knife_shop.h"
#include "platform/store/preferences.h"
#include "shop_fixture.h"

namespace {

using shop_test::kPanel;
using shop_test::ShopFixture;

// Writes ownership and levels through the game manager, opens the shop and taps entries, then
// checks the result in three places: the entry's own mark, the shop's preview and the stored
// choice. Locked weapons may change only the first two, while owned ones change all three. Knives
// and longswords keep separate selections, and a longsword counts as owned from level 1 up.
class ShopItemTest : public ShopFixture {};

TEST_F(ShopItemTest, OnAFreshInstallKnifeZeroIsOwnedAndLongswordZeroIsStoredAtLevelOne) {
    reachShop();
    EXPECT_TRUE(knifeEntry(0).KnifeUnlock());
    EXPECT_FALSE(knifeEntry(1).KnifeUnlock());
    // Reading has a side effect for longsword 0 alone: its first level is written to the store.
    // The same read for longsword 3 gives 0 and must leave no key behind.
    EXPECT_EQ(GameManager::MeleeLevel(0), 1) << "reading longsword 0 stored level 1";
    EXPECT_EQ(swordEntry(3).MeleeLevel(), 0);
    EXPECT_FALSE(engine::Preferences::HasKey(GameManager::MeleeLevelKey(3))) << "reading longsword 3 stores nothing";
    EXPECT_FALSE(knifeEntry(0).IsMelee());
    EXPECT_TRUE(swordEntry(0).IsMelee());
}

TEST_F(ShopItemTest, KnifeZeroReadsUnlockedEvenWhenItsKeyHoldsZero) {
    // Stores an explicit zero, so the entry can be unlocked only by the rule for knife 0 and not
    // by a default for a missing key.
    GameManager::SetKnifeUnlocked(0, false);
    reachShop();
    EXPECT_TRUE(knifeEntry(0).KnifeUnlock());
}

TEST_F(ShopItemTest, ALockedEntryIsCoveredAndAnOwnedOneIsNot) {
    GameManager::SetKnifeUnlocked(4, true);
    reachShop();
    // The cover is the first child of the icon's image. It and the mask on the image are switched
    // together: both on for a locked entry, both off for an owned one.
    auto cover = [](ShopItem& item) { return item.knifeImage->gameObject().children().front(); };
    auto masked = [](ShopItem& item) { return item.knifeImage->getComponent<engine::RectMask>()->enabled(); };
    EXPECT_TRUE(cover(knifeEntry(3))->activeSelf());
    EXPECT_TRUE(masked(knifeEntry(3)));
    EXPECT_EQ(cover(knifeEntry(3))->getComponent<engine::Image>()->color, knifeEntry(3).lockKnifeColor);
    EXPECT_FALSE(cover(knifeEntry(4))->activeSelf());
    EXPECT_FALSE(masked(knifeEntry(4)));
    EXPECT_EQ(cover(knifeEntry(4))->getComponent<engine::Image>()->color, knifeEntry(4).unlockKnifeColor);
    // Nothing was stored for the longswords here: number 0 starts at level 1 and is uncovered,
    // number 1 is at level 0 and stays covered.
    EXPECT_FALSE(cover(swordEntry(0))->activeSelf());
    EXPECT_TRUE(cover(swordEntry(1))->activeSelf());
}

TEST_F(ShopItemTest, TappingALockedKnifePreviewsItOnly) {
    reachShop();
    ASSERT_TRUE(click(knifePath(3)));
    EXPECT_TRUE(knifeEntry(3).selected());
    EXPECT_FALSE(knifeEntry(0).selected());
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 0);
    EXPECT_TRUE(isShown(kPanel));
    EXPECT_TRUE(isShown(kPanel + "/KnifeContent/Preview/Locked"));
    EXPECT_FALSE(isShown(kPanel + "/KnifeContent/Preview/Unlocked"));
    EXPECT_EQ(shop().selectedKnifeImageLock->drawCallbackId, shop().KnifeSprites[3].drawCallbackId);
    // A second tap closes the shop for an equipped knife. A locked one is marked as selected too,
    // so this shows that the mark alone is not enough to close it.
    ASSERT_TRUE(click(knifePath(3)));  // again: nothing but a refresh
    EXPECT_TRUE(knifeEntry(3).selected());
    EXPECT_TRUE(isShown(kPanel));
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 0);
}

TEST_F(ShopItemTest, TheFirstTapOnAnOwnedKnifeEquipsItAndTheSecondClosesTheShop) {
    GameManager::SetKnifeUnlocked(9, true);
    reachShop();
    ASSERT_TRUE(click(knifePath(9)));
    // The first tap stores the choice at once and leaves the shop open, so the knife is already
    // equipped before the second tap closes it.
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 9);
    EXPECT_TRUE(knifeEntry(9).selected());
    EXPECT_TRUE(isShown(kPanel));
    EXPECT_TRUE(isShown(kPanel + "/KnifeContent/Preview/Unlocked"));
    ASSERT_TRUE(click(knifePath(9)));
    EXPECT_FALSE(isShown(kPanel)) << "a second tap on the equipped knife closes the shop";
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 9);
}

TEST_F(ShopItemTest, SelectingAKnifeNeverDeselectsTheLongsword) {
    GameManager::SetKnifeUnlocked(2, true);
    reachShop();
    // Establishes the starting point: without a longsword selected, the checks after the tap would
    // prove nothing.
    ASSERT_TRUE(swordEntry(0).selected());
    ASSERT_TRUE(click(knifePath(2)));
    EXPECT_TRUE(swordEntry(0).selected());
    EXPECT_EQ(KnifeShop::selectedMeleeItem.get(), &swordEntry(0));
    EXPECT_EQ(KnifeShop::selectedItem.get(), &knifeEntry(2));
}

TEST_F(ShopItemTest, AnOwnedLongswordTappedIsEquippedAndItsStatsShown) {
    GameManager::SetMeleeLevel(4, 3);
    reachShop();
    ASSERT_TRUE(click(kPanel + "/SwordTab"));
    // The sword grid lays out its entries only once it is shown, so a frame has to pass before an
    // entry can be hit.
    step();
    ASSERT_TRUE(click(swordPath(4)));
    EXPECT_EQ(GameManager::SelectedMeleeWeaponIndex(), 4);
    KnifeShop& s = shop();
    EXPECT_EQ(s.SwordLevelText->text, "LEVEL : 3");
    EXPECT_EQ(s.SwordPowerText->text, "POWER : 3");
    EXPECT_EQ(s.SwordCorePowerText->text, "CORE POWER : 6");
    EXPECT_EQ(s.selectedSwordImageUnlock->drawCallbackId, s.BigLongSwordSprites[4].drawCallbackId);
    // Longsword 0 is owned from the start and longsword 4 was given level 3 above, which makes two
    // of ten.
    EXPECT_EQ(s.unlockSwordCounterLbl->text, "2 / " + std::to_string(longswordCount()));
}

TEST_F(ShopItemTest, GetAllWeaponsOwnsEverythingWithoutCoinsChanging) {
    GameManager::SetCoin(40);
    // A level above 1 must survive: the call raises locked longswords to level 1 and leaves number
    // 5 at 4.
    GameManager::SetMeleeLevel(5, 4);
    reachShop();
    shop().GetAllWeapons();
    for (int i = 0; i < knifeCount(); ++i) EXPECT_TRUE(GameManager::IsKnifeUnlocked(i));
    for (int j = 0; j < longswordCount(); ++j) EXPECT_EQ(GameManager::MeleeLevel(j), j == 5 ? 4 : 1);
    // The shop is open during the call, so the covers have to come off there and then, without a
    // reopening.
    EXPECT_FALSE(knifeEntry(7).knifeImage->gameObject().children().front()->activeSelf());
    EXPECT_EQ(GameManager::Coin(), 40);
}

TEST_F(ShopItemTest, ShowFreeCoinShowsTheAmountUntilItsAnimationEndsAndAddsNothing) {
    GameManager::SetCoin(10);
    reachShop();
    shop().ShowFreeCoin(120);
    EXPECT_TRUE(isShown("Canvas/KnifeShop/GiftOverlay/GiftBlackScreen"));
    EXPECT_EQ(shop().FreeGiftCoinCount->text, "+120");
    // Waits five seconds at most. The result is not used here, since the check that follows fails
    // if the overlay is still up.
    runUntil([this] { return !isShown("Canvas/KnifeShop/GiftOverlay/GiftBlackScreen"); }, 300);
    EXPECT_FALSE(isShown("Canvas/KnifeShop/GiftOverlay/GiftBlackScreen"));
    // The amount is for display only. The balance stays at 10 even after the animation has ended,
    // so a caller cannot count on this method to pay out coins.
    EXPECT_EQ(GameManager::Coin(), 10);
}

}  // namespace
