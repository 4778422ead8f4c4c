#pragma once
#include <memory>
#include <string>

#include "cli_options.h"
#include "input_recorder.h"
#include "replay_run.h"
#include "platform/app/app_services.h"
#include "platform/core/engine.h"

/// One run of the game, shared by the window and the headless host: the engine, the player's
/// store, the seeded randomness and the first scene. The host calls frame() once per frame.
class GameSession {
public:
    /// Whose data the run plays from: the player's own store, or a fresh one in memory that
    /// nothing outlives (a watched replay must leave the player's coins and records alone).
    enum class PlayerData { Own, Scratch };

    /// Sets everything up; on failure ok() is false and error() says why. A device backend, when
    /// given, serves the app services from the start (the headless one otherwise).
    explicit GameSession(const CliOptions& options, std::unique_ptr<engine::AppBackend> device = nullptr,
                         PlayerData playerData = PlayerData::Own);
    ~GameSession();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    /// The exit status for a failed set-up: 2 for what the command line asked wrongly, 1 for
    /// data the game cannot run on (a broken table), 3 when another program plays from the same
    /// player data.
    int failureStatus() const { return failureStatus_; }
    engine::Engine& engine() { return *engine_; }
    /// The seed of the game's random draws (--seed, or one taken from the clock).
    unsigned long long seed() const { return seed_; }

    /// Runs one frame of the game.
    void frame();
    /// True once the game asked to quit.
    bool quitRequested() const;
    /// At the end of the run: one more attempt to save what the player's store kept in memory.
    void finish();

    /// The recorder --record asks for, writing this run's seed, first scene and start stage; null
    /// when none is asked for, or when the file cannot be opened (the reason is on stderr).
    std::unique_ptr<InputRecorder> openRecorder(const CliOptions& options) const;

    /// The scene a run starts in when --scene is not given.
    static std::string defaultFirstScene();

    /// Seconds a daily run's replay code goes on after the moment it is taken, so that its
    /// result screen shows when it is watched.
    static constexpr double kReplayTailSeconds = 2.0;

private:
    /// Keeps the replay code of every daily run the game starts, for its record and share line.
    void keepDailyRunCodes(const CliOptions& options);

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<ReplayCodeRecorder> dailyCode_;
    std::string error_;
    int failureStatus_ = 2;
    unsigned long long seed_ = 0;
};
