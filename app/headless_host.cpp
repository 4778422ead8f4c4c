/*
 * Plays a game without a window, as fast as the loop turns. The input comes from a script file or
 * a replay code, and the length of the run is settled as a count of frames before the session is
 * built. Each turn feeds input, records it, steps the game and takes the screenshots due. However
 * the loop ends, the recorders are finished, the store is flushed and the final state is written
 * if asked for; the result is the program's exit status.
 */
#include "headless_host.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "frontend/general_function.h"
#include "game_session.h"
#include "input_recorder.h"
#include "input_script.h"
#include "platform/app/app_services.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "replay_run.h"
#include "run_summary.h"
#include "screenshots.h"
#include "state_file.h"

namespace {

// Without --run-for a scripted run ends one second after its last command, a plain one after 10 s.
constexpr double kDefaultRunSeconds = 10.0;
constexpr double kAfterScriptSeconds = 1.0;

// Prints its own message on failure, so the caller only has to return a status. commands is
// replaced only when the whole script parsed.
bool loadScript(const std::string& path, std::vector<ScriptCommand>& commands) {
    std::string error;
    const std::optional<std::string> text = readScriptFile(path, error);
    if (!text) {
        std::fprintf(stderr, "ringblade: %s\n", error.c_str());
        return false;
    }
    auto parsed = parseInputScript(*text, path, error);
    if (!parsed) {
        std::fprintf(stderr, "ringblade: %s\n", error.c_str());
        return false;
    }
    commands = std::move(*parsed);
    return true;
}

// A stop asked by a signal is taken at the end of the frame that is running, so the state file
// and the summary describe a whole frame and the store closes as at any end.
volatile std::sig_atomic_t stopSignal = 0;
// Only stores the number, as little else is allowed inside a signal handler; the frame loop reads
// it.
extern "C" void noteStopSignal(int signal) { stopSignal = signal; }

struct StopSignals {
    struct sigaction previousTerm {}, previousInt {};
    StopSignals() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = noteStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, &previousTerm);
        ::sigaction(SIGINT, &action, &previousInt);
    }
    ~StopSignals() {
        ::sigaction(SIGTERM, &previousTerm, nullptr);
        ::sigaction(SIGINT, &previousInt, nullptr);
    }
};

// --run-for wins over the rest. Otherwise a script whose last command is at 4 s gives 5 s, and a
// screenshot at 12 s stretches that to 13. The last command is taken as the latest, so commands
// must be in time order.
double runSeconds(const CliOptions& options, const std::vector<ScriptCommand>& commands) {
    if (options.runForSeconds) return *options.runForSeconds;
    double latest = kDefaultRunSeconds;
    if (!commands.empty()) latest = commands.back().gameTimeSeconds + kAfterScriptSeconds;
    for (const auto& shot : options.screenshots) latest = std::max(latest, shot.gameTimeSeconds + kAfterScriptSeconds);
    return latest;
}

}  // namespace

int runHeadless(const CliOptions& given) {
    // Declared first and so destroyed last: the handlers stay in place while the session closes.
    StopSignals signals;
    std::vector<ScriptCommand> commands;
    CliOptions options = given;
    if (given.replayCode) {
        std::string error;
        std::optional<CliOptions> replay = replayRunOptions(given, commands, error);
        if (!replay) {
            std::fprintf(stderr, "ringblade: %s\n", error.c_str());
            return 2;
        }
        options = std::move(*replay);
    } else if (!options.scriptPath.empty() && !loadScript(options.scriptPath, commands)) {
        return 2;
    }

    const double seconds = runSeconds(options, commands);
    std::string runError;
    // Counted here even if --run-for was checked at parsing, because a length taken from a script,
    // a screenshot or the default has not been.
    const std::optional<long long> frames = runFrameCount(seconds, options.stepSeconds, runError);
    if (!frames) {
        std::fprintf(stderr, "ringblade: the run of %s\n", runError.c_str());
        return 2;
    }
    for (const auto& shot : options.screenshots)
        if (shot.gameTimeSeconds > double(*frames) * options.stepSeconds + 1e-7) {
            std::fprintf(stderr, "ringblade: the screenshot at %g s ('%s') lies after the end of the run (%g s)\n",
                         shot.gameTimeSeconds, shot.path.c_str(), double(*frames) * options.stepSeconds);
            return 2;
        }

    // A headless run asks no outside service unless told where, so that a script always plays
    // out the same way.
    ::setenv(GeneralFunction::kRegionURLEnvironment, "", /*overwrite=*/0);
    GameSession session(options);
    if (!session.ok()) {
        std::fprintf(stderr, "ringblade: %s\n", session.error().c_str());
        return session.failureStatus();
    }
    engine::Engine& engine = session.engine();
    engine.system<engine::AudioMixer>().mixSamples = false;  // no device: positions only
    if (options.windowSizeGiven) {
        // The screen of a phone or window of that shape: the UI and the taps map through it.
        engine.input().setScreenSize({float(options.windowWidth), float(options.windowHeight)});
        engine::AppServices::setScreenSize(options.windowWidth, options.windowHeight, engine::AppServices::screenDpi());
    }
    ScreenshotQueue screenshots(options.screenshots, options.windowSizeGiven ? options.windowWidth : 0,
                                options.windowSizeGiven ? options.windowHeight : 0);
    if (!screenshots.empty() && !screenshots.prepare(engine)) return 1;
    if (options.autoplay) enableAutoplay(engine, options, session.seed());

    std::unique_ptr<InputRecorder> recorder = session.openRecorder(options);
    // A null recorder with a path given means the file did not open; openRecorder has already
    // printed why.
    if (!options.recordPath.empty() && !recorder) return 1;
    std::unique_ptr<ReplayCodeRecorder> codeRecorder = openReplayCodeRecorder(options, session.seed());

    const int64_t frameLimit = *frames;
    ScriptPlayer script(std::move(commands), options.scriptPath);
    int status = 0;
    // The order inside a turn matters: the script's input must be in the engine before the
    // recorders capture it, and both must come before the step that uses it. Screenshots follow
    // the step and so show its result.
    for (int64_t f = 0; f < frameLimit; ++f) {
        script.feed(engine);
        if (!script.failure().empty()) {
            std::fprintf(stderr, "ringblade: %s\n", script.failure().c_str());
            status = 2;
            break;
        }
        if (recorder) recorder->capture(engine);
        if (codeRecorder) codeRecorder->capture(engine);
        session.frame();
        // A failed screenshot marks the run but does not end it.
        if (!screenshots.captureDue(engine)) status = 1;
        if (session.quitRequested()) break;
        if (stopSignal != 0) {
            // The shell's convention for a run ended by a signal: SIGINT (2) gives 130, SIGTERM
            // (15) gives 143.
            status = 128 + int(stopSignal);
            break;
        }
    }
    // Also reached after a break, so a run cut short still gets its recording. Here and below a
    // failure sets the status only if it is still 0, which keeps the first cause.
    if (recorder && !recorder->finish(engine)) {
        std::fprintf(stderr, "ringblade: %s\n", recorder->error().c_str());
        if (status == 0) status = 1;
    }
    if (codeRecorder && !codeRecorder->finish(engine)) {
        std::fprintf(stderr, "ringblade: %s\n", codeRecorder->error().c_str());
        if (status == 0) status = 1;
    }
    session.finish();
    if (!options.stateOutPath.empty()) {
        std::string error;
        if (!writeRunState(collectRunState(engine), options.stateOutPath, error)) {
            std::fprintf(stderr, "ringblade: %s\n", error.c_str());
            if (status == 0) status = 1;
        }
    }
    if (options.autoplay) std::printf("%s\n", runSummaryLine(engine).c_str());
    return status;
}
