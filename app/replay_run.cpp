/*
 * Turns a replay code into the options and input script of a run, and records a live run back into
 * such a code. For playing, the code text is read, trimmed and decoded against the hash of the
 * table folder, then laid over the caller's options. For recording, capture() runs once per frame
 * and appends inputs numbered from the run's first frame. finish() then fixes the length and
 * writes the line. Both directions meet in the Replay struct, so a field added there needs
 * handling in replayRunOptions and openReplayCodeRecorder alike.
 */
#include "replay_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game_session.h"
#include "input_recorder.h"
#include "platform/app/asset_paths.h"
#include "platform/files/regular_file.h"

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Without this check, text of nothing but white space would pass npos to substr, which throws.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::optional<std::string> replayCodeText(const std::string& flagValue, std::string& error) {
    if (flagValue.empty() || flagValue[0] != '@') return trimmed(flagValue);
    const std::string path = flagValue.substr(1);
    std::string why;
    const int fd = engine::openRegularFile(path, O_RDONLY, why);
    if (fd < 0) {
        error = "cannot read the replay code file '" + path + "': " + why;
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    ssize_t got = 0;
    // A read interrupted by a signal returns -1 with EINTR and is tried again. The loop otherwise
    // ends with got at 0 for end of file or -1 for a real error.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) text.append(buffer, size_t(got));
        // The 64 spare characters leave room for surrounding white space, such as the newline
        // finish() writes. Stopping here bounds the memory used, whatever the file's size.
        if (text.size() > kMaxReplayCodeChars + 64) break;  // no code is this long
    }
    ::close(fd);
    if (got < 0) {
        error = "cannot read the replay code file '" + path + "': " + std::strerror(errno);
        return std::nullopt;
    }
    if (text.size() > kMaxReplayCodeChars + 64) {
        error = kReplayDamaged;
        return std::nullopt;
    }
    return trimmed(text);
}

std::optional<CliOptions> replayRunOptions(const CliOptions& options, std::vector<ScriptCommand>& commands,
                                           std::string& error) {
    // The caller must have set options.replayCode, since it is dereferenced unchecked.
    const std::optional<std::string> code = replayCodeText(*options.replayCode, error);
    if (!code) return std::nullopt;
    // The tables the code is checked against are the ones this run would play with.
    // (No engine runs yet: the folder is found as the session will find it.)
    const char* chosen = std::getenv("RINGBLADE_TABLE_DIR");
    // A variable that is set but empty counts as unset.
    const std::string folder = chosen && *chosen ? std::string(chosen)
                                                 : engine::findAssetRoot(engine::AssetSources::forThisProgram(options.assetsDir)) +
                                                       "/" + engine::kTablesFolderName;
    const std::optional<Replay> replay = decodeReplayCode(*code, hashTableFiles(folder), error);
    if (!replay) return std::nullopt;
    CliOptions run = options;
    run.seed = replay->seed;
    run.scene = replay->scene;
    run.startStage = replay->startStage;
    run.date = replay->date;
    run.stepSeconds = 1.0 / replay->framesPerSecond;
    // 3600 frames at 60 a second become a step of 1/60 s and a run of 60 s.
    run.runForSeconds = double(replay->endFrame) * run.stepSeconds;
    // A bot would add its own taps to the recorded ones.
    run.autoplay = false;
    run.scriptPath = "replay code";
    commands = replayScript(*replay);
    return run;
}

ReplayCodeRecorder::ReplayCodeRecorder(std::string path, Replay header) : path_(std::move(path)), replay_(std::move(header)) {}

void ReplayCodeRecorder::capture(engine::Engine& engine) {
    const engine::Input& input = engine.input();
    if (firstFramePending_) {
        firstFrame_ = int64_t(engine.frameCount());
        firstFramePending_ = false;
    }
    // Frames are relative to the run's start: if the run began at engine frame 500, a tap at frame
    // 512 is stored as 12.
    const int64_t frame = int64_t(engine.frameCount()) - firstFrame_;
    // Bot taps belong to the previous frame, so they are appended before this frame's presses to
    // keep the inputs in frame order.
    takeProgramTaps(engine);
    if (input.pressedThisFrame()) {
        const engine::Vec2 at = InputRecorder::toScriptPixels(input.pointerPosition(), input.screenSize());
        replay_.inputs.push_back({Replay::Input::Kind::Tap, frame, int(std::lround(at.x)), int(std::lround(at.y))});
    }
    if (input.backReleasedThisFrame()) replay_.inputs.push_back({Replay::Input::Kind::Back, frame, 0, 0});
}

void ReplayCodeRecorder::takeProgramTaps(engine::Engine& engine) {
    // A bot's taps went to the game during the frame that just ran: the replay feeds them before it.
    const uint64_t taps = engine.input().programTapCount();
    const int64_t frame = int64_t(engine.frameCount()) - 1 - firstFrame_;
    // At the very first captured frame the result is -1: taps from before the run are left out but
    // still counted as seen.
    if (taps > programTapsSeen_ && frame >= 0)
        replay_.inputs.push_back({Replay::Input::Kind::Tap, frame, int(InputRecorder::kProgramTapX), int(InputRecorder::kProgramTapY)});
    // Catching up here makes a second call in the same frame add nothing, so codeSoFar() and
    // finish() can follow capture() without doubling a tap.
    programTapsSeen_ = taps;
}

std::string ReplayCodeRecorder::codeSoFar(engine::Engine& engine, int64_t afterFrames) {
    takeProgramTaps(engine);
    // The length is set on a copy, so recording goes on unaffected by the extra frames.
    Replay replay = replay_;
    replay.endFrame = int64_t(engine.frameCount()) - firstFrame_ + afterFrames;
    return encodeReplayCode(replay);
}

bool ReplayCodeRecorder::finish(engine::Engine& engine) {
    takeProgramTaps(engine);
    // Set before the empty-path return, so code() has the right length even when no file is
    // wanted.
    replay_.endFrame = int64_t(engine.frameCount()) - firstFrame_;
    if (path_.empty()) return true;
    std::string why;
    const int fd = engine::openRegularFile(path_, O_WRONLY | O_CREAT | O_TRUNC, why);
    if (fd < 0 || !engine::writeAllBytes(fd, encodeReplayCode(replay_) + "\n", why)) {
        error_ = "cannot write the replay code '" + path_ + "': " + why;
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Some write errors are reported only on close, so its result counts as part of the write.
    if (::close(fd) != 0) {
        error_ = "cannot write the replay code '" + path_ + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

std::unique_ptr<ReplayCodeRecorder> openReplayCodeRecorder(const CliOptions& options, unsigned long long seed) {
    if (options.recordCodePath.empty()) return nullptr;
    Replay header;
    header.tablesHash = hashLoadedTables();
    header.seed = seed;
    header.date = options.date;
    header.scene = options.scene.empty() ? GameSession::defaultFirstScene() : options.scene;
    header.startStage = options.startStage;
    // Rounding absorbs floating-point error in the step: one stored as 0.016667 gives 59.9988 and
    // is kept as 60. The step must not be zero.
    header.framesPerSecond = int(std::lround(1.0 / options.stepSeconds));
    return std::make_unique<ReplayCodeRecorder>(options.recordCodePath, std::move(header));
}
