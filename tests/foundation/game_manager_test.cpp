/*
 * Checks that GameManager keeps player values in Preferences under fixed keys and run values, such
 * as stage and score, in memory only. FreshStore gives the tests a new engine with an empty store,
 * so one test's writes don't reach the next. A setter stores first and then calls the refresh
 * registered for its label owner, if that owner still exists, with the value read back. Tables of
 * function pointers run the same checks over several settings, and the last tests derive the
 * screen size from the main camera.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/game_manager.h"
#include "fresh_store.h"
#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/store/preferences.h"

using engine::Preferences;

namespace {
using GameManagerStore = FreshStore;

TEST_F(GameManagerStore, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(GameManager::Coin(), 0);
    EXPECT_EQ(GameManager::HighStage(), 0);
    EXPECT_EQ(GameManager::HighScore(), 0);
    EXPECT_EQ(GameManager::SelectedKnifeIndex(), 0);
    EXPECT_EQ(GameManager::SelectedMeleeWeaponIndex(), 0);
    EXPECT_TRUE(GameManager::Sound());
    EXPECT_TRUE(GameManager::Vibration());
    EXPECT_FALSE(GameManager::AgreementConfirm());
    EXPECT_TRUE(GameManager::IsKnifeUnlocked(0));
    EXPECT_FALSE(GameManager::IsKnifeUnlocked(1));
    // Reading never writes, except the gift timer's first read.
    EXPECT_TRUE(Preferences::store().all().empty());
}

TEST_F(GameManagerStore, RunStateStartsAtZero) {
    EXPECT_FALSE(GameManager::isGameOver);
    EXPECT_FALSE(GameManager::selectedKnifePrefab);
    EXPECT_EQ(GameManager::Stage(), 0);
    EXPECT_EQ(GameManager::score(), 0);
    EXPECT_EQ(GameManager::GameOverCount(), 0);
}

// One stored state of a switch and what its getter must report. An empty optional means that the
// key is absent, which differs from a stored 0: sound and vibration are on when absent, the
// agreement is not.
struct FlagCase {
    const char* key;
    bool (*read)();
    std::optional<int> stored;
    bool expected;
};

TEST_F(GameManagerStore, SwitchesAreOnOnlyForAStoredOne) {
    const FlagCase cases[] = {
        {"GameSound", GameManager::Sound, std::nullopt, true},
        {"GameSound", GameManager::Sound, 1, true},
        {"GameSound", GameManager::Sound, 0, false},
        {"GameSound", GameManager::Sound, 2, false},
        {"GameSound", GameManager::Sound, -1, false},
        {"GameVibration", GameManager::Vibration, std::nullopt, true},
        {"GameVibration", GameManager::Vibration, 0, false},
        {"GameVibration", GameManager::Vibration, 2, false},
        {"AgreementConfirm", GameManager::AgreementConfirm, std::nullopt, false},
        {"AgreementConfirm", GameManager::AgreementConfirm, 1, true},
        {"AgreementConfirm", GameManager::AgreementConfirm, 2, false},
    };
    for (const FlagCase& c : cases) {
        // Rows share keys, so the value left by the previous row is removed first; without this an
        // absent case would read stale data.
        Preferences::DeleteKey(c.key);
        if (c.stored) Preferences::SetInt(c.key, *c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " stored " << (c.stored ? std::to_string(*c.stored) : "nothing");
    }
}

TEST_F(GameManagerStore, SwitchesStoreOneOrZero) {
    GameManager::SetSound(false);
    GameManager::SetVibration(true);
    GameManager::SetAgreementConfirm(true);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Preferences::GetInt("GameSound", -1), 0);
    EXPECT_EQ(Preferences::GetInt("GameVibration", -1), 1);
    EXPECT_EQ(Preferences::GetInt("AgreementConfirm", -1), 1);
    GameManager::SetSound(true);
    GameManager::SetAgreementConfirm(false);
    EXPECT_EQ(Preferences::GetInt("GameSound", -1), 1);
    EXPECT_EQ(Preferences::GetInt("AgreementConfirm", -1), 0);
}

// Negative and oversized values come back exactly as given, so callers must do their own range
// checks before they use an index or spend a balance.
TEST_F(GameManagerStore, ValuesLiveUnderTheirKeysUnclamped) {
    GameManager::SetCoin(-25);
    GameManager::SetHighScore(123456);
    GameManager::SetHighStage(-1);
    GameManager::SetSelectedKnifeIndex(999);
    GameManager::SetSelectedMeleeWeaponIndex(-3);
    EXPECT_EQ(Preferences::GetInt("Player's Coin"), -25);
    EXPECT_EQ(Preferences::GetInt("Player's HighScore"), 123456);
    EXPECT_EQ(Preferences::GetInt("Player's HighStage"), -1);
    EXPECT_EQ(Preferences::GetInt("SelectedKnifeIndex"), 999);
    EXPECT_EQ(Preferences::GetInt("SelectedMeleeWeaponIndex"), -3);
    EXPECT_EQ(GameManager::Coin(), -25);
    EXPECT_EQ(GameManager::SelectedMeleeWeaponIndex(), -3);
    // Nothing was stored for index -3, so its level reads 0 and the odd index does no harm here.
    EXPECT_EQ(GameManager::SelectedMeleeWeaponLevel(), 0);
}

TEST_F(GameManagerStore, EveryReadGoesToTheStore) {
    GameManager::SetCoin(10);
    Preferences::SetInt("Player's Coin", 77);  // written behind the manager's back
    EXPECT_EQ(GameManager::Coin(), 77);
}

TEST_F(GameManagerStore, KnifeZeroIsUnlockedWhateverItsKeyHolds) {
    Preferences::SetInt("KnifeUnlock_0", 0);
    EXPECT_TRUE(GameManager::IsKnifeUnlocked(0));
    // The write is accepted but has no effect on the answer, so there is always one knife to play
    // with.
    GameManager::SetKnifeUnlocked(0, false);
    EXPECT_TRUE(GameManager::IsKnifeUnlocked(0));
}

TEST_F(GameManagerStore, KnifeUnlockKeysCarryTheIndexDigits) {
    EXPECT_EQ(GameManager::KnifeUnlockKey(12), "KnifeUnlock_12");
    EXPECT_EQ(GameManager::MeleeLevelKey(7), "MeleeLevel_7");
    GameManager::SetKnifeUnlocked(12, true);
    EXPECT_EQ(Preferences::GetInt("KnifeUnlock_12", -1), 1);
    EXPECT_TRUE(GameManager::IsKnifeUnlocked(12));
    EXPECT_FALSE(GameManager::IsKnifeUnlocked(1));
    Preferences::SetInt("KnifeUnlock_3", 2);
    // As with the switches, only a stored 1 counts as unlocked; 2 does not.
    EXPECT_FALSE(GameManager::IsKnifeUnlocked(3));
    GameManager::SetKnifeUnlocked(12, false);
    EXPECT_EQ(Preferences::GetInt("KnifeUnlock_12", -1), 0);
}

TEST_F(GameManagerStore, SelectedLongswordLevelReadsTheStoredLevelDirectly) {
    EXPECT_EQ(GameManager::SelectedMeleeWeaponLevel(), 0);  // longsword 0, no level written yet
    GameManager::SetMeleeLevel(0, 1);
    EXPECT_EQ(GameManager::SelectedMeleeWeaponLevel(), 1);
    GameManager::SetMeleeLevel(4, 250);
    EXPECT_EQ(Preferences::GetInt("MeleeLevel_4"), 250);
    GameManager::SetSelectedMeleeWeaponIndex(4);
    // The level follows the selected index at the time of reading, and 250 comes back uncapped.
    EXPECT_EQ(GameManager::SelectedMeleeWeaponLevel(), 250);
    EXPECT_EQ(GameManager::MeleeLevel(5), 0);
}

TEST_F(GameManagerStore, RunStateSettersStore) {
    GameManager::SetStage(6);
    GameManager::Setscore(40);
    GameManager::SetGameOverCount(2);
    EXPECT_EQ(GameManager::Stage(), 6);
    EXPECT_EQ(GameManager::score(), 40);
    EXPECT_EQ(GameManager::GameOverCount(), 2);
    EXPECT_TRUE(Preferences::store().all().empty());  // never persisted
}

// ---- Label refreshes ----

struct FakeOwner : engine::Component {
    // Values in the order the refresh delivered them, so a test sees both what was shown and how
    // often.
    std::vector<int> shown;
};

struct RefreshCase {
    GameManager::LabelOwner role;
    void (*set)(int);
    int (*get)();
};
// Pairs each label owner with the one setter that must refresh it. The first and second values
// live in the store, the stage in memory.
const RefreshCase kRefreshCases[] = {
    {GameManager::LabelOwner::GeneralFunction, GameManager::SetCoin, GameManager::Coin},
    {GameManager::LabelOwner::MainMenu, GameManager::SetHighStage, GameManager::HighStage},
    {GameManager::LabelOwner::GamePlayManager, GameManager::SetStage, GameManager::Stage},
};

TEST_F(GameManagerStore, SettersRefreshTheOwnersLabelWhileItExists) {
    for (const RefreshCase& c : kRefreshCases) {
        c.set(1);  // no owner yet: stored all the same
        EXPECT_EQ(c.get(), 1);

        engine::GameObject& object = engine::createObject("Owner");
        FakeOwner& owner = object.addComponent<FakeOwner>();
        // The callback holds a reference into the owner, so it must not run once the owner is
        // gone; passing the owner along lets the manager check that.
        GameManager::SetLabelRefresh(c.role, owner, [&owner](int value) { owner.shown.push_back(value); });
        c.set(42);
        EXPECT_EQ(owner.shown, std::vector<int>{42});

        // The next set must skip the callback, which would otherwise write into a destroyed
        // component, and must still store 43.
        engine::destroyImmediate(&object);  // gone without unregistering
        c.set(43);
        EXPECT_EQ(c.get(), 43);
    }
}

TEST_F(GameManagerStore, RefreshShowsTheBalanceReadBackFromTheStore) {
    FakeOwner& owner = engine::createObject("GeneralFunction").addComponent<FakeOwner>();
    GameManager::SetLabelRefresh(GameManager::LabelOwner::GeneralFunction, owner,
                                 [&owner](int value) { owner.shown.push_back(value); });
    GameManager::SetCoin(-7);
    EXPECT_EQ(owner.shown, std::vector<int>{-7});
    GameManager::ClearLabelRefresh(GameManager::LabelOwner::GeneralFunction, owner);
    GameManager::SetCoin(5);
    // Still the single entry from before: after clearing, the 5 is stored but no longer shown.
    EXPECT_EQ(owner.shown, std::vector<int>{-7});
}

TEST_F(GameManagerStore, AnOldOwnerDoesNotUnhookItsSuccessor) {
    FakeOwner& first = engine::createObject("MainMenu").addComponent<FakeOwner>();
    FakeOwner& second = engine::createObject("MainMenu").addComponent<FakeOwner>();
    const auto role = GameManager::LabelOwner::MainMenu;
    GameManager::SetLabelRefresh(role, first, [&first](int v) { first.shown.push_back(v); });
    // A role holds one refresh, so this replaces the first owner's. That is the order when a new
    // menu appears before the old one has gone.
    GameManager::SetLabelRefresh(role, second, [&second](int v) { second.shown.push_back(v); });
    // Clearing takes effect only for the owner currently registered; a late call from the old one
    // must leave the new label working.
    GameManager::ClearLabelRefresh(role, first);
    GameManager::SetHighStage(9);
    EXPECT_TRUE(first.shown.empty());
    EXPECT_EQ(second.shown, std::vector<int>{9});
    GameManager::ClearLabelRefresh(role, second);
}

// ---- Screen ----

TEST_F(GameManagerStore, ScreenSizeIsZeroWithoutAMainCamera) {
    EXPECT_EQ(GameManager::ScreenHeight(), 0.0f);
    EXPECT_EQ(GameManager::ScreenWidth(), 0.0f);
    EXPECT_EQ(GameManager::ScreenHeight(), 0.0f);
    EXPECT_EQ(GameManager::ScreenWidth(), 0.0f);
}

TEST_F(GameManagerStore, ScreenSizeFollowsTheMainCameraAndAspect) {
    engine_.input().setScreenSize({1080, 1920});
    auto& camera = engine::createObject("Main Camera").addComponent<engine::Camera>();
    camera.orthographicSize = 8.0f;
    // An orthographic size is half the visible height, so 8 gives 16. The width is the height
    // times the aspect: 16 * 1080 / 1920 = 9.
    EXPECT_FLOAT_EQ(GameManager::ScreenHeight(), 16.0f);
    EXPECT_FLOAT_EQ(GameManager::ScreenWidth(), 9.0f);
    engine_.input().setScreenSize({1440, 1920});
    // The new aspect counts at once, 16 * 1440 / 1920 = 12, so the width read earlier wasn't kept.
    EXPECT_FLOAT_EQ(GameManager::ScreenWidth(), 12.0f);
}

}  // namespace
