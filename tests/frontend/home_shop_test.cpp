// The weapon shop on the home screen: opened by its SHOP button, the home character follows what
// is equipped, and the two scenes' shops each build their own entries.
#include <gtest/gtest.h>

#include "content/art/art.h"
#include "content/game_scene.h"
#include "foundation/game_manager.h"
#include "front_end_fixture.h"
#include "frontend/knife_shop.h"
#include "frontend/main_menu.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"

namespace {

using front_test::FrontEndFixture;

// Opens the shop over the running home scene, clicks its entries and compares the skins on the
// home character with the catalogue's skin lists. What the player owns, has equipped or can spend
// is set through GameManager before the shop opens. The main path is a click on an entry, a new
// selected index in GameManager, and a refresh of the character within the same click. One test
// then moves to the game scene, where the shop must do the same with no MainMenu to refresh.
const std::string kPanel = "Canvas/KnifeShop/Panel";
// Containers hold 16 entries and count from 1, while an entry is named by its overall index: 7 is
// KnifeContainer1/7 and 16 is KnifeContainer2/16.
std::string knifePath(int index) {
    return kPanel + "/KnifeContent/KnifeSnap/Content/KnifeContainer" + std::to_string(index / 16 + 1) + "/" +
           std::to_string(index);
}

class HomeShop : public FrontEndFixture {
protected:
    void openShop() {
        openHome();
        ASSERT_TRUE(click("Canvas/ShopButton"));
        ASSERT_TRUE(isShown(kPanel));
    }
    /// Writes a screenshot to $RINGBLADE_SHOTS/name.png when that variable is set.
    static void screenshot(const std::string& name) {
        const char* dir = std::getenv("RINGBLADE_SHOTS");
        if (!dir) return;
        auto& render = engine::Engine::current().system<engine::RenderSystem>();
        render.attachTarget(engine::RenderTarget::createSoftwareTarget(540, 960));
        // EXPECT rather than ASSERT, so a failed capture still reaches detachTarget().
        EXPECT_TRUE(render.captureScreenshot(std::string(dir) + "/" + name + ".png"));
        render.detachTarget();
    }
    // Reads through MainMenu::instance, so it works only while the home scene is loaded.
    std::string daggerSkin() { return MainMenu::instance->NinjaDaggerGraphic->skeleton()->skin().name; }
    std::string swordSkin() { return MainMenu::instance->NinjaSwordGraphic->skeleton()->skin().name; }
};

TEST_F(HomeShop, EquippingKnifeSevenPutsItInTheHomeCharactersHandAtOnce) {
    // Unlocked first, because a click on a locked entry only previews it.
    GameManager::SetKnifeUnlocked(7, true);
    openShop();
    EXPECT_EQ(daggerSkin(), art::knifeSkinNames()[0]);
    ASSERT_TRUE(click(knifePath(7)));
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 7);
    EXPECT_EQ(daggerSkin(), art::knifeSkinNames()[7]) << "the shop refreshes the home character";
    screenshot("home_shop");
    ASSERT_TRUE(click(kPanel + "/CloseButton"));
    EXPECT_FALSE(isShown(kPanel));
    EXPECT_TRUE(isShown("Canvas/PlayButton"));
    EXPECT_EQ(daggerSkin(), art::knifeSkinNames()[7]);
    step(10);
    screenshot("home_with_knife7");
}

TEST_F(HomeShop, ALockedKnifePreviewedLeavesTheHomeCharacterAsItWas) {
    openShop();
    ASSERT_TRUE(click(knifePath(12)));
    EXPECT_EQ(daggerSkin(), art::knifeSkinNames()[0]);
}

TEST_F(HomeShop, ABoughtLongswordIsHeldByTheHomeCharacter) {
    for (int i = 1; i < art::knifeCount(); ++i) GameManager::SetKnifeUnlocked(i, true);
    // With all the knives unlocked too, longsword 4 is the only item left at level 0, so the
    // purchase has one possible outcome.
    for (int j = 1; j < art::longswordCount(); ++j) GameManager::SetMeleeLevel(j, j == 4 ? 0 : 1);
    GameManager::SetCoin(250);
    openShop();
    ASSERT_TRUE(click(kPanel + "/BuyButton"));
    // 181 frames are one more than three seconds, after which the result's OK button must be there
    // to click.
    step(181);
    ASSERT_TRUE(click(kPanel + "/Result/OkButton"));
    EXPECT_EQ(GameManager::SelectedMeleeWeaponIndex(), 4);
    EXPECT_EQ(swordSkin(), art::longswordSkinNames()[4]);
    EXPECT_EQ(GameManager::Coin(), 0);
}

TEST_F(HomeShop, TheGameScenesShopBuildsItsOwnEntriesAndRefreshesNoHomeScreen) {
    GameManager::SetKnifeUnlocked(3, true);
    openShop();
    const engine::Ref<KnifeShop> homeShop = KnifeShop::instance;
    load(content::kGameSceneName);
    step();
    EXPECT_FALSE(MainMenu::instance) << "the home screen is gone with its scene";
    KnifeShop* gameShop = KnifeShop::instance.get();
    ASSERT_NE(gameShop, nullptr);
    // The Ref taken in the home scene reads as empty once its shop is destroyed, even though
    // KnifeShop::instance now holds another shop.
    EXPECT_FALSE(homeShop);
    // Entries are built when the shop is first shown, not when its scene loads.
    EXPECT_FALSE(gameShop->entriesBuilt());
    gameShop->ShowShop();
    EXPECT_EQ(int(gameShop->shopItems.size()), art::knifeCount());
    ASSERT_TRUE(click(knifePath(3)));  // equips, refreshes: no home screen to reach
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 3);
    ASSERT_TRUE(click(kPanel + "/CloseButton"));
    EXPECT_FALSE(isShown(kPanel));
    // Home again: the character holds the knife equipped in the game scene.
    load(content::kHomeSceneName);
    step();
    ASSERT_NE(MainMenu::instance.get(), nullptr);
    EXPECT_EQ(daggerSkin(), art::knifeSkinNames()[3]);
}

TEST_F(HomeShop, AStoredIndexPastTheCatalogueShowsTheLastWeaponsOnTheHomeCharacter) {
    GameManager::SetSelectedKnifeIndex(77);
    GameManager::SetSelectedMeleeWeaponIndex(12);
    openShop();
    EXPECT_EQ(daggerSkin(), art::knifeSkinNames().back());
    EXPECT_EQ(swordSkin(), art::longswordSkinNames().back());
    // The shop has to limit the index as the character does, or it would mark no entry while a
    // weapon is in hand.
    EXPECT_TRUE(KnifeShop::instance->shopItems.back()->selected());
    EXPECT_TRUE(KnifeShop::instance->shopMeleeItems.back()->selected());
}

}  // namespace
