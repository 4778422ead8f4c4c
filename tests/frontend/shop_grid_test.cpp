// The shop's paged grids and tabs in the game scene: pages and their names, page buttons, drags,
// the tabs and what opening the shop selects.
#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "foundation/game_manager.h"
#include "frontend/knife_shop.h"
#include "platform/audio/audio.h"
#include "shop_fixture.h"

namespace {

using shop_test::kKnifeGrid;
using shop_test::kPanel;
using shop_test::kSwordGrid;
using shop_test::ShopFixture;

// Opens the shop through the result screen and works its grids by clicks and drags, then compares
// the current page, the button colours, the selected entries and the visible tab. Weapon state is
// stored before the shop is opened, because opening reads it to choose page and selection. Entries
// are built on the first opening and kept for the scene, so a test that changes the number of
// weapons must do so before that. Page moves glide over several frames, and tests let them settle
// before reading the result.
class ShopGridTest : public ShopFixture {
protected:
    /// Colours of the knife list's page buttons: true where gold (the current page).
    std::vector<bool> goldKnifeButtons() {
        std::vector<bool> gold;
        // Compares for the exact colour. A missing image counts as not gold, so the result still
        // has one value per button and a gap shows up in the comparison.
        for (const auto& image : shop().KnifeButtonImages) gold.push_back(image && image->color == shop().SelectedContainerButtonColor);
        return gold;
    }
    // A running total, not the sounds of the last click, so callers take a value first and compare
    // differences. Without a sound manager or a button clip it is 0.
    int buttonSounds() {
        const SoundManager* sounds = SoundManager::instance;
        return sounds && sounds->btnSfx ? engine().system<engine::AudioMixer>().startedCount(sounds->btnSfx->name) : 0;
    }
};

TEST_F(ShopGridTest, EveryWeaponHasAnEntryWithItsOwnIconOnTheRightPage) {
    reachShop();
    KnifeShop& s = shop();
    ASSERT_EQ(int(s.shopItems.size()), knifeCount());
    ASSERT_EQ(int(s.shopMeleeItems.size()), longswordCount());
    // The counts are pinned because the page numbers below depend on them: 24 knives at 16 to a
    // page need two pages, 10 longswords at 12 need one.
    EXPECT_EQ(knifeCount(), 24);
    EXPECT_EQ(longswordCount(), 10);
    std::set<int> icons;
    for (int i = 0; i < knifeCount(); ++i) {
        EXPECT_NE(find(knifePath(i)), nullptr) << "knife " << i << " is not at " << knifePath(i);
        icons.insert(knifeEntry(i).knifeImage->drawCallbackId);
    }
    for (int j = 0; j < longswordCount(); ++j) {
        EXPECT_NE(find(swordPath(j)), nullptr) << swordPath(j);
        icons.insert(swordEntry(j).knifeImage->drawCallbackId);
    }
    // The set drops duplicates, so 24 + 10 weapons must leave 34 ids. A single icon with id 0
    // would still pass as unique, which is why 0 is ruled out separately.
    EXPECT_EQ(int(icons.size()), knifeCount() + longswordCount()) << "each weapon its own icon";
    EXPECT_EQ(icons.count(0), 0u);
    EXPECT_NE(find(kKnifeGrid + "/Content/KnifeContainer1/15"), nullptr);
    EXPECT_NE(find(kKnifeGrid + "/Content/KnifeContainer2/16"), nullptr) << "knife 16 opens the second page";
    EXPECT_EQ(s.KnifeContainers.size(), 2u);
    EXPECT_EQ(s.LongswordContainers.size(), 1u) << "ten longswords fit one page of twelve";
    EXPECT_EQ(s.KnifeButtonImages.size(), 2u);
    EXPECT_EQ(knifeList().pageCount(), 2);
}

TEST_F(ShopGridTest, TwelveLongswordsToAPageSoTheThirteenthOpensTheSecond) {
    // Stops short of opening the shop, so that the sprite list can be lengthened before the
    // entries are made from it.
    reachResultScreen();
    KnifeShop& s = shop();
    while (int(s.LongswordSprites.size()) < 13) s.LongswordSprites.push_back(s.LongswordSprites.back());
    openShop();
    EXPECT_EQ(s.LongswordContainers.size(), 2u);
    // Indices start at 0, so entry 11 is the twelfth and the last on page one: 11 / 12 + 1 is 1,
    // while 12 / 12 + 1 is 2.
    EXPECT_NE(find(kSwordGrid + "/Content/SwordContainer1/11"), nullptr);
    EXPECT_NE(find(kSwordGrid + "/Content/SwordContainer2/12"), nullptr) << "longsword 12 is on the second page";
}

// Knife 20 lies on the second page, as 20 / 16 is 1, and the list counts its pages from 0. It is
// unlocked and equipped before the shop opens.
TEST_F(ShopGridTest, TheShopOpensOnThePageOfTheEquippedKnife) {
    GameManager::SetKnifeUnlocked(20, true);
    GameManager::SetSelectedKnifeIndex(20);
    reachShop();
    EXPECT_EQ(knifeList().currentPage(), 1);
    // The position is exactly on the page with no settling beforehand, so the shop opens there and
    // does not glide over from the first page.
    EXPECT_FLOAT_EQ(knifeList().position(), 1);
    EXPECT_EQ(goldKnifeButtons(), (std::vector<bool>{false, true}));
    EXPECT_TRUE(knifeEntry(20).selected());
}

struct GridDrag {
    const char* name;
    float dxUnits;   // negative: towards the next page
    double seconds;
    int expectedPage;
};

class ShopGridDrag : public ShopGridTest, public ::testing::WithParamInterface<GridDrag> {};

// Distance and speed both count. The finger starts on an entry, so the test also shows that a drag
// leaves the selection alone: knife 5 is not picked and knife 0 stays.
TEST_P(ShopGridDrag, MovesPagesAndThePageButtonsFollow) {
    reachShop();
    ASSERT_EQ(knifeList().currentPage(), 0);
    const float pageWidth = knifeList().pageWidth();
    ASSERT_GT(pageWidth, 800);
    // Starting on a knife entry: the press becomes a drag, the entry is not tapped.
    const engine::Vec2 from = centreOf(knifePath(5));
    drag(from, {GetParam().dxUnits, 0}, GetParam().seconds);
    // After the release the list may still be gliding to its page; the current page and the gold
    // button are read once it has come to rest.
    settleLists();
    EXPECT_EQ(knifeList().currentPage(), GetParam().expectedPage);
    EXPECT_EQ(goldKnifeButtons(), (std::vector<bool>{GetParam().expectedPage == 0, GetParam().expectedPage == 1}));
    EXPECT_FALSE(knifeEntry(5).selected()) << "a drag is no tap";
    EXPECT_TRUE(knifeEntry(0).selected());
}

// The two drags of -160 differ only in time: 0.1 s makes 6 moves of about 27 each, 1.0 s makes 60
// of about 2.7. The quick one turns the page, the slow one falls back. The last case flicks the
// other way on page 0, where there is no page to reach.
INSTANTIATE_TEST_SUITE_P(Cases, ShopGridDrag,
                         ::testing::Values(GridDrag{"MoreThanHalfAPage", -520, 0.8, 1},
                                           GridDrag{"ShortQuickFlick", -160, 0.1, 1},
                                           GridDrag{"SmallSlowDragSnapsBack", -160, 1.0, 0},
                                           GridDrag{"FlickTowardsNothing", 160, 0.1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopGridTest, APageButtonGlidesToItsPageAndTurnsGold) {
    reachShop();
    EXPECT_EQ(goldKnifeButtons(), (std::vector<bool>{true, false}));
    ASSERT_TRUE(click(kPanel + "/KnifeContent/KnifePages/PageButton2"));
    // Checked straight after the click: the button starts a glide and does not jump to the page.
    EXPECT_TRUE(knifeList().isGliding());
    settleLists();
    EXPECT_EQ(knifeList().currentPage(), 1);
    EXPECT_EQ(goldKnifeButtons(), (std::vector<bool>{false, true}));
    ASSERT_TRUE(click(knifePath(17)));  // the second page's entries take taps now
    EXPECT_TRUE(knifeEntry(17).selected());
    ASSERT_TRUE(click(kPanel + "/KnifeContent/KnifePages/PageButton1"));
    settleLists();
    EXPECT_EQ(goldKnifeButtons(), (std::vector<bool>{true, false}));
}

TEST_F(ShopGridTest, TabsSwitchTheGridsAndSoundOnlyForANewTab) {
    reachShop();
    EXPECT_TRUE(isShown(kPanel + "/KnifeContent"));
    EXPECT_FALSE(isShown(kPanel + "/SwordContent"));
    // Reaching the shop involves clicks of its own, so sounds are counted from here on.
    const int before = buttonSounds();
    ASSERT_TRUE(click(kPanel + "/SwordTab"));
    EXPECT_TRUE(isShown(kPanel + "/SwordContent"));
    EXPECT_FALSE(isShown(kPanel + "/KnifeContent"));
    EXPECT_EQ(shop().ClickedTabIndex, 1);
    EXPECT_EQ(buttonSounds(), before + 1);
    ASSERT_TRUE(click(kPanel + "/SwordTab"));  // already on
    EXPECT_EQ(buttonSounds(), before + 1);
    ASSERT_TRUE(click(kPanel + "/DaggerTab"));
    EXPECT_TRUE(isShown(kPanel + "/KnifeContent"));
    EXPECT_EQ(shop().ClickedTabIndex, 0);
    EXPECT_EQ(buttonSounds(), before + 2);
    shop().CloseShop();
    // The knife tab was the last one chosen, so index 1 would count as a new tab and sound in an
    // open shop. The silence is therefore due to the shop being closed.
    shop().PlayToggleBtnSound(1);  // a closed shop plays nothing
    EXPECT_EQ(buttonSounds(), before + 2);
}

TEST_F(ShopGridTest, OpeningSelectsTheKnifeTabAndTheEquippedWeaponsAfterAPreviewOnTheSwordTab) {
    GameManager::SetMeleeLevel(2, 1);
    GameManager::SetSelectedMeleeWeaponIndex(2);
    reachShop();
    ASSERT_TRUE(click(kPanel + "/SwordTab"));
    step();  // the grid lays its entries out once shown
    ASSERT_TRUE(click(swordPath(6)));  // locked: previewed only
    EXPECT_TRUE(swordEntry(6).selected());
    EXPECT_FALSE(swordEntry(2).selected());
    EXPECT_TRUE(isShown(kPanel + "/SwordContent/Preview/Locked"));
    // Closes with the sword tab and the previewed longsword still chosen, the state that the next
    // opening has to discard.
    ASSERT_TRUE(click(kPanel + "/CloseButton"));
    EXPECT_FALSE(isShown(kPanel));
    EXPECT_FALSE(isShown("Canvas/KnifeShop/Backdrop"));
    openShop();
    EXPECT_TRUE(shop().DaggerTab->isOn());
    EXPECT_FALSE(shop().SwordTab->isOn());
    EXPECT_FALSE(isShown(kPanel + "/SwordContent"));
    EXPECT_EQ(shop().ClickedTabIndex, 0);
    EXPECT_TRUE(swordEntry(2).selected()) << "the equipped longsword again";
    EXPECT_FALSE(swordEntry(6).selected());
    // The preview changed only what is marked in the grid; the stored choice was 2 throughout,
    // which is where the reopened shop gets it from.
    EXPECT_EQ(GameManager::SelectedMeleeWeaponIndex(), 2);
    EXPECT_TRUE(knifeEntry(0).selected());
    // Longsword 2 was stored at level 1, so the text shows that the stats follow the equipped
    // weapon again and not the locked one previewed.
    EXPECT_EQ(shop().SwordLevelText->text, "LEVEL : 1");
}

TEST_F(ShopGridTest, ClosingTheShopGivesTheResultScreenBack) {
    reachShop();
    ASSERT_TRUE(click(kPanel + "/CloseButton"));
    EXPECT_FALSE(isShown(kPanel));
    EXPECT_TRUE(isShown("Canvas/ResultView"));
    ASSERT_TRUE(click("Canvas/ResultView/ShopButton"));
    EXPECT_TRUE(isShown(kPanel)) << "and the shop opens again";
    // Building the entries again on the second opening would append to the list and give 48 in
    // place of 24.
    EXPECT_EQ(int(shop().shopItems.size()), knifeCount()) << "its entries are built once per scene";
}

}  // namespace
