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
    /// The run begins at the next capture's frame (a daily run started from the home screen):
    /// frames are counted from there, as a run started in its scene counts them from 0.
    void startAtNextCapture() { firstFramePending_ = true; }
    /// The code of the run so far, lasting until the current frame and afterFrames more (the
    /// result screen it ends on then shows in a replay).
    std::string codeSoFar(engine::Engine& engine, int64_t afterFrames);
    /// Writes the code; false with error() set when the file cannot be written.
    bool finish(engine::Engine& engine);
    const std::string& error() const { return error_; }
    const Replay& replay() const { return replay_; }
    /// The code of what was captured (whole once finish() has run).
    std::string code() const { return encodeReplayCode(replay_); }

private:
    /// Keeps the taps a bot gave the game in the last frame, as taps of that frame.
    void takeProgramTaps(engine::Engine& engine);

    std::string path_;
    std::string error_;
    Replay replay_;
    uint64_t programTapsSeen_ = 0;
    int64_t firstFrame_ = 0;
    bool firstFramePending_ = false;
};

/// The recorder --record-code asks for, or null.
std::unique_ptr<ReplayCodeRecorder> openReplayCodeRecorder(const CliOptions& options, unsigned long long seed);
