/*
 * Checks the process-wide app state that AppServices keeps behind static calls, such as language,
 * opened links, the quit flag and the sleep setting. A test installs a RecordingBackend, calls
 * AppServices, then reads what reached the backend from a BackendCalls it owns itself. That state
 * outlives a single test, so the fixture resets it before and after each one and clears the debug
 * log beforehand. The locale test changes real environment variables, which ScopedEnvironment puts
 * back when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/app/app_services.h"
#include "platform/core/log.h"

using namespace engine;

namespace {

/// What a backend was asked to do, kept outside it so the test can read it once installed.
struct BackendCalls {
    std::vector<std::string> urls;
    std::vector<int> sleepTimeouts;
};

// Holds its BackendCalls by reference, so that record has to be alive whenever AppServices calls
// into the backend.
class RecordingBackend final : public AppBackend {
public:
    RecordingBackend(BackendCalls& calls, std::string locale, std::string platform = "Linux")
        : calls_(calls), locale_(std::move(locale)), platform_(std::move(platform)) {}
    std::string platformName() const override { return platform_; }
    std::string systemLocale() const override { return locale_; }
    void openURL(const std::string& url) override { calls_.urls.push_back(url); }
    void applySleepTimeout(int sleepTimeout) override { calls_.sleepTimeouts.push_back(sleepTimeout); }

private:
    BackendCalls& calls_;
    std::string locale_, platform_;
};

class AppServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppServices::reset();
        DebugLog::clear();
    }
    // Runs even when a failed ASSERT ends the test early, so a quit flag or a vibration count
    // cannot carry over into the next test.
    void TearDown() override { AppServices::reset(); }
};

/// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the variable changes, because the pointer from getenv may
        // not survive setenv. nullopt means the variable was not set at all, which is kept apart
        // from set but empty.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnvironment() {
        // Undone last to first, because a variable set twice has two entries. If LC_ALL was x,
        // then Korean, then empty, the entries are x and Korean: going backwards ends at x, going
        // forwards would leave Korean behind.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(AppServicesTest, StartStateIsAHeadlessLinuxAppAt60Fps) {
    EXPECT_EQ(AppServices::platform(), "Linux");
    EXPECT_FALSE(AppServices::isEditor());
    EXPECT_EQ(AppServices::targetFrameRate(), 60);
    EXPECT_EQ(AppServices::sleepTimeout(), AppServices::kSystemSleepSetting);
    EXPECT_EQ(AppServices::screenWidthPixels(), 1080);
    EXPECT_EQ(AppServices::screenHeightPixels(), 1920);
    EXPECT_FALSE(AppServices::quitRequested());
    EXPECT_EQ(AppServices::lastOpenedURL(), "");
    EXPECT_EQ(AppServices::vibrationCount(), 0);
}

TEST_F(AppServicesTest, SystemLanguageFromTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
        const char* code;
    };
    // In these cases the name is either Korean or English, while the code keeps the locale's own
    // language: fr_FR@euro gives English and fr. Letter case does not matter, the region may
    // follow an underscore or a hyphen, and C, POSIX and the empty locale count as English.
    const Case cases[] = {
        {"ko_KR.UTF-8", "Korean", "ko"},
        {"ko", "Korean", "ko"},
        {"KO_kr", "Korean", "ko"},
        {"en_GB.UTF-8", "English", "en"},
        {"fr_FR@euro", "English", "fr"},
        {"pt-BR", "English", "pt"},
        {"C.UTF-8", "English", "en"},
        {"POSIX", "English", "en"},
        {"", "English", "en"},
    };
    for (const auto& c : cases) {
        BackendCalls calls;
        AppServices::installBackend(std::make_unique<RecordingBackend>(calls, c.locale));
        EXPECT_EQ(AppServices::systemLanguage(), c.language) << c.locale;
        EXPECT_EQ(AppServices::systemLanguageCode(), c.code) << c.locale;
    }
    AppServices::reset();
}

TEST_F(AppServicesTest, LocaleComesFromLcAllThenLcMessagesThenLang) {
    ScopedEnvironment env;
    env.set("LC_ALL", "ko_KR.UTF-8");
    env.set("LC_MESSAGES", "fr_FR.UTF-8");
    env.set("LANG", "en_US.UTF-8");
    EXPECT_EQ(localeFromEnvironment(), "ko_KR.UTF-8");
    EXPECT_EQ(AppServices::systemLanguage(), "Korean");  // the headless backend reads it
    env.set("LC_ALL", "");  // empty counts as unset
    EXPECT_EQ(localeFromEnvironment(), "fr_FR.UTF-8");
    // Removed this time instead of emptied, so both ways of being absent are covered.
    env.set("LC_MESSAGES", nullptr);
    EXPECT_EQ(localeFromEnvironment(), "en_US.UTF-8");
    // It read Korean above, so this also shows that the language follows the environment and is
    // not remembered from the first read.
    EXPECT_EQ(AppServices::systemLanguage(), "English");
}

TEST_F(AppServicesTest, OpenURLIsRecordedLoggedAndHandedToTheBackend) {
    BackendCalls calls;
    AppServices::installBackend(std::make_unique<RecordingBackend>(calls, "en_US"));
    AppServices::openURL("https://example.com/terms?lang=ko");
    AppServices::openURL("market://details?id=game");
    EXPECT_EQ(AppServices::lastOpenedURL(), "market://details?id=game");
    EXPECT_EQ(AppServices::openedURLs(),
              (std::vector<std::string>{"https://example.com/terms?lang=ko", "market://details?id=game"}));
    // The backend gets the same links in the same order, the earlier one included, although
    // lastOpenedURL gives just the latest.
    EXPECT_EQ(calls.urls, AppServices::openedURLs());
    EXPECT_TRUE(DebugLog::contains("Open URL: https://example.com/terms?lang=ko"));
    EXPECT_TRUE(DebugLog::contains("Open URL: market://details?id=game"));
}

TEST_F(AppServicesTest, QuitSetsTheFlagAndVibrateOnlyCounts) {
    AppServices::vibrate();
    AppServices::vibrate();
    EXPECT_EQ(AppServices::vibrationCount(), 2);
    // SetUp cleared the log, so any line here would have come from vibrate.
    EXPECT_TRUE(DebugLog::lines().empty());
    EXPECT_FALSE(AppServices::quitRequested());
    AppServices::quit();
    EXPECT_TRUE(AppServices::quitRequested());
    AppServices::reset();
    EXPECT_FALSE(AppServices::quitRequested());
    EXPECT_EQ(AppServices::vibrationCount(), 0);
}

TEST_F(AppServicesTest, SettingsAreStoredAndTheSleepSettingReachesTheBackend) {
    // Set before the recording backend exists, so the kNeverSleep it records can only come from
    // being installed.
    AppServices::setSleepTimeout(AppServices::kNeverSleep);
    BackendCalls calls;
    AppServices::installBackend(std::make_unique<RecordingBackend>(calls, "en", "WebGL"));
    EXPECT_EQ(AppServices::platform(), "WebGL");
    AppServices::setSleepTimeout(30);
    // A new backend is given the setting in force, then each change.
    EXPECT_EQ(calls.sleepTimeouts, (std::vector<int>{AppServices::kNeverSleep, 30}));
    EXPECT_EQ(AppServices::sleepTimeout(), 30);
    AppServices::setTargetFrameRate(30);
    EXPECT_EQ(AppServices::targetFrameRate(), 30);
    AppServices::setScreenSize(540, 960, 96.0f);
    EXPECT_EQ(AppServices::screenWidthPixels(), 540);
    EXPECT_EQ(AppServices::screenHeightPixels(), 960);
    EXPECT_FLOAT_EQ(AppServices::screenDpi(), 96.0f);
    AppServices::installBackend(nullptr);  // back to the headless one
    EXPECT_EQ(AppServices::platform(), "Linux");
}

}  // namespace
