// The random purchase in the game scene's shop: the price check, the draw, the result screen with
// its 3 s delay, the redraw rule and the confirmation that alone takes the coins.
#include <gtest/gtest.h>

#include "foundation/game_manager.h"
#include "frontend/knife_shop.h"
#include "platform/core/log.h"
#include "shop_fixture.h"

namespace {

using shop_test::kPanel;
using shop_test::kResult;
using shop_test::ShopFixture;

// Runs the shop's random purchase in the game scene, from the click on the buy button to the
// granted weapon. Each test sets coins and ownership before reachShop, then triggers a draw and
// reads the drawn item from UserRandomSelectItem or the screen texts. The draw and the grant are
// separate steps: weapon and balance change only when the result's OK button is clicked, and that
// button appears 180 frames after the draw. Tests that need a known outcome lock only one or two
// weapons, which leaves the random draw little or no choice.
class ShopPurchaseTest : public ShopFixture {
protected:
    bool buy() { return click(kPanel + "/BuyButton"); }
    // Returns -1 for an unset image, a value no alpha check here accepts, so a missing reference
    // fails the test instead of crashing it.
    float alphaOf(const engine::Ref<engine::Image>& image) { return image ? image->color.a : -1.0f; }
    int ownedKnives() {
        int n = 0;
        for (int i = 0; i < knifeCount(); ++i) n += GameManager::IsKnifeUnlocked(i);
        return n;
    }
    // A longsword has no unlocked flag of its own here: level 0 means locked and any higher level
    // means owned.
    int ownedSwords() {
        int n = 0;
        for (int j = 0; j < longswordCount(); ++j) n += GameManager::MeleeLevel(j) > 0;
        return n;
    }
};

// The price is 250, so the cases sit one coin below it, exactly on it and far above it.
struct PriceCase {
    const char* name;
    int coins;
    bool showsResult;
};

class ShopPrice : public ShopPurchaseTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(ShopPrice, TheBuyButtonDrawsOnlyWithEnoughCoinsAndTakesNothingYet) {
    GameManager::SetCoin(GetParam().coins);
    reachShop();
    ASSERT_TRUE(buy());
    EXPECT_EQ(isShown(kResult), GetParam().showsResult);
    // Exactly one of the two may show: either the result opens or the message flashes.
    EXPECT_EQ(isShown(kPanel + "/NotEnoughCoins"), !GetParam().showsResult);
    EXPECT_EQ(GameManager::Coin(), GetParam().coins) << "no coins are taken before OK";
    // The 2 is the starting set: knife 0 and longsword 0 are owned from the beginning.
    EXPECT_EQ(ownedKnives() + ownedSwords(), 2) << "nothing is granted before OK";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopPrice,
                         ::testing::Values(PriceCase{"OneCoinShort", 249, false}, PriceCase{"ExactPrice", 250, true},
                                           PriceCase{"Plenty", 5000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopPurchaseTest, NotEnoughCoinsFlashesAndFadesOutOverOneSecondButStaysShown) {
    GameManager::SetCoin(249);
    reachShop();
    ASSERT_TRUE(buy());
    KnifeShop& s = shop();
    EXPECT_FLOAT_EQ(alphaOf(s.NotEnoughCoins), 1.0f) << "opaque at the flash";
    // 30 frames at 1/60 s are half a second, the middle of the fade, hence the curve's value at
    // 0.5. The tolerance of 0.03 leaves room for being a frame off.
    step(30);
    const float half = alphaOf(s.NotEnoughCoins);
    EXPECT_NEAR(half, 1 - s.MessageAlphaCurve.evaluate(0.5f), 0.03f) << "faded by the message curve";
    // 61 frames in total, one past the full second, so the fade has certainly ended.
    step(31);
    EXPECT_FLOAT_EQ(alphaOf(s.NotEnoughCoins), 0.0f);
    EXPECT_TRUE(isShown(kPanel + "/NotEnoughCoins")) << "it stays shown, transparent";
    ASSERT_TRUE(buy());  // a second flash starts over from opaque
    EXPECT_FLOAT_EQ(alphaOf(s.NotEnoughCoins), 1.0f);
    EXPECT_FALSE(isShown(kPanel + "/NoMoreWeapons"));
}

TEST_F(ShopPurchaseTest, WithEveryWeaponOwnedNoMoreWeaponsFlashesWhateverTheCoins) {
    // Two empty lists leave nothing locked, so there is nothing to draw.
    ownAllBut({}, {});
    // Far above the price, so a refusal here can only come from the empty choice and not from the
    // balance.
    GameManager::SetCoin(10000);
    reachShop();
    ASSERT_TRUE(buy());
    EXPECT_TRUE(isShown(kPanel + "/NoMoreWeapons"));
    EXPECT_FALSE(isShown(kPanel + "/NotEnoughCoins"));
    EXPECT_FALSE(isShown(kResult));
    EXPECT_EQ(GameManager::Coin(), 10000);
}

TEST_F(ShopPurchaseTest, OkComesAfterExactlyThreeSecondsAndConfirmingGrantsEquipsAndTakesThePrice) {
    GameManager::SetCoin(250);
    reachShop();
    ASSERT_TRUE(buy());
    // frameCount() is the number of the next frame to run, so the frame just run is one less. The
    // 3 s delay is counted from it.
    const int64_t shown = frameCount() - 1;  // the release frame that clicked
    ShopItem* drawn = shop().UserRandomSelectItem.get();
    ASSERT_NE(drawn, nullptr);
    EXPECT_FALSE(isShown(kResult + "/OkButton"));
    // Frame 179 after the click is at 179 / 60 = 2.98 s. The single step below runs frame 180, at
    // 3.0 s exactly, so the pair of checks pins the delay to one frame.
    runThrough(shown + 179);
    EXPECT_FALSE(isShown(kResult + "/OkButton")) << "not before 3 s";
    step();
    EXPECT_TRUE(isShown(kResult + "/OkButton")) << "at 3 s";
    EXPECT_TRUE(isShown(kResult + "/OneMoreSelectButton"));
    const int index = drawn->index;
    const bool melee = drawn->IsMelee();
    ASSERT_TRUE(click(kResult + "/OkButton"));
    EXPECT_EQ(GameManager::Coin(), 0);
    EXPECT_FALSE(isShown(kResult));
    EXPECT_TRUE(isShown(kPanel)) << "a new weapon is equipped, the shop stays open";
    // The draw is not seeded and both kinds are locked, so either branch can run. Each expects its
    // own tab to be opened and its own list to be turned to the weapon's page.
    if (melee) {
        EXPECT_EQ(GameManager::MeleeLevel(index), 1);
        EXPECT_EQ(GameManager::SelectedMeleeWeaponIndex(), index);
        EXPECT_TRUE(shop().SwordTab->isOn());
        // A longsword page holds 12 entries, so longsword 13 would be on page 13 / 12 = 1, counted
        // from 0.
        EXPECT_EQ(shop().LongswordSnap->currentPage(), index / 12);
    } else {
        EXPECT_TRUE(GameManager::IsKnifeUnlocked(index));
        EXPECT_EQ(GameManager::SelectedKnifeIndex(), index);
        EXPECT_TRUE(shop().DaggerTab->isOn());
        // A knife page holds 16 entries, so knife 21 would be on page 21 / 16 = 1.
        EXPECT_EQ(knifeList().currentPage(), index / 16);
    }
    EXPECT_TRUE(drawn->selected());
    // The lock cover is the first child of the knife picture, so this check depends on the order
    // of the children.
    EXPECT_FALSE(drawn->knifeImage->gameObject().children().front()->activeSelf()) << "its lock cover is gone";
    EXPECT_EQ(ownedKnives() + ownedSwords(), 3);
}

TEST_F(ShopPurchaseTest, ClosingTheResultAnyOtherWayThanOkTakesAndGrantsNothing) {
    GameManager::SetCoin(250);
    reachShop();
    ASSERT_TRUE(buy());
    // 200 frames are past the 180 of the delay, so the OK button is already there and is
    // deliberately left alone.
    step(200);
    // The result covers the whole shop: its close button cannot be reached.
    ASSERT_TRUE(click(kPanel + "/CloseButton"));
    EXPECT_TRUE(isShown(kPanel));
    EXPECT_TRUE(isShown(kResult));
    // The shop closed from outside, then the scene left for a new run.
    shop().CloseShop();
    step();
    // Loading the scene again shows that a pending draw is neither granted nor charged later, when
    // the next run begins.
    ASSERT_TRUE(engine().loadScene("GameScene"));
    step(5);
    EXPECT_EQ(GameManager::Coin(), 250);
    EXPECT_EQ(ownedKnives() + ownedSwords(), 2);
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 0);
    EXPECT_EQ(GameManager::SelectedMeleeWeaponIndex(), 0);
}

// The locked count includes the weapon about to be drawn, so a count of 1 leaves nothing to change
// it for.
struct RedrawCase {
    const char* name;
    int lockedLeft;  // locked knives (from knife 1 up), every longsword owned
    bool offersRedraw;
};

class ShopRedraw : public ShopPurchaseTest, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(ShopRedraw, IsOfferedOnlyWithTwoOrMoreLockedWeaponsLeft) {
    ownAllBut({}, {});
    // Locks knives again from number 1 upwards; knife 0 stays owned. With lockedLeft 2, knives 1
    // and 2 are the whole choice.
    for (int i = 1; i <= GetParam().lockedLeft; ++i) GameManager::SetKnifeUnlocked(i, false);
    GameManager::SetCoin(250);
    reachShop();
    ASSERT_TRUE(buy());
    // One frame more than the 180 of the delay, so both buttons have had their chance to appear.
    step(181);
    EXPECT_TRUE(isShown(kResult + "/OkButton"));
    EXPECT_EQ(isShown(kResult + "/OneMoreSelectButton"), GetParam().offersRedraw);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopRedraw,
                         ::testing::Values(RedrawCase{"OneLeft", 1, false}, RedrawCase{"TwoLeft", 2, true},
                                           RedrawCase{"Many", 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopPurchaseTest, TheRedrawReplacesTheResultWithAnotherWeaponAndOffersNoSecondOne) {
    // With only knives 3 and 5 locked, the redraw has a single possible answer: if the first draw
    // gave 3, the second must give 5.
    ownAllBut({3, 5}, {});
    GameManager::SetCoin(250);
    reachShop();
    ASSERT_TRUE(buy());
    step(181);
    ShopItem* first = shop().UserRandomSelectItem.get();
    ASSERT_NE(first, nullptr);
    shop().GetRandomWeaponOneMore();  // what the rewarded video grants when watched
    ShopItem* second = shop().UserRandomSelectItem.get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Allows another full delay after the redraw before looking for the OK button.
    step(181);
    EXPECT_TRUE(isShown(kResult + "/OkButton"));
    EXPECT_FALSE(isShown(kResult + "/OneMoreSelectButton")) << "one redraw only";
    ASSERT_TRUE(click(kResult + "/OkButton"));
    EXPECT_TRUE(GameManager::IsKnifeUnlocked(second->index));
    EXPECT_FALSE(GameManager::IsKnifeUnlocked(first->index)) << "the redraw replaces, it does not add";
    // Two draws cost one price: 250 - 250 = 0.
    EXPECT_EQ(GameManager::Coin(), 0);
}

TEST_F(ShopPurchaseTest, ARedrawWithNothingElseLeftKeepsTheResultAndLogs) {
    ownAllBut({4}, {});
    GameManager::SetCoin(250);
    reachShop();
    ASSERT_TRUE(buy());
    ShopItem* first = shop().UserRandomSelectItem.get();
    // Called directly because the button is not offered in this state. Knife 4 is the only locked
    // weapon and is already the result, so no other one can be found.
    shop().GetRandomWeaponOneMore();
    EXPECT_EQ(shop().UserRandomSelectItem.get(), first);
    EXPECT_TRUE(engine::DebugLog::contains("GetRandomWeapon is null"));
}

// Locked kinds apply to every weapon except number 0, which stays owned in both lists.
struct DrawKindCase {
    const char* name;
    bool knivesLocked, swordsLocked;
    int expectedKnives;  // of 200 draws; -1: both kinds appear
};

class ShopDrawKinds : public ShopPurchaseTest, public ::testing::WithParamInterface<DrawKindCase> {};

TEST_P(ShopDrawKinds, DrawOnlyLockedWeaponsOfTheKindsLeft) {
    const DrawKindCase& c = GetParam();
    for (int i = 1; i < knifeCount(); ++i) GameManager::SetKnifeUnlocked(i, !c.knivesLocked);
    // Level 0 locks a longsword; level 2 stands for any owned one.
    for (int j = 1; j < longswordCount(); ++j) GameManager::SetMeleeLevel(j, c.swordsLocked ? 0 : 2);
    reachShop();
    int knives = 0;
    for (int draw = 0; draw < 200; ++draw) {
        // Draws without buying, so no coins are needed and nothing is unlocked between draws: all
        // 200 are made from the same choice.
        ShopItem* item = shop().GetRandomWeapon(nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->IsUnlocked()) << "only locked weapons are drawn";
        knives += item->IsMelee() ? 0 : 1;
    }
    // An even choice between the kinds gives about 100 knives with a standard deviation of about
    // 7. The limits of 60 and 140 are more than five deviations away, so chance alone practically
    // never fails the test.
    if (c.expectedKnives >= 0)
        EXPECT_EQ(knives, c.expectedKnives);
    else
        EXPECT_TRUE(knives > 60 && knives < 140) << knives << " knives of 200";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopDrawKinds,
                         ::testing::Values(DrawKindCase{"OnlyKnivesLocked", true, false, 200},
                                           DrawKindCase{"OnlyLongswordsLocked", false, true, 0},
                                           DrawKindCase{"BothKindsLocked", true, true, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopPurchaseTest, ANewLongswordShowsLevelZeroAndIsLevelOneAfterOk) {
    // Longsword 7 is the only locked weapon, which makes the draw certain.
    ownAllBut({}, {7});
    GameManager::SetCoin(300);
    reachShop();
    ASSERT_TRUE(buy());
    KnifeShop& s = shop();
    EXPECT_EQ(s.UserRandomSelectItem->index, 7);
    // The result shows the state before the grant, so a longsword not yet owned reads 0 in all
    // three lines.
    EXPECT_EQ(s.ResultSwordLevelText->text, "LEVEL : 0");
    EXPECT_EQ(s.ResultSwordPowerText->text, "POWER : 0");
    EXPECT_EQ(s.ResultSwordCorePowerText->text, "CORE POWER : 0");
    EXPECT_TRUE(isShown(kResult + "/NewSwordMsg"));
    EXPECT_FALSE(isShown(kResult + "/NewKnifeMsg"));
    EXPECT_FALSE(isShown(kResult + "/LevelUpMsg"));
    EXPECT_TRUE(isShown(kResult + "/SwordRoot"));
    EXPECT_FALSE(isShown(kResult + "/KnifeRoot"));
    step(181);
    ASSERT_TRUE(click(kResult + "/OkButton"));
    EXPECT_EQ(GameManager::MeleeLevel(7), 1);
    EXPECT_EQ(GameManager::SelectedMeleeWeaponIndex(), 7);
    // 300 - 250 = 50.
    EXPECT_EQ(GameManager::Coin(), 50);
    EXPECT_TRUE(s.SwordTab->isOn());
    EXPECT_TRUE(isShown(kPanel + "/SwordContent"));
    // The shop's own texts, unlike those of the result screen, are read after the grant: level 1
    // gives power 1 and core power 2.
    EXPECT_EQ(s.SwordLevelText->text, "LEVEL : 1");
    EXPECT_EQ(s.SwordPowerText->text, "POWER : 1");
    EXPECT_EQ(s.SwordCorePowerText->text, "CORE POWER : 2");
    // Longsword 7 was the last one missing, so the counter is now full.
    EXPECT_EQ(s.unlockSwordCounterLbl->text, std::to_string(longswordCount()) + " / " + std::to_string(longswordCount()));
}

TEST_F(ShopPurchaseTest, ANewKnifeShowsItsPictureAndCountsAsOwnedAfterOk) {
    ownAllBut({21}, {});
    GameManager::SetCoin(250);
    reachShop();
    ASSERT_TRUE(buy());
    KnifeShop& s = shop();
    EXPECT_TRUE(isShown(kResult + "/NewKnifeMsg"));
    EXPECT_TRUE(isShown(kResult + "/KnifeRoot"));
    EXPECT_FALSE(isShown(kResult + "/ResultSwordTextRoot"));
    // The pictures are compared by their draw callback id, which ties the result to the sprite at
    // index 21.
    EXPECT_EQ(s.ResultKnifeImage->drawCallbackId, s.KnifeSprites[21].drawCallbackId);
    // Knife 21 is drawn but not confirmed, so the counter is still one short.
    EXPECT_EQ(s.unlockKnifeCounterLbl->text, std::to_string(knifeCount() - 1) + " / " + std::to_string(knifeCount()));
    step(181);
    ASSERT_TRUE(click(kResult + "/OkButton"));
    EXPECT_EQ(s.unlockKnifeCounterLbl->text, std::to_string(knifeCount()) + " / " + std::to_string(knifeCount()));
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 21);
    EXPECT_EQ(knifeList().currentPage(), 1) << "the new knife's page is shown";
}

}  // namespace
