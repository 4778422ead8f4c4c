#pragma once
// Watching a replay in the window or the browser: the code's taps and back presses drive the
// game frame by frame exactly as the headless replay does, while the player's own presses only
// reach the watch's buttons (pause, 2x speed, skip to the end, and at the end today's daily run).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "content/replay_watch_ui.h"
#include "game_session.h"
#include "input_script.h"

class ReplayWatch {
public:
    using Control = content::ReplayWatchUi::Control;

    /// The frames one host tick may spend skipping (past it the rest waits for the next tick, so
    /// the window stays live through a very long replay).
    static constexpr double kSkipBudgetSeconds = 0.025;

    /// Watches the replay a code holds (options.replayCode: the code, or @FILE). The code is read
    /// first: one that is refused returns null with error set to its message and leaves session
    /// as it was. Otherwise session is replaced by the replay's, on a scratch store (watching
    /// changes nothing of the player's coins, best stage or daily record); when that cannot be
    /// set up, session is emptied and error says why. The session must outlive the watch. The
    /// device (null: none) keeps its buzz and its names, but the replayed taps open no address
    /// and share nothing to its clipboard.
    static std::unique_ptr<ReplayWatch> open(const CliOptions& options, std::unique_ptr<GameSession>& session,
                                             std::unique_ptr<engine::AppBackend> device, std::string& error);

    GameSession& session() { return session_; }

    /// One drawn frame of the host: the replay's next frame (two at 2x, none while paused or
    /// over), drawn once; while skipping, as many frames as kSkipBudgetSeconds allows, undrawn
    /// but the last.
    void tick();
    /// The player pressed at screen pixels: the button there, if any, does its work.
    Control press(engine::Vec2 screenPixels);
    void togglePause();
    void toggleSpeed();
    void skipToEnd();
    /// The player asked for today's daily run (the button at the end).
    void askForDaily() { dailyAsked_ = ended(); }

    bool paused() const { return paused_; }
    int framesPerTick() const { return framesPerTick_; }
    bool skipping() const { return skipping_; }
    bool ended() const;
    bool dailyAsked() const { return dailyAsked_; }
    /// The options of the daily run the end's button starts: today's, on the player's own data.
    CliOptions dailyOptions() const;
    /// The run the code holds (its seed, date, scene, step and length).
    const CliOptions& replayOptions() const { return replay_; }

private:
    ReplayWatch(GameSession& session, CliOptions given, CliOptions replay, std::vector<ScriptCommand> commands);
    void runFrame(bool drawn);
    void noteEnd();

    CliOptions given_;
    CliOptions replay_;
    GameSession& session_;
    std::unique_ptr<ScriptPlayer> script_;
    std::unique_ptr<content::ReplayWatchUi> ui_;
    int64_t endFrame_ = 0;
    bool paused_ = false;
    int framesPerTick_ = 1;
    bool skipping_ = false;
    bool endShown_ = false;
    bool dailyAsked_ = false;
};
