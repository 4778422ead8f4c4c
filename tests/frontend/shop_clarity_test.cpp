// What the shop says at a glance: the equipped weapon keeps its own badge while another is
// previewed, a locked longsword previews its level-1 figures, and a draw's price shows as pending
// beside the balance until OK counts it off.
#include "frontend/general_function.h"
#include "shop_fixture.h"

namespace {

using namespace shop_test;

// Opens the weapon shop through the real result screen, clicks entries and buttons by scene path,
// and compares what is on show with what GameManager stores. Badge, frame and pending price are
// read from scene objects, the balance from the GeneralFunction label. The coins a draw needs are
// set before reachShop, so the shop opens with them.
class ShopClarity : public ShopFixture {
protected:
    bool equippedBadgeShown(const std::string& entry) { return isShown(entry + "/Equipped"); }
    bool previewFrameShown(const std::string& entry) { return isShown(entry + "/Selected"); }
    const std::string kPending = "CoinCounter/PendingPrice";
    // Looked up afresh on each call, with the path starting at GeneralFunction's own object rather
    // than at the scene root.
    engine::GameObject* pending() { return GeneralFunction::instance->gameObject().findPath(kPending); }
    std::string balanceText() { return GeneralFunction::instance->appleLbl->text; }
};

TEST_F(ShopClarity, PreviewingALockedKnifeLeavesTheEquippedBadgeWhereItIs) {
    reachShop();
    step();
    EXPECT_TRUE(equippedBadgeShown(knifePath(0)));
    EXPECT_TRUE(previewFrameShown(knifePath(0)));
    ASSERT_TRUE(click(knifePath(5)));  // locked: previewed only
    EXPECT_TRUE(previewFrameShown(knifePath(5)));
    EXPECT_FALSE(previewFrameShown(knifePath(0)));
    EXPECT_TRUE(equippedBadgeShown(knifePath(0))) << "the equipped knife keeps its badge";
    EXPECT_FALSE(equippedBadgeShown(knifePath(5)));
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 0);
}

TEST_F(ShopClarity, ALockedLongswordPreviewsItsLevelOneFigures) {
    reachShop();
    ASSERT_TRUE(click(kPanel + "/SwordTab"));
    // Level 0 is the locked state, so the level 1 expected below cannot be the stored level.
    ASSERT_EQ(GameManager::MeleeLevel(3), 0);
    ASSERT_TRUE(click(swordPath(3)));
    KnifeShop& s = shop();
    EXPECT_EQ(s.SwordLevelText->text, "LEVEL : 1");
    EXPECT_EQ(s.SwordPowerText->text, "POWER : 1");
    EXPECT_EQ(s.SwordCorePowerText->text, "CORE POWER : 2");
    EXPECT_TRUE(equippedBadgeShown(swordPath(0)));
    EXPECT_FALSE(equippedBadgeShown(swordPath(3)));
}

TEST_F(ShopClarity, TheDrawnPriceIsPendingUntilOkThenTheBalanceCountsDown) {
    GameManager::SetCoin(1000);
    reachShop();
    ASSERT_TRUE(click(kPanel + "/BuyButton"));
    step();
    ASSERT_NE(pending(), nullptr);
    EXPECT_TRUE(pending()->activeInHierarchy());
    EXPECT_EQ(pending()->getComponent<engine::Text>()->text, "-250");
    EXPECT_EQ(balanceText(), "1000") << "nothing is taken before OK";
    step(181);
    ASSERT_TRUE(click(kResult + "/OkButton"));
    // The stored coins drop by the full 250 at once; only the label takes time to follow.
    EXPECT_EQ(GameManager::Coin(), 750);
    step(12);
    const int midway = std::stoi(balanceText());
    EXPECT_GT(midway, 750);
    EXPECT_LT(midway, 1000);
    // Both labels must move in step: with the balance reading 900, the pending price has to read
    // -150.
    EXPECT_EQ(pending()->getComponent<engine::Text>()->text, "-" + std::to_string(midway - 750));
    step(40);
    EXPECT_EQ(balanceText(), "750");
    EXPECT_FALSE(pending()->activeInHierarchy());
}

}  // namespace
