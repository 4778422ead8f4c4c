// The redraw after a rewarded video never hands back the weapon just shown, whichever weapons are
// left locked: longswords only, longswords and knives, or a single one.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/game_manager.h"
#include "frontend/knife_shop.h"
#include "platform/core/log.h"
#include "shop_fixture.h"

namespace {

using shop_test::kPanel;
using shop_test::ShopFixture;

// Sets up a stock with only the named weapons locked, buys one draw in the shop, then asks for a
// redraw and checks that the weapon differs. A case gives the locked indices; lockOnly writes them
// to GameManager before the shop opens, and lockedEntries turns them into the shop's own items
// afterwards. With two or more locked, GetRandomWeapon is then sampled with each of them as the
// one on show.
struct LockedStockCase {
    const char* name;
    std::vector<int> lockedKnives, lockedSwords;  // knife 0 and longsword 0 are owned from the start
};
// GoogleTest finds this by its name and prints the case name in failure messages.
void PrintTo(const LockedStockCase& c, std::ostream* out) { *out << c.name; }

class ShopRedrawStock : public ShopFixture, public testing::WithParamInterface<LockedStockCase> {
protected:
    // Writes both the locked and the owned state, so nothing depends on earlier progress. Knife 0
    // is skipped, while longsword 0 is set to level 1 like any other owned one.
    void lockOnly(const LockedStockCase& c) {
        const auto has = [](const std::vector<int>& list, int i) { return std::find(list.begin(), list.end(), i) != list.end(); };
        for (int i = 1; i < knifeCount(); ++i) GameManager::SetKnifeUnlocked(i, !has(c.lockedKnives, i));
        for (int j = 0; j < longswordCount(); ++j) GameManager::SetMeleeLevel(j, has(c.lockedSwords, j) ? 0 : 1);
    }
    // Needs the shop open, since the pointers come from its item lists.
    std::vector<ShopItem*> lockedEntries(const LockedStockCase& c) {
        std::vector<ShopItem*> out;
        for (int i : c.lockedKnives) out.push_back(&knifeEntry(i));
        for (int j : c.lockedSwords) out.push_back(&swordEntry(j));
        return out;
    }
};

TEST_P(ShopRedrawStock, NeverReturnsTheWeaponJustShown) {
    const LockedStockCase& c = GetParam();
    lockOnly(c);
    GameManager::SetCoin(250);
    reachShop();
    ASSERT_TRUE(click(kPanel + "/BuyButton"));
    step(181);
    ShopItem* first = shop().UserRandomSelectItem.get();
    ASSERT_NE(first, nullptr);
    const std::vector<ShopItem*> locked = lockedEntries(c);
    shop().GetRandomWeaponOneMore();  // what the rewarded video grants when watched
    if (locked.size() == 1) {
        EXPECT_EQ(shop().UserRandomSelectItem.get(), first) << "nothing else to draw: the result stays";
        EXPECT_TRUE(engine::DebugLog::contains("GetRandomWeapon is null"));
        return;
    }
    EXPECT_NE(shop().UserRandomSelectItem.get(), first);

    // Whichever locked weapon is on show, the draws that may replace it are every other locked one.
    for (ShopItem* shown : locked) {
        std::vector<ShopItem*> seen;
        // The largest case leaves two candidates, so if they are equally likely, 120 draws miss
        // one with a chance of about 2 in 2^120.
        for (int draw = 0; draw < 120; ++draw) {
            ShopItem* item = shop().GetRandomWeapon(shown);
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item, shown) << (shown->IsMelee() ? "longsword " : "knife ") << shown->index << " came back";
            ASSERT_NE(std::find(locked.begin(), locked.end(), item), locked.end()) << "an owned weapon was drawn";
            if (std::find(seen.begin(), seen.end(), item) == seen.end()) seen.push_back(item);
        }
        // The checks above let only other locked weapons into seen, without repeats, so the count
        // alone proves full coverage: three locked must give 2.
        EXPECT_EQ(seen.size(), locked.size() - 1) << "every other locked weapon may come up";
    }
}

// OneLongsword is the case that takes the early return.
INSTANTIATE_TEST_SUITE_P(
    LockedStock, ShopRedrawStock,
    testing::Values(LockedStockCase{"TwoLongswords", {}, {1, 2}}, LockedStockCase{"ThreeLongswords", {}, {2, 5, 7}},
                    LockedStockCase{"LongswordsAndAKnife", {3}, {1, 4}}, LockedStockCase{"KnivesOnly", {2, 6}, {}},
                    LockedStockCase{"OneLongsword", {}, {4}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
