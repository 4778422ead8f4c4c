#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "daily_run.h"
#include "replay_code.h"
#include "replay_watch.h"
#include "sdl_events.h"
#include "state_file.h"
#include "support/scratch_folder_test.h"
#include "platform/ui/ui_events.h"
#include "ui_locator.h"

namespace {

namespace fs = std::filesystem;

/// A phone's screen, taller than 9:16: the code's taps must land on the same spots of the game.
constexpr engine::Vec2 kPhoneScreen{1170, 2532};

class ReplayWatching : public ScratchFolderTest {
protected:
    ReplayWatching() : ScratchFolderTest("ringblade-watch-") {}

    void SetUp() override {
        ScratchFolderTest::SetUp();
        // Whatever a watch would write of the player's own goes here, never to the real folder.
        const char* home = std::getenv("XDG_DATA_HOME");
        if (home) savedDataHome_ = home;
        ::setenv("XDG_DATA_HOME", path("home").c_str(), 1);
        // A daily run that reaches the first boss, played headless: its code, and the state the
        // headless replay of that code ends in.
        // Among the taps: one where the watch's SKIP button sits (it must throw all the same), and
        // the back key's quit popup closed by a tap on its CONTINUE button (which a tap placed
        // wrongly on a phone's screen would miss).
        std::ostringstream script;
        for (int i = 0; i < 90; ++i) {
            const double at = 1.0 + i * 0.45 + (i % 5) * 0.05;
            script << at << (i == 10 ? " tap 960 1800\n" : " tap\n");
            if (i == 30) script << at + 0.2 << " back\n" << at + 0.35 << " tap 340 1330\n";
        }
        std::ofstream(path("taps.txt")) << script.str();
        ASSERT_EQ(headless("--daily --date 2027-01-01 --run-for 40 --script '" + path("taps.txt") + "' --data-dir '" +
                           path("played") + "' --record-code '" + path("code.txt") + "'"),
                  0);
        ASSERT_EQ(headless("--replay @'" + path("code.txt") + "' --data-dir '" + path("replayed") + "' --state-out '" +
                           path("replayed.json") + "'"),
                  0);
        std::ifstream in(path("replayed.json"));
        headlessState_ = nlohmann::json::parse(in);
        ASSERT_GE(headlessState_["stage"].get<int>(), 5);
    }

    void TearDown() override {
        if (savedDataHome_) ::setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        ScratchFolderTest::TearDown();
    }

    int headless(const std::string& arguments) const {
        const int status = std::system((std::string(RINGBLADE_BINARY) + " --headless " + arguments + " > /dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::unique_ptr<ReplayWatch> openWatch(const std::string& dataDir = "") {
        CliOptions options;
        options.replayCode = "@" + path("code.txt");
        options.dataDir = dataDir;
        std::string error;
        std::unique_ptr<ReplayWatch> watch = ReplayWatch::open(options, session_, nullptr, error);
        EXPECT_TRUE(watch) << error;
        if (watch) watch->session().engine().input().setScreenSize(kPhoneScreen);
        return watch;
    }

    /// The state without the watch's own overlay.
    static nlohmann::json withoutOverlay(nlohmann::json state) {
        nlohmann::json objects = nlohmann::json::array();
        for (const auto& name : state["objects"])
            if (name.get<std::string>().rfind("ReplayWatch", 0) != 0) objects.push_back(name);
        state["objects"] = objects;
        for (auto it = state["texts"].begin(); it != state["texts"].end();)
            it = it.key().rfind("ReplayWatch", 0) == 0 ? state["texts"].erase(it) : std::next(it);
        return state;
    }

    nlohmann::json headlessState_;
    std::optional<std::string> savedDataHome_;
    std::unique_ptr<GameSession> session_;  // the watch's, which it outlives
};

TEST_F(ReplayWatching, EndsInTheHeadlessReplaysStateAtAnySpeedWhateverThePlayerTaps) {
    enum class Way { Plain, DoubleSpeedWithPauses, SkippedMidway };
    for (const Way way : {Way::Plain, Way::DoubleSpeedWithPauses, Way::SkippedMidway}) {
        std::unique_ptr<ReplayWatch> watch = openWatch();
        ASSERT_TRUE(watch);
        if (way == Way::DoubleSpeedWithPauses) watch->toggleSpeed();
        int ticks = 0;
        for (; !watch->ended() && ticks < 10000; ++ticks) {
            // The player's presses on the play area: any that reached the game would throw a knife.
            if (ticks % 7 == 3) {
                EXPECT_EQ(watch->press({585, 1500}), ReplayWatch::Control::None);
            }
            // Ten ticks of pause every 200.
            if (way == Way::DoubleSpeedWithPauses && (ticks % 200 == 100 || ticks % 200 == 110)) watch->togglePause();
            if (way == Way::SkippedMidway && ticks == 300) watch->skipToEnd();
            watch->tick();
        }
        ASSERT_TRUE(watch->ended());
        // 40 s of frames: one a tick, two a tick, or a skip of the rest within a few ticks.
        const int most = way == Way::Plain ? 2401 : way == Way::DoubleSpeedWithPauses ? 1500 : 320;
        EXPECT_GT(ticks, way == Way::Plain ? 2399 : way == Way::DoubleSpeedWithPauses ? 1200 : 300);
        EXPECT_LT(ticks, most);
        EXPECT_EQ(withoutOverlay(collectRunState(watch->session().engine())), headlessState_) << int(way);
    }
}

TEST_F(ReplayWatching, PausesOnItsButtonAndOffersTodaysDailyAtTheEnd) {
    std::unique_ptr<ReplayWatch> watch = openWatch();
    ASSERT_TRUE(watch);
    engine::Engine& engine = watch->session().engine();
    watch->tick();
    const auto pause = uiObjectScreenCentre("ReplayWatch/Controls/PauseButton");
    ASSERT_TRUE(pause);
    // The game's own hit test passes through the watch's buttons: a replayed tap there reaches
    // whatever of the game lies below.
    EXPECT_FALSE(engine::raycastUi(engine::screenToCanvas(*pause, kPhoneScreen)));
    EXPECT_FALSE(uiObjectScreenCentre("ReplayWatch/End/DailyButton"));
    EXPECT_EQ(watch->press(*pause), ReplayWatch::Control::Pause);
    const int64_t frame = engine.frameCount();
    for (int i = 0; i < 30; ++i) watch->tick();
    EXPECT_EQ(engine.frameCount(), frame);
    EXPECT_EQ(watch->press(*pause), ReplayWatch::Control::Pause);
    watch->tick();
    EXPECT_EQ(engine.frameCount(), frame + 1);

    watch->skipToEnd();
    for (int i = 0; i < 1000 && !watch->ended(); ++i) watch->tick();
    watch->tick();
    EXPECT_FALSE(uiObjectScreenCentre("ReplayWatch/Controls/SkipButton"));
    const auto daily = uiObjectScreenCentre("ReplayWatch/End/DailyButton");
    ASSERT_TRUE(daily);
    EXPECT_FALSE(watch->dailyAsked());
    EXPECT_EQ(watch->press(*daily), ReplayWatch::Control::PlayDaily);
    EXPECT_TRUE(watch->dailyAsked());
    const CliOptions next = watch->dailyOptions();
    EXPECT_FALSE(next.replayCode);
    EXPECT_TRUE(next.daily);
    EXPECT_EQ(next.date, localDateText());
    EXPECT_EQ(next.seed, dailySeed(localDateText()));
}

TEST_F(ReplayWatching, TakesTheHostsKeysAndPressesForItsButtonsNeverForTheGame) {
    std::unique_ptr<ReplayWatch> watch = openWatch();
    ASSERT_TRUE(watch);
    engine::Engine& engine = watch->session().engine();
    engine.input().setScreenSize({540, 960});  // without a window, SDL's points are these pixels
    const auto keyDown = [](SDL_Keycode sym) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        return event;
    };
    const auto press = [](int x, int y) {
        SDL_Event event{};
        event.button = {SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, x, y};
        return event;
    };
    feedSdlEventToWatch(press(270, 600), nullptr, *watch, {});
    EXPECT_FALSE(engine.input().pressedThisFrame());
    EXPECT_FALSE(engine.input().isHeld());
    feedSdlEventToWatch(keyDown(SDLK_SPACE), nullptr, *watch, {});
    EXPECT_TRUE(watch->paused());
    feedSdlEventToWatch(keyDown(SDLK_f), nullptr, *watch, {});
    EXPECT_EQ(watch->framesPerTick(), 2);
    feedSdlEventToWatch(keyDown(SDLK_RETURN), nullptr, *watch, {});
    EXPECT_FALSE(watch->dailyAsked());  // only at the end
    feedSdlEventToWatch(keyDown(SDLK_s), nullptr, *watch, {});
    EXPECT_TRUE(watch->skipping());
    for (int i = 0; i < 1000 && !watch->ended(); ++i) watch->tick();
    ASSERT_TRUE(watch->ended());
    watch->tick();
    const auto daily = uiObjectScreenCentre("ReplayWatch/End/DailyButton");
    ASSERT_TRUE(daily);
    feedSdlEventToWatch(press(int(daily->x), int(daily->y)), nullptr, *watch, {});
    EXPECT_TRUE(watch->dailyAsked());
}

TEST_F(ReplayWatching, LeavesThePlayersDataAlone) {
    for (const std::string& dataDir : {path("player"), std::string()}) {
        std::unique_ptr<ReplayWatch> watch = openWatch(dataDir);
        ASSERT_TRUE(watch);
        watch->skipToEnd();
        for (int i = 0; i < 1000 && !watch->ended(); ++i) watch->tick();
        ASSERT_TRUE(watch->ended());
        // The replayed run taught the lesson of the first throw and logged its stages, in the scratch
        // store only.
        const nlohmann::json prefs = collectRunState(watch->session().engine())["prefs"];
        EXPECT_EQ(prefs.value("TapToThrowLearnt", 0), 1);
        EXPECT_EQ(prefs.value("Log_stage_4", 0), 1);
        watch->session().finish();
        watch.reset();
        session_.reset();
        EXPECT_FALSE(fs::exists(path("player")));
        EXPECT_FALSE(fs::exists(path("home")));
    }
}

TEST_F(ReplayWatching, RefusesABadCodeWithItsMessage) {
    Replay other;
    other.tablesHash = hashTableFiles(RINGBLADE_SOURCE_TABLES) ^ 1;
    other.scene = "GameScene";
    other.endFrame = 60;
    std::ifstream in(path("code.txt"));
    std::string code;
    std::getline(in, code);
    const struct {
        std::string code;
        const char* message;
    } cases[] = {
        {code.substr(0, code.size() - 3), kReplayDamaged},
        {"not a code at all", kReplayDamaged},
        {encodeReplayCode(other), kReplayOtherVersion},
    };
    for (const auto& bad : cases) {
        CliOptions options;
        options.replayCode = bad.code;
        std::string error;
        std::unique_ptr<GameSession> session;
        EXPECT_FALSE(ReplayWatch::open(options, session, nullptr, error)) << bad.code;
        EXPECT_EQ(error, bad.message) << bad.code;
        EXPECT_FALSE(session);
    }
}

}  // namespace
