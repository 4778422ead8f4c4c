#pragma once
// Playing a replay code headless, and making one from a run.
#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "input_script.h"
#include "platform/core/engine.h"
#include "replay_code.h"

/// The code --replay names: the text itself, or with a leading '@' the file holding it (surrounding
/// white space is dropped). Refuses with the damaged-code message a file too large to hold a code
/// and with a line naming the path a file that cannot be read.
std::optional<std::string> replayCodeText(const std::string& flagValue, std::string& error);

/// The options and input of the run a code holds: its seed, scene, start stage, step and length on
/// top of the given options (which keep their data folder, outputs and screen). error is set to
/// one of the code's messages, or says why the code could not be read.
std::optional<CliOptions> replayRunOptions(const CliOptions& options, std::vector<ScriptCommand>& commands,
                                           std::string& error);

/// Collects the taps and back presses a run is fed and writes them as one replay code (a line)
/// when the run ends.
class ReplayCodeRecorder {
public:
    ReplayCodeRecorder(std::string path, Replay header);
    /// Call where InputRecorder::capture is called: after the frame's input, before it runs.
    void capture(engine::Engine& engine);
    /// Writes the code; false with error() set when the file cannot be written.
    bool finish(engine::Engine& engine);
    const std::string& error() const { return error_; }
    const Replay& replay() const { return replay_; }
    /// The code of what was captured (whole once finish() has run).
    std::string code() const { return encodeReplayCode(replay_); }

private:
    std::string path_;
    std::string error_;
    Replay replay_;
};

/// The recorder --record-code asks for (a daily run keeps one without a file), or null.
std::unique_ptr<ReplayCodeRecorder> openReplayCodeRecorder(const CliOptions& options, unsigned long long seed);
