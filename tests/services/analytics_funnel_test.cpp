// The analytics funnel: event names, markers once per installation (across a restart of the
// program on the real store file), parameterised events every time, and the events file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "foundation/game_manager.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/preferences.h"

using namespace engine;
namespace fs = std::filesystem;
using Event = GameManager::LogEventType;

namespace {

/// A temporary data folder with the player's store file in it; the analytics stand-in writes its
/// events file there. restartProgram() closes everything and opens the same file again.
class FunnelTest : public ::testing::Test {
protected:
    // Makes a new folder for each test, so markers and events left by one test cannot reach
    // another, then does the first program start in it.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ringblade-funnel-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the string's own buffer, so pattern holds
        // the real folder name only after this call. That is why it needs writable data() and why
        // dir_ is set afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        startProgram();
    }
    // The engine goes before the folder, because the store file inside it stays open as long as
    // the engine lives. The error_code form of remove_all reports a failed deletion without
    // throwing out of the teardown.
    void TearDown() override {
        engine_.reset();  // closes the file
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    /// A program start: a fresh engine over the player's files in dir_.
    void startProgram() {
        // The store and the events folder are set after the engine exists, since dropping an
        // engine closes the store. On a restart engine_ must already be empty here: make_unique
        // builds the new engine before the assignment would destroy an old one.
        engine_ = std::make_unique<Engine>();
        Preferences::install(openFilePreferenceStore((dir_ / "prefs.sqlite").string()));
        AnalyticsSdk::setDataFolder(dir_.string());
    }
    // Keeps dir_, unlike SetUp, so markers written before the restart are read back from the same
    // file, while the events held in memory start again from none.
    void restartProgram() {
        engine_.reset();  // closes the file
        startProgram();
    }
    // Counts the events of the current run held in memory, not the lines of the events file. Each
    // comparison adds 0 or 1, so a repeated event shows up as 2.
    static int sent(const std::string& name) {
        int n = 0;
        for (const AnalyticsEvent& e : AnalyticsSdk::events()) n += e.name == name;
        return n;
    }
    // The explicit int64_t picks the integer kind of parameter value, which the tests read back
    // with std::get<int64_t>; that call throws if another kind is stored.
    static std::vector<AnalyticsParameter> stageParameter(int stage) { return {{"stage", int64_t{stage}}}; }

    fs::path dir_;
    std::unique_ptr<Engine> engine_;
};

// The position in the array is the enumerator's number, so inserting an event in the middle breaks
// this test. The stage number cannot be computed from the value: stage_4 is 10, but stage_6 is 14
// because the three first-boss events lie between them.
TEST(FunnelEvents, NamesAndValuesAreFixed) {
    const char* names[] = {"none",           "splash_mireva",  "main_entry",      "gameplay_button_click",
                           "load_start",     "load_end",       "game_entry",      "stage_1",
                           "stage_2",        "stage_3",        "stage_4",         "first_boss_start",
                           "first_boss_fail", "first_boss_clear", "stage_6",       "stage_7",
                           "stage_8",        "stage_9",        "sec_boss_start",  "sec_boss_fail",
                           "sec_boss_clear", "game_first_fail", "fail_continue",  "fail_game_end"};
    // The bound equals the length of names and has to grow with it. For value 7 the checks are the
    // name "stage_1" and the marker key "Log_stage_1".
    for (int value = 0; value < 24; ++value) {
        EXPECT_STREQ(GameManager::LogEventName(static_cast<Event>(value)), names[value]);
        EXPECT_EQ(GameManager::LogMarkerKey(static_cast<Event>(value)), std::string("Log_") + names[value]);
    }
    EXPECT_EQ(static_cast<int32_t>(Event::game_first_fail), 21);
    EXPECT_EQ(sizeof(Event), 4u);
}

// The marker is the integer 1 under "Log_main_entry". The second call finds it and sends nothing,
// and so does the call after the restart, when the marker comes from the file.
TEST_F(FunnelTest, AParameterlessEventIsSentOncePerInstallation) {
    GameManager::LogFirebaseEvent(Event::main_entry);
    GameManager::LogFirebaseEvent(Event::main_entry);
    EXPECT_EQ(sent("main_entry"), 1);
    EXPECT_TRUE(GameManager::IsLogged(Event::main_entry));
    EXPECT_EQ(Preferences::GetInt("Log_main_entry", 0), 1);
    EXPECT_TRUE(DebugLog::contains("LogFirebaseEvent(main_entry)"));

    restartProgram();
    GameManager::LogFirebaseEvent(Event::main_entry);
    EXPECT_EQ(sent("main_entry"), 0);
    EXPECT_TRUE(DebugLog::lines().empty());  // the logger returns before its line
    GameManager::LogFirebaseEvent(Event::load_start);  // a different event is still due
    EXPECT_EQ(sent("load_start"), 1);
}

// Both events are sent in the first run, but just first_boss_fail has no parameters and leaves a
// marker. After the restart it is held back, so one event remains, and its stage of 3 rather than
// 5 proves that it belongs to the second run.
TEST_F(FunnelTest, AParameterisedEventIsSentEveryTimeAndNeverMarked) {
    GameManager::LogFirebaseEvent(Event::game_first_fail, stageParameter(5));
    GameManager::LogFirebaseEvent(Event::first_boss_fail);
    EXPECT_FALSE(GameManager::IsLogged(Event::game_first_fail));
    EXPECT_FALSE(Preferences::HasKey("Log_game_first_fail"));

    restartProgram();
    GameManager::LogFirebaseEvent(Event::game_first_fail, stageParameter(3));
    GameManager::LogFirebaseEvent(Event::first_boss_fail);
    const std::vector<AnalyticsEvent> events = AnalyticsSdk::events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "game_first_fail");
    ASSERT_EQ(events[0].parameters.size(), 1u);
    EXPECT_EQ(events[0].parameters[0].name, "stage");
    EXPECT_EQ(std::get<int64_t>(events[0].parameters[0].value), 3);
}

// On a fresh store both events go out, and the list keeps the order of the calls. The second has
// an empty parameter list, so the stage of the first does not carry over.
TEST_F(FunnelTest, AFailedFirstBossRunSendsTheFailureThenTheBossEvent) {
    GameManager::LogFirebaseEvent(Event::game_first_fail, stageParameter(5));
    GameManager::LogFirebaseEvent(Event::first_boss_fail);
    const std::vector<AnalyticsEvent> events = AnalyticsSdk::events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "game_first_fail");
    EXPECT_EQ(events[1].name, "first_boss_fail");
    EXPECT_TRUE(events[1].parameters.empty());
}

// Deleting the store takes the marker away within the same run, so the logger has to ask the store
// and not a remembered flag. The first and second calls send and the third is stopped by the new
// marker, which gives 2.
TEST_F(FunnelTest, AnEmptiedStoreSendsEveryEventOnceMore) {
    GameManager::LogFirebaseEvent(Event::splash_mireva);
    Preferences::store().deleteAll();
    GameManager::LogFirebaseEvent(Event::splash_mireva);
    GameManager::LogFirebaseEvent(Event::splash_mireva);
    EXPECT_EQ(sent("splash_mireva"), 2);
}

TEST_F(FunnelTest, SetLoggedMarksAndIsLoggedReadsOnlyAStoredOne) {
    EXPECT_FALSE(GameManager::IsLogged(Event::stage_3));
    // A stored 2 does not count as logged: the value decides, not the presence of the key.
    // SetLogged then overwrites it, and the event is held back although it was never sent.
    Preferences::SetInt("Log_stage_3", 2);
    EXPECT_FALSE(GameManager::IsLogged(Event::stage_3));
    GameManager::SetLogged(Event::stage_3);
    EXPECT_TRUE(GameManager::IsLogged(Event::stage_3));
    GameManager::LogFirebaseEvent(Event::stage_3);
    EXPECT_EQ(sent("stage_3"), 0);
}

// The event is refused before the marker step, so no "Log_none" key is left in the store either.
TEST_F(FunnelTest, NoneIsNeverSent) {
    GameManager::LogFirebaseEvent(Event::none);
    EXPECT_TRUE(AnalyticsSdk::events().empty());
    EXPECT_FALSE(Preferences::HasKey("Log_none"));
}

TEST_F(FunnelTest, TheEventsFileHoldsOneValidJsonLinePerEvent) {
    // Two steps put game_time at 1/60 and not 2/60, because the first step still runs at time
    // zero.
    engine_->step();
    engine_->step();
    GameManager::LogFirebaseEvent(Event::game_entry);
    GameManager::LogFirebaseEvent(Event::game_first_fail, stageParameter(7));
    // Goes straight to the SDK, so no marker is involved. The value holds quotes and a backslash
    // before a b; written without escaping, the quotes would end the JSON string early and \b
    // would be read as a backspace.
    AnalyticsSdk::logEvent("event_game_over_pattern", {{"balance_code", std::string("N-3-\"a\"\\b")}});
    restartProgram();
    GameManager::LogFirebaseEvent(Event::fail_continue);

    std::ifstream file(dir_ / kAnalyticsFileName);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(file, line);) {
        // Checking with accept first makes a broken line fail with its text in the message, where
        // parse alone would throw.
        ASSERT_TRUE(nlohmann::json::accept(line)) << line;
        lines.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(lines.size(), 4u);  // the file keeps the events of both runs
    EXPECT_EQ(lines[0]["name"], "game_entry");
    // An event without parameters still has an empty object here. A missing key would read as null
    // and fail the comparison.
    EXPECT_EQ(lines[0]["params"], nlohmann::json::object());
    EXPECT_DOUBLE_EQ(lines[0]["game_time"].get<double>(), 1.0 / 60.0);
    // The expected value is beyond the 32-bit range, so it has to be read as int64_t.
    EXPECT_GT(lines[0]["timestamp"].get<int64_t>(), 1'600'000'000'000);
    EXPECT_EQ(lines[1]["params"]["stage"], 7);
    EXPECT_EQ(lines[2]["name"], "event_game_over_pattern");
    EXPECT_EQ(lines[2]["params"]["balance_code"], "N-3-\"a\"\\b");
    EXPECT_EQ(lines[3]["name"], "fail_continue");
}

TEST_F(FunnelTest, AnUnwritableFileKeepsEventsInMemoryWithOneErrorLine) {
    // Replaces the events folder set at the program start but leaves the store in place, so
    // markers can still be saved while the events file cannot be written. Two events then give a
    // single error line, which keeps a lasting failure from filling the log.
    AnalyticsSdk::setDataFolder((dir_ / "missing" / "folder").string());
    GameManager::LogFirebaseEvent(Event::load_start);
    GameManager::LogFirebaseEvent(Event::load_end);
    EXPECT_EQ(AnalyticsSdk::events().size(), 2u);
    int errors = 0;
    for (const auto& line : DebugLog::lines()) errors += line.isError;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(GameManager::IsLogged(Event::load_end));  // marked whether or not delivery worked
}

}  // namespace
