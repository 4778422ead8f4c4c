// The equipped weapons everywhere in the game scene: the hand skin and the thrown knife follow the
// equipped knife from the next run on, the boss longsword the equipped longsword, and a stored
// index past the catalogue shows its last entry.
#include <gtest/gtest.h>

#include <cmath>

#include "content/knife_templates.h"
#include "gameplay/boss_fixture.h"
#include "gameplay/knife.h"
#include "platform/render/render_components.h"
#include "shop_fixture.h"

namespace {

using shop_test::kPanel;
using shop_test::ShopFixture;

/// A number that tells knife looks apart: their shapes' outlines, places and colours.
double lookSignature(const engine::GameObject& knife) {
    std::vector<engine::ShapeRenderer*> renderers;
    knife.getComponentsInChildren(renderers);
    double sum = 0;
    int n = 0;
    for (const engine::ShapeRenderer* r : renderers)
        for (const engine::Shape& s : r->shapes) {
            // Counts shapes from 1 and weights their numbers by position, so the same shapes in
            // another order give another sum. A point (1, 2) adds 1.3 + 5.4 = 6.7 in the first
            // shape and 1.3 + 10.8 = 12.1 in the second.
            ++n;
            for (const engine::Vec2& p : s.points) sum += p.x * 1.3 + p.y * 2.7 * n;
            sum += (s.centre.x + s.centre.y * 3 + s.radius * 5 + s.size.x * 7) * n;
            sum += (s.fill.color.r * 11 + s.fill.color.g * 13 + s.fill.color.b * 17) * n;
        }
    return sum;
}

double templateSignature(int knifeIndex) {
    // Builds a real knife from the template just to measure it, then destroys it at once so that
    // it does not linger in the scene under test.
    engine::GameObject& copy = content::knifeTemplate(knifeIndex)(nullptr);
    const double signature = lookSignature(copy);
    engine::destroyImmediate(&copy);
    return signature;
}

class EquippedWeaponTest : public ShopFixture {
protected:
    // Looks the controller up on each call, so it reads the current hand even after a run has been
    // restarted.
    std::string handSkin() { return controller().HandSkeletonAnimation->skeleton()->skin().name; }
};

TEST_F(EquippedWeaponTest, KnivesLookDifferentSoTheSignatureTellsThemApart) {
    std::set<double> signatures;
    // Equal signatures merge in the set, so the sizes match only if every knife differs. The other
    // tests rely on this: with a collision, a matching signature would not identify the knife.
    for (int i = 0; i < knifeCount(); ++i) signatures.insert(templateSignature(i));
    EXPECT_EQ(int(signatures.size()), knifeCount());
}

TEST_F(EquippedWeaponTest, TheRunAfterEquippingKnifeSevenThrowsKnifeSeven) {
    GameManager::SetKnifeUnlocked(7, true);
    reachShop();
    // Read before the click, to show that equipping changes the stored selection at once but
    // leaves the hand alone until the restart below.
    const std::string skinBefore = handSkin();
    ASSERT_TRUE(click(knifePath(7)));
    ASSERT_EQ(GameManager::SelectedKnifeIndex(), 7);
    EXPECT_EQ(handSkin(), skinBefore) << "the hand takes the skin when a run starts";
    ASSERT_TRUE(click(kPanel + "/CloseButton"));
    ASSERT_TRUE(click("Canvas/ResultView/RestartButton"));
    step();
    ASSERT_GE(runUntilThrowable(), 0);
    EXPECT_EQ(handSkin(), art::knifeSkinNames()[7]);
    Knife* readied = controller().currentKnife.get();
    ASSERT_NE(readied, nullptr);
    EXPECT_DOUBLE_EQ(lookSignature(readied->gameObject()), templateSignature(7));
    // Rules out a false match: had the game fallen back to the first knife, the check above would
    // have failed.
    EXPECT_NE(templateSignature(7), templateSignature(0));
    screenshot("knife7_in_hand");
    // Keeps hold of this knife before the tap, so the checks below follow the thrown one whatever
    // currentKnife refers to by then. The reference also tells whether the knife still exists five
    // frames later.
    const engine::Ref<Knife> thrown = readied;
    tap();
    step(5);
    ASSERT_TRUE(thrown);
    EXPECT_GT(thrown->transform().position().y, content::kKnifeSpawnPoint.y + 0.5f) << "in flight";
    screenshot("knife7_in_flight");
}

// The name becomes part of the test's name, so it may contain only letters and digits.
struct StoredIndexCase {
    const char* name;
    int storedKnife;
    int expectedKnife;
};

class StoredKnifeIndex : public EquippedWeaponTest, public ::testing::WithParamInterface<StoredIndexCase> {};

TEST_P(StoredKnifeIndex, PastTheCatalogueShowsTheLastKnifeAndNeverReadsPastIt) {
    // Stored before the shop is reached, so the scene starts with this index as if it came from an
    // earlier session.
    GameManager::SetSelectedKnifeIndex(GetParam().storedKnife);
    reachShop();
    const int expected = GetParam().expectedKnife;
    EXPECT_EQ(handSkin(), art::knifeSkinNames()[size_t(expected)]);
    EXPECT_TRUE(knifeEntry(expected).selected());
    // A page holds 16 knives: index 5 is on page 0 and index 23 on page 1, so the list has to open
    // on the equipped knife's page.
    EXPECT_EQ(knifeList().currentPage(), expected / 16);
    // The prefab is called below to build a knife, so it has to be set first.
    ASSERT_TRUE(GameManager::selectedKnifePrefab);
    engine::GameObject& copy = GameManager::selectedKnifePrefab(nullptr);
    EXPECT_DOUBLE_EQ(lookSignature(copy), templateSignature(expected));
    engine::destroyImmediate(&copy);
}

// The last knife has index 23. The values cover one inside the range, the last one, the first one
// past it and one far beyond; the latter two must show knife 23.
INSTANTIATE_TEST_SUITE_P(Cases, StoredKnifeIndex,
                         ::testing::Values(StoredIndexCase{"InRange", 5, 5}, StoredIndexCase{"LastOne", 23, 23},
                                           StoredIndexCase{"PastTheEnd", 24, 23}, StoredIndexCase{"FarPast", 999, 23}),
                         [](const auto& info) { return std::string(info.param.name); });

class EquippedLongswordTest : public boss_test::BossFixture {};

TEST_F(EquippedLongswordTest, ALongswordIndexPastTheTableShowsTheLastSkin) {
    // With ten skins, 3 and 9 are valid, while 10 is the first index past the end and 500 far past
    // it; both of those must show skin 9.
    for (const int stored : {3, 9, 10, 500}) {
        GameManager::SetSelectedMeleeWeaponIndex(stored);
        startAtStage(5);
        knockOffAllMarbles();
        GamePlayManager& c = controller();
        // Fixes the table size that the 9 below depends on: it keeps the lookup in range and makes
        // index 9 the last entry.
        ASSERT_EQ(c.LongSwordSkinNames.size(), 10u);
        EXPECT_EQ(c.LongSwordSkeletonAnimation->skeleton()->skin().name, c.LongSwordSkinNames[size_t(std::min(stored, 9))])
            << "stored " << stored;
    }
}

}  // namespace
