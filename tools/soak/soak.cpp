// A long soak of the real game: the bot plays stage after stage in one process (restarting after
// every result screen) while resident memory is sampled. Build it with the sanitizers on
// (scripts/soak.sh does) so that any memory error or undefined behaviour ends the soak at once.
//
//     ringblade_soak [--stages N] [--seed S] [--warm-up N] [--every N] [--window N]
//
// Prints one line per sample and a closing line; exits 1 when memory after the warm-up grew by
// more than the allowed share, or when the processor time a stage costs grew by more than the
// allowed share between the first and the last window of stages (something that piles up per
// stage and is walked every frame).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_options.h"
#include "foundation/game_manager.h"
#include "game_session.h"
#include "platform/audio/audio.h"
#include "run_summary.h"
#include "ui_locator.h"

namespace {

constexpr const char* kRestartButton = "Canvas/ResultView/RestartButton";
/// Growth of resident memory from the end of the warm-up to the end, beyond which the soak fails.
constexpr double kAllowedGrowth = 0.10;
/// Growth of the processor time per stage from the first window of stages to the last.
constexpr double kAllowedSlowdown = 0.10;

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// The processor time and game time the stages of one window took.
struct StageWindow {
    long long firstStage = 0, endStage = 0;
    double startSeconds = -1, endSeconds = -1;
    double startGameSeconds = 0, endGameSeconds = 0;

    bool started() const { return startSeconds >= 0; }
    bool done() const { return endSeconds >= 0; }
    /// Notes the clocks when the count of stages played reaches the window's edges.
    void note(long long stagesPlayed, double gameSeconds) {
        if (!started() && stagesPlayed >= firstStage) {
            startSeconds = processorSeconds();
            startGameSeconds = gameSeconds;
            firstStage = stagesPlayed;
        }
        if (started() && !done() && stagesPlayed >= endStage) {
            endSeconds = processorSeconds();
            endGameSeconds = gameSeconds;
            endStage = stagesPlayed;
        }
    }
    long long stages() const { return endStage - firstStage; }
    double millisecondsPerStage() const { return stages() > 0 ? (endSeconds - startSeconds) * 1000.0 / double(stages()) : 0; }
    double gameSecondsPerStage() const { return stages() > 0 ? (endGameSeconds - startGameSeconds) / double(stages()) : 0; }
};

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
    return 0;
}

struct Options {
    int stages = 10000;
    unsigned long long seed = 1;
    int warmUp = 2000;
    int every = 500;
    int window = 1000;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const long long value = std::atoll(argv[i + 1]);
        if (value <= 0) return false;
        if (flag == "--stages") o.stages = int(value);
        else if (flag == "--seed") o.seed = (unsigned long long)value;
        else if (flag == "--warm-up") o.warmUp = int(value);
        else if (flag == "--every") o.every = int(value);
        else if (flag == "--window") o.window = int(value);
        else return false;
    }
    return argc % 2 == 1 && 2LL * o.window <= o.stages;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: ringblade_soak [--stages N] [--seed S] [--warm-up N] [--every N] [--window N]\n"
                             "  (the window of stages timed at the start and at the end is at most half the stages)\n");
        return 2;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "ringblade-soak-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    CliOptions cli;
    cli.headless = true;
    cli.autoplay = true;
    cli.scene = "GameScene";
    cli.dataDir = folder;
    cli.seed = o.seed;
    GameSession session(cli);
    if (!session.ok()) {
        std::fprintf(stderr, "ringblade_soak: %s\n", session.error().c_str());
        return 1;
    }
    engine::Engine& engine = session.engine();
    engine.system<engine::AudioMixer>().mixSamples = false;
    enableAutoplay(engine, cli, o.seed);

    long long stagesPlayed = 0;
    int lastStage = GameManager::Stage();
    int restarts = 0;
    bool releasePending = false;
    engine::Vec2 pressedAt{};
    double warmMegabytes = 0, peakMegabytes = 0;
    long long nextSample = o.every;
    StageWindow first{0, o.window}, last{o.stages - o.window, o.stages};
    first.note(0, engine.time());
    std::printf("stages  game-s  restarts  rss-MB\n");
    const double giveUpAt = 30.0 * o.stages + 600.0;  // game seconds: far beyond any stage's length
    while (stagesPlayed < o.stages) {
        if (engine.time() > giveUpAt) {
            std::fprintf(stderr, "ringblade_soak: only %lld stages after %.0f game seconds\n", stagesPlayed, engine.time());
            return 1;
        }
        if (releasePending) {
            engine.input().feedRelease(pressedAt);
            releasePending = false;
        } else if (GameManager::isGameOver && engine.frameCount() % 30 == 0) {
            if (auto button = uiObjectScreenCentre(kRestartButton)) {
                engine.input().feedPress(*button);
                pressedAt = *button;
                releasePending = true;
                ++restarts;
            }
        }
        session.frame();
        const int stage = GameManager::Stage();
        if (stage > lastStage) stagesPlayed += stage - lastStage;
        lastStage = stage;
        first.note(stagesPlayed, engine.time());
        last.note(stagesPlayed, engine.time());
        if (stagesPlayed >= nextSample) {
            const double megabytes = residentMegabytes();
            if (stagesPlayed >= o.warmUp && warmMegabytes == 0) warmMegabytes = megabytes;
            if (warmMegabytes > 0) peakMegabytes = std::max(peakMegabytes, megabytes);
            std::printf("%6lld  %6.0f  %8d  %6.1f\n", stagesPlayed, engine.time(), restarts, megabytes);
            std::fflush(stdout);
            nextSample += o.every;
        }
    }
    session.finish();
    const double endMegabytes = residentMegabytes();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    const double growth = warmMegabytes > 0 ? (endMegabytes - warmMegabytes) / warmMegabytes : 0;
    std::printf("soak: %lld stages in %.0f game seconds, %d restarts; resident %.1f MB after the warm-up, %.1f MB at the end, "
                "%.1f MB at most (%+.1f %%)\n",
                stagesPlayed, engine.time(), restarts, warmMegabytes, endMegabytes, peakMegabytes, growth * 100);
    const double slowdown = first.millisecondsPerStage() > 0
                                ? last.millisecondsPerStage() / first.millisecondsPerStage() - 1
                                : 0;
    std::printf("soak: stages %lld-%lld took %.2f ms of processor time each (%.1f game s), stages %lld-%lld %.2f ms each "
                "(%.1f game s): %+.1f %%\n",
                first.firstStage + 1, first.endStage, first.millisecondsPerStage(), first.gameSecondsPerStage(),
                last.firstStage + 1, last.endStage, last.millisecondsPerStage(), last.gameSecondsPerStage(), slowdown * 100);
    int status = 0;
    if (growth > kAllowedGrowth) {
        std::fprintf(stderr, "ringblade_soak: resident memory grew by %.1f %% after the warm-up (at most %.0f %% allowed)\n",
                     growth * 100, kAllowedGrowth * 100);
        status = 1;
    }
    if (slowdown > kAllowedSlowdown) {
        std::fprintf(stderr, "ringblade_soak: a stage costs %.1f %% more processor time at the end than at the start "
                     "(at most %.0f %% allowed)\n", slowdown * 100, kAllowedSlowdown * 100);
        status = 1;
    }
    return status;
}
