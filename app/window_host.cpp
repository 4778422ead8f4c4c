#include "window_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "game_session.h"
#include "player_store.h"
#include "replay_watch.h"
#include "sdl_events.h"
#include "sdl_pixels.h"
#include "content/sound_bank.h"
#include "input_recorder.h"
#include "run_summary.h"
#include "state_file.h"
#include "platform/app/app_services.h"
#include "platform/audio/audio.h"
#include "services/game_master.h"
#include "platform/render/render_system.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// After a stall (a dragged window, a breakpoint) the game catches up at most this many frames
// instead of racing through the lost time.
constexpr int kMaxCatchUpFrames = 5;

struct SdlVideo {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    ~SdlVideo() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

void updateScreenSize(SDL_Window* window, engine::Engine& engine) {
    int w = 0, h = 0;
    drawablePixels(window, w, h);
    if (w <= 0 || h <= 0) return;
    engine.input().setScreenSize({float(w), float(h)});
    engine::AppServices::setScreenSize(w, h, engine::AppServices::screenDpi());
}

/// Feeds one SDL event to the game. Returns false when the window was closed.
/// While recording, a press is released on the next frame whatever the mouse does, exactly as a
/// scripted tap is, so that the recording replays the run it was made from.
bool handleEvent(const SDL_Event& event, SDL_Window* window, engine::Engine& engine, bool recording) {
    if (event.type == SDL_QUIT) return false;
    feedSdlEvent(event, window, engine, {.pressesOnly = recording, .updateScreenSize = updateScreenSize});
    // Losing and regaining focus is the desktop's going to the background and back.
    if (event.type == SDL_WINDOWEVENT && GameMaster::instance) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) GameMaster::instance->OnApplicationPause(true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) GameMaster::instance->OnApplicationPause(false);
    }
    return true;
}

/// SDL falls back to drivers that draw nowhere when there is no display; a player would only
/// see a program that seems to hang, so those count as no display.
bool hasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "evdev") != 0;
}

bool displayEnvironmentMissing() {
#if defined(__linux__)
    return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER");
#else
    return false;
#endif
}

// With RINGBLADE_REPORT_FIRST_FRAME set, the moment the first frame has been presented goes to
// stderr on the monotonic clock, so that a benchmark that noted the clock before starting the
// program measures start-up to the first picture.
void reportFirstFrame() {
    if (!std::getenv("RINGBLADE_REPORT_FIRST_FRAME")) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "ringblade: first frame presented at %lld ns\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
}

/// Draws the engine's frames into the window and opens the sound device. False (with a message)
/// when the window cannot be drawn into.
bool attachWindow(SDL_Window* window, engine::Engine& engine) {
    auto target = engine::RenderTarget::createWindowTarget(window, /*vsync=*/false);
    if (!target) {
        std::fprintf(stderr, "ringblade: cannot draw into the window (%s)\n", SDL_GetError());
        return false;
    }
    engine.system<engine::RenderSystem>().attachTarget(std::move(target));
    updateScreenSize(window, engine);
    // Without a sound device the game plays on silently; the mixer has logged why.
    engine.system<engine::AudioMixer>().openDevice();
    return true;
}

void detachWindow(engine::Engine& engine) {
    engine.system<engine::AudioMixer>().closeDevice();
    engine.system<engine::RenderSystem>().detachTarget();
}

bool writeStateOut(engine::Engine& engine, const std::string& path) {
    if (path.empty()) return true;
    std::string error;
    if (writeRunState(collectRunState(engine), path, error)) return true;
    std::fprintf(stderr, "ringblade: %s\n", error.c_str());
    return false;
}

/// How watching a replay in the window ended: the window was closed (with the exit status), or
/// the player asked for today's daily run.
struct WatchEnd {
    bool closed = true;
    int status = 0;
    CliOptions daily;
};

/// Plays the replay the options name in the window, at the window's frame rate.
WatchEnd watchInWindow(SDL_Window* window, const CliOptions& options) {
    std::string error;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<ReplayWatch> watch = ReplayWatch::open(options, session, engine::makeDesktopAppBackend(), error);
    if (!watch) {
        std::fprintf(stderr, "ringblade: %s\n", error.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ringblade", error.c_str(), window);
        return {.status = 2, .daily = {}};
    }
    engine::Engine& engine = watch->session().engine();
    if (!attachWindow(window, engine)) return {.status = 1, .daily = {}};
    logPlayerEvent(options.dataDir, "replay_open", {{"date", watch->replayOptions().date}});

    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const double frameTicks = kFrameSeconds * double(ticksPerSecond);
    double nextFrameAt = double(SDL_GetPerformanceCounter());
    bool open = true;
    while (open && !watch->dailyAsked()) {
        const double now = double(SDL_GetPerformanceCounter());
        if (now < nextFrameAt) {
            const double waitMs = (nextFrameAt - now) * 1000.0 / double(ticksPerSecond);
            SDL_Delay(waitMs > 1.5 ? Uint32(waitMs - 0.5) : 1);
            continue;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) open = false;
            feedSdlEventToWatch(event, window, *watch, {.updateScreenSize = updateScreenSize});
        }
        if (!open) break;
        watch->tick();
        prepareSoundBankInBackground();
        nextFrameAt += frameTicks;
        if (now - nextFrameAt > frameTicks * kMaxCatchUpFrames) nextFrameAt = now;
    }
    WatchEnd end{.closed = open == false, .status = 0, .daily = watch->dailyOptions()};
    if (end.closed && !writeStateOut(engine, options.stateOutPath)) end.status = 1;
    detachWindow(engine);
    watch.reset();
    return end;
}

}  // namespace

int runInWindow(const CliOptions& given) {
    CliOptions options = given;
    if (displayEnvironmentMissing()) {
        std::fprintf(stderr, "ringblade: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); to run without a window use --headless\n");
        return 1;
    }
    SdlVideo video;
    if (video.ok && !hasRealDisplay()) {
        std::fprintf(stderr, "ringblade: no display available (SDL video driver '%s'); to run without a window use --headless\n",
                     SDL_GetCurrentVideoDriver());
        return 1;
    }
    if (!video.ok) {
        std::fprintf(stderr, "ringblade: no display available (%s); to run without a window use --headless\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Ringblade", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.windowWidth,
                                          options.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "ringblade: cannot open a window (%s); to run without a window use --headless\n", SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    if (options.replayCode) {
        // A watched replay that ends in today's daily run plays it on in the same window.
        WatchEnd watched = watchInWindow(window, options);
        if (watched.closed) {
            SDL_DestroyWindow(window);
            return watched.status;
        }
        options = watched.daily;
    }
    GameSession session(options, engine::makeDesktopAppBackend());
    if (!session.ok()) {
        std::fprintf(stderr, "ringblade: %s\n", session.error().c_str());
        // The player may have started the game from a menu, with no terminal to read.
        if (session.failureStatus() == kPlayerDataInUseStatus)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ringblade", session.error().c_str(), window);
        SDL_DestroyWindow(window);
        return session.failureStatus();
    }
    engine::Engine& engine = session.engine();
    if (!attachWindow(window, engine)) {
        SDL_DestroyWindow(window);
        return 1;
    }
    // The bot plays in the window too, so that a window's cost can be measured over real play.
    if (options.autoplay) enableAutoplay(engine, options, session.seed());

    // A recorder that cannot open its file costs the player nothing: the run plays on unrecorded,
    // and the program ends with a failure status.
    std::unique_ptr<InputRecorder> recorder = session.openRecorder(options);
    int status = !options.recordPath.empty() && !recorder ? 1 : 0;
    bool firstFrameReported = false;
    bool releasePending = false;
    engine::Vec2 releaseAt{};

    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const double frameTicks = kFrameSeconds * double(ticksPerSecond);
    double nextFrameAt = double(SDL_GetPerformanceCounter());
    bool running = true;
    while (running && !session.quitRequested()) {
        const double now = double(SDL_GetPerformanceCounter());
        if (now < nextFrameAt) {
            // The limiter sleeps rather than spinning a core.
            const double waitMs = (nextFrameAt - now) * 1000.0 / double(ticksPerSecond);
            SDL_Delay(waitMs > 1.5 ? Uint32(waitMs - 0.5) : 1);
            continue;
        }
        if (releasePending) {
            engine.input().feedRelease(releaseAt);
            releasePending = false;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (!handleEvent(event, window, engine, recorder != nullptr)) running = false;
        if (!running) break;
        if (recorder) {
            if (engine.input().pressedThisFrame()) {
                releasePending = true;
                releaseAt = engine.input().pointerPosition();
            }
            recorder->capture(engine);
        }
        session.frame();
        if (!firstFrameReported) {
            firstFrameReported = true;
            reportFirstFrame();
        }
        // --run-for ends a windowed run too (start-up and frame-cost measurements use it).
        if (options.runForSeconds && engine.time() >= *options.runForSeconds - 1e-9) break;
        // The sounds are made on a worker once the first frame is up; loops stay silent until then.
        prepareSoundBankInBackground();
        nextFrameAt += frameTicks;
        if (now - nextFrameAt > frameTicks * kMaxCatchUpFrames) nextFrameAt = now;
    }
    session.finish();
    if (recorder && !recorder->finish(engine)) {
        std::fprintf(stderr, "ringblade: %s\n", recorder->error().c_str());
        status = 1;
    }
    if (!writeStateOut(engine, options.stateOutPath)) status = 1;
    detachWindow(engine);
    SDL_DestroyWindow(window);
    return status;
}
