// The home screen: the gift timer, the play, settings and store buttons, the character's
// weapons, the background skins, and the settings panel's switches and links.
#include "audio/music.h"
#include "audio/sound_manager.h"
#include "front_end_fixture.h"
#include "foundation/daily_record.h"
#include "foundation/daily_run.h"
#include "foundation/game_config.h"
#include "platform/animation/skeleton_animation.h"

namespace {

using front_test::FrontEndFixture;
using namespace std::chrono_literals;

// Drives the home scene with the fixture's clicks, frame steps and settable clock, then checks
// what the player would meet: labels, button states, coins, stored switches and opened pages. Two
// times run apart here: advanceClock() moves the wall clock without running a frame, and step()
// runs frames without moving the wall clock. Tests that age the gift or the day therefore move the
// clock first and then step through a status update before reading a label. Stored state that
// shapes the opening screen, such as weapons, daily records and switches, is set before
// openHome(). The parameterized suites reuse the same fixture for tables of cases.
class HomeScreen : public FrontEndFixture {
protected:
    // Call this only after openHome(), which checks that the instance exists; the reference
    // belongs to the scene loaded at that moment, so fetch it again after a reload.
    MainMenu& menu() { return *MainMenu::instance.get(); }
    // Reads the text on screen, not the stored time, so after advanceClock() it is stale until the
    // next status update.
    std::string giftLabel() { return textOf("Canvas/giftButton/giftLable"); }
    /// Runs to the next once-a-second status update.
    void nextStatusUpdate() { step(60); }
};

TEST_F(HomeScreen, AFreshInstallShowsTheGiftEightHoursAway) {
    openHome();
    EXPECT_EQ(giftLabel(), "08:00:00");
    // While the gift is waiting the two buttons are opposites: claiming is off and shortening the
    // wait is on. The test for a due gift expects the reverse.
    EXPECT_FALSE(menu().giftButton->interactable);
    EXPECT_TRUE(menu().DecTimeButtonComp->interactable);
    EXPECT_TRUE(isShown("Canvas/DecTimeButton"));
    // 61 s makes both the minutes and the hours borrow: 08:00:00 less 00:01:01 is 07:58:59.
    advanceClock(61s);
    nextStatusUpdate();
    EXPECT_EQ(giftLabel(), "07:58:59");
}

// The wait is tested at its exact end. Frames do not move the clock, so advancing eight hours
// leaves precisely zero remaining, and zero must already count as due.
TEST_F(HomeScreen, TheGiftShowsReadyOnceItIsDueAndBlinks) {
    openHome();
    advanceClock(8h);
    nextStatusUpdate();
    EXPECT_EQ(giftLabel(), MainMenu::kGiftReadyText);
    EXPECT_TRUE(menu().giftButton->interactable);
    EXPECT_FALSE(menu().DecTimeButtonComp->interactable);
    // The label fades out over 0.4 s and back in over the next 0.4 s.
    step(24);
    // At 60 frames a second, 0.4 s is 24 frames, so the alpha is read at the two turning points of
    // the blink: first fully out, then fully back.
    EXPECT_NEAR(menu().giftLableCanvasGroup->alpha, 0.0f, 1e-4);
    step(24);
    EXPECT_NEAR(menu().giftLableCanvasGroup->alpha, 1.0f, 1e-4);
}

// Calls the time reduction directly, without any video, so a failure here points at the menu's
// arithmetic. The clock stands still, so the whole change comes from the calls: 8 - 3 x 1 = 5
// hours.
TEST_F(HomeScreen, ThreeVideosBringTheGiftThreeHoursCloser) {
    openHome();
    for (int i = 0; i < 3; ++i) menu().DecGiftTimeHour(1);
    nextStatusUpdate();
    EXPECT_EQ(giftLabel(), "05:00:00");
}

struct SpanCase {
    std::chrono::seconds remaining;
    const char* text;
};

// Needs no engine or scene, because GiftTimeText() is called on the class with nothing but a span.
class GiftLabel : public testing::TestWithParam<SpanCase> {};

TEST_P(GiftLabel, ShowsHoursMinutesAndSecondsWithoutTheDays) {
    EXPECT_EQ(MainMenu::GiftTimeText(std::chrono::duration_cast<Ticks>(GetParam().remaining)), GetParam().text);
}

// 26 h 3 min 4 s reads 02:03:04 because the whole day is dropped. 23:59:59 is the largest span
// before that wrap, and zero keeps both digits in every field.
INSTANTIATE_TEST_SUITE_P(Spans, GiftLabel,
                         testing::Values(SpanCase{24h + 2h + 3min + 4s, "02:03:04"}, SpanCase{7h + 59min + 3s, "07:59:03"},
                                         SpanCase{0s, "00:00:00"}, SpanCase{23h + 59min + 59s, "23:59:59"},
                                         SpanCase{10h, "10:00:00"}));

// Covers the claim from click to payment, and the wait that follows it.
TEST_F(HomeScreen, AClaimedGiftPaysOneHundredToOneHundredFortyNineCoinsAndWaitsEightHoursAgain) {
    openHome();
    advanceClock(30h);  // claimed long after it came due
    nextStatusUpdate();
    ASSERT_TRUE(menu().giftButton->interactable);
    ASSERT_TRUE(click("Canvas/giftButton"));
    const int paid = GameManager::Coin();
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 149);
    // The counter must show the same amount as the stored balance, which started at zero in the
    // empty store.
    EXPECT_EQ(textOf("GeneralFunction/CoinCounter/appleLbl"), std::to_string(paid));
    EXPECT_TRUE(isShown("GeneralFunction/GiftOverlay/giftBlackScreen"));
    // The new wait runs from the claim, not from when the gift came due. Here it was 30 - 8 = 22
    // hours overdue, so counting from the due time would make the next gift ready at once.
    EXPECT_EQ(giftLabel(), "08:00:00");
    EXPECT_FALSE(menu().giftButton->interactable);
    // A disabled gift button does nothing.
    ASSERT_TRUE(click("Canvas/giftButton"));
    // click() asks only that the object is active, not that it is interactable, so it still
    // returns true; the unchanged balance is what proves that nothing was paid.
    EXPECT_EQ(GameManager::Coin(), paid);
}

// Calls the handler itself, which goes past the button's disabled state and the eight-hour wait,
// so thousands of gifts can be drawn in one test.
TEST_F(HomeScreen, GiftsSpanTheirWholeRangeAndNeverReachOneHundredFifty) {
    openHome();
    // Both starting values lie outside the range on the far side, so the first gift replaces them.
    int smallest = 1000, largest = 0;
    // 3000 gifts over the 50 amounts from 100 to 149 average 60 each if the draw is even, so
    // missing either end is next to impossible. The total stays below 450,000, far from the
    // purse's limit, so no payment is cut short.
    for (int i = 0; i < 3000; ++i) {
        const int before = GameManager::Coin();
        menu().OnGiftClick();
        const int amount = GameManager::Coin() - before;
        smallest = std::min(smallest, amount);
        largest = std::max(largest, amount);
    }
    EXPECT_EQ(smallest, 100);
    EXPECT_EQ(largest, 149);
}

TEST_F(HomeScreen, AGiftOnAFullPurseLeavesItFull) {
    openHome();
    // The smallest gift, 100, would pass the largest 32-bit integer by 50 here. The balance must
    // stop at that limit; wrapping round would turn it negative.
    GameManager::SetCoin(2147483647 - 50);
    menu().OnGiftClick();
    EXPECT_EQ(GameManager::Coin(), 2147483647);
}

TEST_F(HomeScreen, ShowsTheBestStageAndFollowsIt) {
    GameManager::SetHighStage(12);
    openHome();
    EXPECT_EQ(textOf("Canvas/BestStage/HighStageText"), "12");
    // No frame runs between this change and the next check, so the label has to be updated by the
    // change itself and not by a later poll.
    GameManager::SetHighStage(13);
    EXPECT_EQ(textOf("Canvas/BestStage/HighStageText"), "13");
}

TEST_F(HomeScreen, PlaysTheMainMusicAndLogsMainEntry) {
    openHome();
    EXPECT_EQ(eventCount("main_entry"), 1);
    step(60);  // the music player fades out what it played before
    // The count must be exactly one after a second of frames, so music that started again on a
    // later update would fail too.
    EXPECT_EQ(soundsStarted("MainMusic"), 1);
}

// The indices stored before the scene opens and the skins they should give. An expected value of
// -1 stands for the last skin in the list.
struct WeaponCase {
    int knife, sword;
    int expectedKnife, expectedSword;
};

// Takes its parameter through WithParamInterface because the fixture is already a Test;
// TestWithParam would bring in a second Test base.
class HomeCharacter : public FrontEndFixture, public testing::WithParamInterface<WeaponCase> {};

TEST_P(HomeCharacter, HoldsTheEquippedWeaponsAndTheLastSkinForAnIndexBeyondThem) {
    // Both choices are stored before openHome(), so the scene has them from its first frame.
    GameManager::SetSelectedKnifeIndex(GetParam().knife);
    GameManager::SetSelectedMeleeWeaponIndex(GetParam().sword);
    openHome();
    MainMenu& menu = *MainMenu::instance.get();
    // Turning -1 into the last index here keeps the case table free of skin counts: with five
    // skins it would mean index 4, and adding a sixth needs no edit.
    const int knife = GetParam().expectedKnife < 0 ? int(menu.DaggerSkinNames.size()) - 1 : GetParam().expectedKnife;
    const int sword = GetParam().expectedSword < 0 ? int(menu.SwordSkinNames.size()) - 1 : GetParam().expectedSword;
    EXPECT_EQ(menu.NinjaDaggerGraphic->skeleton()->skin().name, menu.DaggerSkinNames[size_t(knife)]);
    EXPECT_EQ(menu.NinjaSwordGraphic->skeleton()->skin().name, menu.SwordSkinNames[size_t(sword)]);
}

// Indices inside the lists are kept, 999 falls back to the last skin, and negative ones fall back
// to the first.
INSTANTIATE_TEST_SUITE_P(Indices, HomeCharacter,
                         testing::Values(WeaponCase{0, 0, 0, 0}, WeaponCase{2, 1, 2, 1}, WeaponCase{999, 999, -1, -1},
                                         WeaponCase{-3, -1, 0, 0}));

TEST_F(HomeScreen, TheBackgroundSkinIsDrawnAtRandomFromEveryOne) {
    std::set<std::string> seen;
    // Stops as soon as four different skins have turned up, or after 40 seeds.
    for (uint64_t seed = 1; seed <= 40 && seen.size() < 4; ++seed) {
        // The reseed has to come before openHome(), since the skin is read straight after the
        // scene opens. Each seed gives a repeatable draw.
        engine::Random::look().reseed(seed);
        openHome();
        seen.insert(std::string(menu().BackgroundGraphic->skeleton()->skin().name));
    }
    // The loop gives up at four names, so this also ties the list to four entries. If a skin is
    // added, raise the limit in the loop as well.
    EXPECT_EQ(seen.size(), menu().BackgroundSkinNames.size());
}

TEST_F(HomeScreen, PlayShowsTheLoadingScreen) {
    openHome();
    ASSERT_TRUE(click("Canvas/PlayButton"));
    EXPECT_EQ(eventCount("gameplay_button_click"), 1);
    // The change of scene may take up to 120 frames, two seconds of game time; runUntil() gives -1
    // if it never comes.
    EXPECT_GE(runUntil([&] { return sceneName() == content::kGameSceneName; }, 120), 0);
}

struct DailyRecordCase {
    const char* name;
    int daysAgo;  // the record's date: today less this many days; -1 for no record
    int bestStage;
    const char* shown;
};

class HomeDailyButton : public FrontEndFixture, public testing::WithParamInterface<DailyRecordCase> {};

TEST_P(HomeDailyButton, ShowsTodaysDateAndTodaysBestOnceThereIsOne) {
    const DailyRecordCase& c = GetParam();
    const std::string today = localDateText();
    // With -1 nothing is saved, so the empty store stands for a player who has never played a
    // daily run.
    if (c.daysAgo >= 0) {
        // The date goes through the same clock and formatter as the game's own, so one day ago is
        // always yesterday relative to the fixed clock.
        const std::string date = dailyDateText(LocalClock::Now() - std::chrono::hours(24 * c.daysAgo));
        saveDailyRecord({date, c.bestStage, 1, "code", date});
    }
    openHome();
    EXPECT_EQ(textOf("Canvas/DailyButton/DateLabel"), "DAILY " + today) << c.name;
    EXPECT_EQ(textOf("Canvas/DailyButton/BestLabel"), c.shown) << c.name;
}

// Yesterday's 23 beats today's 17 yet must not be shown, which proves that the date decides and
// not the score. The case names become part of the test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, HomeDailyButton,
                         testing::Values(DailyRecordCase{"NoRecord", -1, 0, "NOT PLAYED YET"},
                                         DailyRecordCase{"Today", 0, 17, "TODAY'S BEST 17"},
                                         DailyRecordCase{"Yesterday", 1, 23, "NOT PLAYED YET"}),
                         [](const testing::TestParamInfo<DailyRecordCase>& info) { return std::string(info.param.name); });

TEST_F(HomeScreen, TheDailyButtonTurnsToTheNewDayAtMidnight) {
    // Ten seconds before the next local midnight.
    const LocalDateTime now = LocalClock::Now();
    // Rounding local time down to whole days gives today's start, and one more day gives the
    // coming midnight. At 12:00 local time the clock then moves 12 h less 10 s, to 23:59:50.
    const LocalDateTime midnight = std::chrono::floor<std::chrono::days>(now) + std::chrono::days(1);
    advanceClock(std::chrono::duration_cast<std::chrono::seconds>(midnight - now) - 10s);
    const std::string today = localDateText();
    // Saved after the clock has moved, so the record carries the date of the day about to end.
    saveDailyRecord({today, 9, 1, "code", today});
    openHome();
    // A daily best of 9 must not leak into the normal best stage, which stays at zero.
    EXPECT_EQ(textOf("Canvas/BestStage/HighStageText"), "0");
    EXPECT_EQ(textOf("Canvas/DailyButton/BestLabel"), "TODAY'S BEST 9");
    // Eleven seconds use up the ten before midnight and land one second into the new day, while
    // the home scene stays open.
    advanceClock(11s);
    nextStatusUpdate();
    EXPECT_EQ(textOf("Canvas/DailyButton/DateLabel"), "DAILY " + localDateText());
    // Guards the check above it: if the date had not really changed, a label that never turned
    // would pass.
    EXPECT_NE(localDateText(), today);
    EXPECT_EQ(textOf("Canvas/DailyButton/BestLabel"), "NOT PLAYED YET");
}

TEST_F(HomeScreen, DailyStartsTodaysRunAndPlayANormalOne) {
    openHome();
    ASSERT_TRUE(click("Canvas/DailyButton"));
    EXPECT_TRUE(isShown("Canvas/LoadingScreen"));
    // The click itself must date the run, before the game scene has loaded.
    EXPECT_EQ(dailyRun().date, localDateText());
    EXPECT_GE(runUntil([&] { return sceneName() == content::kGameSceneName; }, 120), 0);
    dailyRun().date.clear();
    load(content::kHomeSceneName);
    step(2);
    // The leftover date is planted after the home scene is up, so only the Play click can be what
    // clears it.
    dailyRun().date = "2027-01-04";  // a daily run left behind
    ASSERT_TRUE(click("Canvas/PlayButton"));
    EXPECT_FALSE(isDailyRun());
}

// Checks the layout at two shapes: a 9:16 window and a taller phone, where anchored items may move
// relative to each other.
TEST_F(HomeScreen, TheDailyButtonOverlapsNothingOnAWindowOrAPhone) {
    for (const engine::Vec2 screen : {engine::Vec2{540, 960}, engine::Vec2{390, 844}}) {
        // The size is given to both the input and the app services before the scene opens, so
        // touch positions and layout work from the same screen.
        engine().input().setScreenSize(screen);
        engine::AppServices::setScreenSize(int(screen.x), int(screen.y), engine::AppServices::screenDpi());
        openHome();
        const engine::Rect daily = component<engine::RectTransform>("Canvas/DailyButton")->canvasRect();
        for (const char* other : {"Canvas/PlayButton", "Canvas/ShopButton", "Canvas/giftButton", "Canvas/DecTimeButton",
                                  "Canvas/BestStage", "Canvas/SettingButton", "Canvas/RateButton"}) {
            const engine::Rect r = component<engine::RectTransform>(other)->canvasRect();
            // Two rectangles are apart when one ends before the other begins on either axis. Edges
            // that just touch count as apart.
            const bool apart = daily.xMax() <= r.x || r.xMax() <= daily.x || daily.yMax() <= r.y || r.yMax() <= daily.y;
            EXPECT_TRUE(apart) << other << " on " << screen.x << "x" << screen.y;
        }
        // Inside the screen's canvas, clear of its bottom edge.
        EXPECT_GE(std::min(daily.y, daily.yMax()), 0.0f);
        // The labels are held to the button's left and right edges, since the date and the best
        // stage change the length of their text.
        for (const char* label : {"Canvas/DailyButton/DateLabel", "Canvas/DailyButton/BestLabel"}) {
            const engine::Rect r = component<engine::RectTransform>(label)->canvasRect();
            EXPECT_GE(r.x, daily.x) << label;
            EXPECT_LE(r.xMax(), daily.xMax()) << label;
        }
    }
}

TEST_F(HomeScreen, TheStoreLinkOpensTheGamesDetailsPage) {
    openHome();
    ASSERT_TRUE(click("Canvas/RateButton"));
    GameConfig* config = GameConfig::instance.get();
    ASSERT_NE(config, nullptr);
    // The expected address is built from the live configuration, so changing the package or the
    // prefix needs no change here.
    EXPECT_EQ(engine::AppServices::lastOpenedURL(), config->storeDetailsURLPrefix + config->androidPackageID);
}

TEST_F(HomeScreen, TheShopButtonOpensTheShopOverTheHomeScreen) {
    openHome();
    ASSERT_TRUE(click("Canvas/ShopButton"));
    // The shop is a panel within the home scene, so opening it must not change the scene.
    EXPECT_EQ(sceneName(), content::kHomeSceneName);
    EXPECT_TRUE(isShown("Canvas/KnifeShop/Panel"));
}

// ---- settings ----

class Settings : public HomeScreen {
protected:
    void openSettings() {
        openHome();
        ASSERT_TRUE(click("Canvas/SettingButton"));
        ASSERT_TRUE(isShown("Canvas/SettingUI/UIParent"));
        ASSERT_TRUE(isShown("Canvas/SettingUI/bg"));
    }
    // Finds a switch by its object name under the panel. The name must exist there, as the result
    // is dereferenced directly.
    engine::Toggle& toggle(const std::string& name) { return *component<engine::Toggle>("Canvas/SettingUI/UIParent/" + name); }
};

TEST_F(Settings, ShowTheStoredSwitchesWithoutWritingThem) {
    engine::Preferences::SetInt(GameManager::SoundKey, 0);
    engine::Preferences::SetInt(Music::MusicEnabledKey, 0);
    openSettings();
    EXPECT_FALSE(toggle("BGMToggle").isOn());
    EXPECT_FALSE(toggle("soundToggle").isOn());
    // Nothing was stored for vibration, so this shows its default, on. The next check makes sure
    // that displaying the default did not save it.
    EXPECT_TRUE(toggle("vibrationToggle").isOn());
    EXPECT_FALSE(engine::Preferences::HasKey(GameManager::VibrationKey));
    // Setting the switches to their stored state must not run them as if the player had clicked,
    // or opening the panel would make a sound.
    EXPECT_EQ(soundsStarted("btnSfx"), 0);
}

// Every switch clicks while the panel is open (heard at the setting as it was); switching the
// sound on adds the button sound at the new setting, switching it off adds nothing.
TEST_F(Settings, SoundOnStoresOneAndPlaysTheButtonSoundOffStoresZeroSilently) {
    engine::Preferences::SetInt(GameManager::SoundKey, 0);
    openSettings();
    ASSERT_EQ(soundsStarted("btnSfx"), 0);
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/soundToggle"));
    EXPECT_EQ(engine::Preferences::GetInt(GameManager::SoundKey), 1);
    // The click is silent because the sound was still off as it landed; the one sound comes from
    // switching on, so 0 + 1 = 1.
    EXPECT_EQ(soundsStarted("btnSfx"), 1);
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/soundToggle"));
    EXPECT_EQ(engine::Preferences::GetInt(GameManager::SoundKey), 0);
    EXPECT_EQ(soundsStarted("btnSfx"), 2);  // the click only
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/vibrationToggle"));
    EXPECT_EQ(soundsStarted("btnSfx"), 2);  // sound is off now
}

TEST_F(Settings, VibrationOnStoresOneAndVibratesOnceOffStoresZero) {
    openSettings();
    // A fresh store has vibration on, so the first click switches it off and the second switches
    // it back on.
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/vibrationToggle"));
    EXPECT_EQ(engine::Preferences::GetInt(GameManager::VibrationKey), 0);
    EXPECT_EQ(engine::AppServices::vibrationCount(), 0);
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/vibrationToggle"));
    EXPECT_EQ(engine::Preferences::GetInt(GameManager::VibrationKey), 1);
    EXPECT_EQ(engine::AppServices::vibrationCount(), 1);
}

TEST_F(Settings, MusicOffStopsAtOnceAndStaysOffAfterARestart) {
    openSettings();
    // Gives the music a second to start, so that the stop below is a real change.
    step(60);
    Music* music = Music::instance;
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->audioSource->isPlaying());
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/BGMToggle"));
    EXPECT_EQ(engine::Preferences::GetInt(Music::MusicEnabledKey), 0);
    // Only the click's own two frames have run, which leaves no time for a fade-out.
    EXPECT_FALSE(music->audioSource->isPlaying());
    // A restart: a new engine over the same store.
    load(content::kGameSceneName);
    step();
    openHome();
    step(60);
    ASSERT_NE(Music::instance, nullptr);
    // The same 60 frames were enough for the music to be playing earlier in this test, so silence
    // now means that it is held off and not merely late.
    EXPECT_FALSE(Music::instance->audioSource->isPlaying());
    ASSERT_TRUE(click("Canvas/SettingButton"));
    EXPECT_FALSE(toggle("BGMToggle").isOn());
}

TEST_F(Settings, CloseHidesThePanel) {
    openSettings();
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/CloseButton"));
    EXPECT_FALSE(isShown("Canvas/SettingUI/UIParent"));
    // The dimmed background is a separate object from the panel and has to go with it, or it would
    // stay over the home screen.
    EXPECT_FALSE(isShown("Canvas/SettingUI/bg"));
}

TEST_F(Settings, TheLinkButtonsShareOneTextSizeThatFits) {
    openSettings();
    auto* terms = component<engine::Text>("Canvas/SettingUI/UIParent/TermsButton/Label");
    auto* privacy = component<engine::Text>("Canvas/SettingUI/UIParent/PrivacyButton/Label");
    ASSERT_TRUE(terms && privacy);
    EXPECT_FLOAT_EQ(terms->fontSize, privacy->fontSize);
    // The longer word keeps a margin inside its button.
    auto* button = component<engine::RectTransform>("Canvas/SettingUI/UIParent/PrivacyButton");
    ASSERT_NE(button, nullptr);
    // The text may take at most 80% of the button's width: on a button 300 units wide, that is
    // 240.
    EXPECT_LE(privacy->preferredWidth(), button->sizeDelta.x * 0.8f);
}

/// A device whose system language is set.
class LocaleBackend : public engine::AppBackend {
public:
    explicit LocaleBackend(std::string locale) : locale_(std::move(locale)) {}
    std::string platformName() const override { return "Linux"; }
    std::string systemLocale() const override { return locale_; }
    // Opens nothing, so no browser starts during the tests; they read the requested address from
    // AppServices instead.
    void openURL(const std::string&) override {}
    void applySleepTimeout(int) override {}

private:
    std::string locale_;
};

struct LinkCase {
    const char* locale;
    bool korean;
};

class SettingsLinks : public FrontEndFixture, public testing::WithParamInterface<LinkCase> {};

TEST_P(SettingsLinks, OpenTheKoreanPagesOnlyOnAKoreanDevice) {
    // Installed before the home scene opens, so the scene runs under this language from the start.
    // AppServices takes ownership of the backend.
    engine::AppServices::installBackend(std::make_unique<LocaleBackend>(GetParam().locale));
    GameManager::SetAgreementConfirm(true);  // a Korean device would be asked first
    openHome();
    ASSERT_TRUE(click("Canvas/SettingButton"));
    GameConfig& config = *GameConfig::instance.get();
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/TermsButton"));
    EXPECT_EQ(engine::AppServices::lastOpenedURL(), GetParam().korean ? config.termsOfUseURLKorean : config.termsOfUseURLEnglish);
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/PrivacyButton"));
    EXPECT_EQ(engine::AppServices::lastOpenedURL(),
              GetParam().korean ? config.privacyPolicyURLKorean : config.privacyPolicyURLEnglish);
}

// Only the Korean locale leads to the Korean pages. Another Asian language, and a device that
// reports no language at all, get the English ones.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsLinks,
                         testing::Values(LinkCase{"ko_KR.UTF-8", true}, LinkCase{"ja_JP.UTF-8", false},
                                         LinkCase{"en_US.UTF-8", false}, LinkCase{"", false}));

TEST_F(Settings, OpenFromTheGameScene) {
    load(content::kGameSceneName);
    step();
    ASSERT_NE(SettingUI::instance.get(), nullptr);
    // Opens the panel by its own method, since this test has no settings button on screen to
    // click.
    SettingUI::instance->ShowUI();
    EXPECT_TRUE(isShown("Canvas/SettingUI/UIParent"));
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/vibrationToggle"));
    // Zero shows that the switch works here as on the home screen: it started at its default, on,
    // and one click stored off.
    EXPECT_EQ(engine::Preferences::GetInt(GameManager::VibrationKey), 0);
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/CloseButton"));
    EXPECT_FALSE(isShown("Canvas/SettingUI/UIParent"));
}

}  // namespace
