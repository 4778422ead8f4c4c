// The web host: the browser's frame callback drives the game's frame; the page (index.html)
// sizes the canvas, unlocks audio on the first tap, turns the phone's back gesture into the
// back key and reads the game's state through the exported hooks below.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cli_options.h"
#include "foundation/daily_run.h"
#include "frame_pacer.h"
#include "game_session.h"
#include "player_store.h"
#include "replay_run.h"
#include "replay_watch.h"
#include "sdl_events.h"
#include "sdl_pixels.h"
#include "platform/app/app_services.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "services/game_master.h"
#include "state_file.h"
#include "ui_locator.h"
#include "platform/app/browser/browser_app_backend.h"

extern "C" void ringblade_keep_sdl_helpers();

// This page's address without its '#' part: where a shared daily run is watched.
EM_JS(char*, rb_page_address, (), {
    return allocateUTF8(location.origin + location.pathname + location.search);
});

namespace {

struct WebHost {
    SDL_Window* window = nullptr;
    std::unique_ptr<GameSession> session;
    /// While a replay is watched: it plays the session, and the player's taps reach only it.
    std::unique_ptr<ReplayWatch> watch;
    FramePacer pacer;
    int cssWidth = 0;
    int cssHeight = 0;
    bool firstFrameAnnounced = false;
    /// The page asks the player to turn the phone upright: no frame of play meanwhile.
    bool turnedAside = false;
};

WebHost& host() {
    static WebHost h;
    return h;
}

double nowSeconds() { return emscripten_get_now() / 1000.0; }

void updateScreenSize(SDL_Window* window, engine::Engine& engine) {
    int w = 0, h = 0;
    drawablePixels(window, w, h);
    if (w <= 0 || h <= 0) return;
    engine.input().setScreenSize({float(w), float(h)});
    // Browsers count 96 CSS pixels to the inch; the canvas may have fewer pixels than the screen.
    const float dpi = 96.0f * float(emscripten_get_device_pixel_ratio() * host().pacer.drawingScale());
    engine::AppServices::setScreenSize(w, h, dpi);
}

/// The canvas follows the page's viewport (CSS pixels; SDL scales by the pixel ratio).
void followViewport(WebHost& h) {
    const int width = EM_ASM_INT({ return Math.max(1, Math.floor(window.innerWidth)); });
    const int height = EM_ASM_INT({ return Math.max(1, Math.floor(window.innerHeight)); });
    if (width == h.cssWidth && height == h.cssHeight) return;
    h.cssWidth = width;
    h.cssHeight = height;
    SDL_SetWindowSize(h.window, width, height);
    updateScreenSize(h.window, h.session->engine());
}

void feedEvent(WebHost& h, const SDL_Event& event) {
    if (h.watch) feedSdlEventToWatch(event, h.window, *h.watch, {.updateScreenSize = updateScreenSize});
    else feedSdlEvent(event, h.window, h.session->engine(), {.updateScreenSize = updateScreenSize});
}

/// One frame of the game, or of the watched replay (which may run two, or none while paused).
void runFrame(WebHost& h) {
    if (h.watch) h.watch->tick();
    else h.session->frame();
}

CliOptions pageOptions() {
    CliOptions options;
    options.assetsDir = "/";  // game.data puts the tables in /data and the font in /fonts
    return options;
}

/// The sound device of what plays, kept open for the game that replaces it.
std::unique_ptr<engine::AudioOutput> keepSound(WebHost& h) {
    return h.session ? h.session->engine().system<engine::AudioMixer>().releaseOutput() : nullptr;
}

/// Draws the session's frames into the canvas and sends its sound to the device (the one kept
/// from the game before, else a new one). False (with a message) when the canvas cannot be drawn
/// into.
bool attachCanvas(WebHost& h, std::unique_ptr<engine::AudioOutput> sound = nullptr) {
    engine::Engine& engine = h.session->engine();
    // A daily run's shared link watches its replay on this page.
    if (char* page = rb_page_address()) {
        dailyRun().watchPageAddress = page;
        std::free(page);
    }
    auto target = engine::RenderTarget::createWindowTarget(h.window, /*vsync=*/true);
    if (!target) {
        std::fprintf(stderr, "ringblade: cannot draw into the canvas (%s)\n", SDL_GetError());
        return false;
    }
    engine.system<engine::RenderSystem>().attachTarget(std::move(target));
    updateScreenSize(h.window, engine);
    // Without a sound device the game plays on silently; the mixer has logged why. The page
    // resumes the browser's audio on the first tap.
    if (sound) engine.system<engine::AudioMixer>().setOutput(std::move(sound));
    else engine.system<engine::AudioMixer>().openDevice();
    h.pacer.start(nowSeconds());
    return true;
}

/// Replaces what plays by a game of these options on the player's own data.
bool startGame(WebHost& h, const CliOptions& options, std::unique_ptr<engine::AudioOutput> sound = nullptr) {
    if (!sound) sound = keepSound(h);
    h.watch.reset();
    h.session.reset();  // one engine at a time
    h.session = std::make_unique<GameSession>(options, engine::makeBrowserAppBackend());
    if (!h.session->ok()) {
        std::fprintf(stderr, "ringblade: %s\n", h.session->error().c_str());
        return false;
    }
    return attachCanvas(h, std::move(sound));
}

/// Watches the replay of a code in place of what plays. A refused code changes nothing and
/// returns its message; empty when the replay runs.
std::string watchReplay(WebHost& h, const std::string& code) {
    CliOptions options = pageOptions();
    options.replayCode = code;
    std::string error;
    std::vector<ScriptCommand> unused;
    if (!replayRunOptions(options, unused, error)) return error;
    std::unique_ptr<engine::AudioOutput> sound = keepSound(h);
    h.watch.reset();
    h.watch = ReplayWatch::open(options, h.session, engine::makeBrowserAppBackend(), error);
    if (!h.watch || !attachCanvas(h, std::move(sound))) {
        startGame(h, pageOptions(), std::move(sound));
        return error;
    }
    logPlayerEvent("", "replay_open", {{"date", h.watch->replayOptions().date}});
    return {};
}

/// The watched replay's end button: today's daily run, on the player's own data.
void leaveReplayForDaily(WebHost& h) {
    const CliOptions daily = h.watch->dailyOptions();
    EM_ASM({ if (Module.onReplayLeft) Module.onReplayLeft(); });
    startGame(h, daily);
}

/// The canvas holds the page's size in device pixels times the drawing scale; the browser
/// stretches a smaller one over the page. Drawing and taps follow its size.
void applyDrawingScale(WebHost& h) {
    const double ratio = emscripten_get_device_pixel_ratio() * h.pacer.drawingScale();
    const int width = std::max(1, int(std::lround(h.cssWidth * ratio)));
    const int height = std::max(1, int(std::lround(h.cssHeight * ratio)));
    int shownWidth = 0, shownHeight = 0;
    emscripten_get_canvas_element_size("#canvas", &shownWidth, &shownHeight);
    if (shownWidth == width && shownHeight == height) return;
    emscripten_set_canvas_element_size("#canvas", width, height);
    // SDL's renderer learns of a new size only from its own resizes.
    if (SDL_Renderer* renderer = SDL_GetRenderer(h.window)) SDL_RenderSetViewport(renderer, nullptr);
    updateScreenSize(h.window, h.session->engine());
}

/// Runs the game frames the browser's frame owes, drawing only the last of them: a late frame
/// costs one drawing, not several, and the game never falls behind the wall clock.
void runOwedFrames(WebHost& h, double now) {
    // Turned aside the game takes no frame; before the first frame it starts whatever the
    // phone's way up, so the page can show.
    if (h.turnedAside && h.firstFrameAnnounced) {
        h.pacer.pause(now);
        return;
    }
    const int due = h.pacer.gameFramesDue(now);
    for (int i = 0; i < due; ++i) {
        h.session->engine().system<engine::RenderSystem>().drawsFrames = i + 1 == due;
        runFrame(h);
        if (!h.firstFrameAnnounced) {
            h.firstFrameAnnounced = true;
            EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
        }
    }
    h.session->engine().system<engine::RenderSystem>().drawsFrames = true;
}

void browserFrame() {
    WebHost& h = host();
    SDL_Event event;
    while (SDL_PollEvent(&event)) feedEvent(h, event);
    followViewport(h);
    applyDrawingScale(h);
    runOwedFrames(h, nowSeconds());
    if (h.watch && h.watch->dailyAsked()) leaveReplayForDaily(h);
    // A replayed quit ends the replay, not the page.
    if (!h.watch && h.session->quitRequested()) {
        // A page cannot close itself; the page shows its goodbye instead.
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.onQuit) Module.onQuit(); });
    }
}

std::string& scratch() {
    static std::string text;
    return text;
}

/// The page's first game: the replay of #replay=CODE when the page was opened on one (a refused
/// code gives the game as usual and the page shows why), else the game from its splash.
bool startPage(WebHost& h) {
    std::string replayCode(size_t(EM_ASM_INT({ return Module.replayCode ? lengthBytesUTF8(Module.replayCode) : 0; })), '\0');
    if (!replayCode.empty())
        EM_ASM({ stringToUTF8(Module.replayCode, $0, $1); }, replayCode.data(), int(replayCode.size()) + 1);
    if (!replayCode.empty()) {
        CliOptions options = pageOptions();
        options.replayCode = replayCode;
        std::string error;
        h.watch = ReplayWatch::open(options, h.session, engine::makeBrowserAppBackend(), error);
        if (h.watch && attachCanvas(h)) {
            logPlayerEvent("", "replay_open", {{"date", h.watch->replayOptions().date}});
            return true;
        }
        h.watch.reset();
        EM_ASM({ if (Module.onReplayRefused) Module.onReplayRefused(UTF8ToString($0)); }, error.c_str());
    }
    return startGame(h, pageOptions());
}

}  // namespace

extern "C" {

/// The tab was hidden (1) or shown again (0): the game goes to the background and back.
EMSCRIPTEN_KEEPALIVE void ringblade_web_set_hidden(int hidden) {
    WebHost& h = host();
    if (!h.session) return;
    // A watched replay plays on from the same frame: pausing its game would change the run.
    if (GameMaster::instance && !h.watch) GameMaster::instance->OnApplicationPause(hidden != 0);
    // No frame owed for the time spent hidden.
    h.pacer.pause(nowSeconds());
}

/// The phone was turned on its side (1) or upright again (0): the page shows its "turn your
/// phone" card over the game, which pauses as in the background and takes no frame meanwhile.
EMSCRIPTEN_KEEPALIVE void ringblade_web_set_turned_aside(int aside) {
    WebHost& h = host();
    if (!h.session || h.turnedAside == (aside != 0)) return;
    h.turnedAside = aside != 0;
    if (GameMaster::instance && !h.watch) GameMaster::instance->OnApplicationPause(h.turnedAside);
    h.pacer.pause(nowSeconds());
}

/// Another tab took the game over: no frame runs here any more (the page shows its card, and
/// reloads to take the game back, since this copy of the player's data is stale from now on).
EMSCRIPTEN_KEEPALIVE void ringblade_web_stop_playing() { emscripten_cancel_main_loop(); }

/// The phone's back gesture, as the back key.
EMSCRIPTEN_KEEPALIVE void ringblade_web_back() {
    if (host().session && !host().watch) host().session->engine().input().feedBackReleased();
}

/// Watches the replay of a code (the page's #replay=CODE) in place of what plays: "" when it
/// runs, else why the code was refused (the game goes on as it was).
EMSCRIPTEN_KEEPALIVE const char* ringblade_web_watch_replay(const char* code) {
    scratch() = host().session ? watchReplay(host(), code ? code : "") : "";
    return scratch().c_str();
}

/// The watched replay as {"watching","paused","speed","ended"}.
EMSCRIPTEN_KEEPALIVE const char* ringblade_web_replay_state() {
    const ReplayWatch* watch = host().watch.get();
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "{\"watching\":%s,\"paused\":%s,\"speed\":%d,\"ended\":%s}",
                  watch ? "true" : "false", watch && watch->paused() ? "true" : "false", watch ? watch->framesPerTick() : 1,
                  watch && watch->ended() ? "true" : "false");
    scratch() = buffer;
    return scratch().c_str();
}

/// The active scene's name; empty before the game started.
EMSCRIPTEN_KEEPALIVE const char* ringblade_web_scene_name() {
    scratch() = host().session ? host().session->engine().activeScene().name() : "";
    return scratch().c_str();
}

/// The game's state as the headless state file holds it (scene, stage, preferences, log, ...).
EMSCRIPTEN_KEEPALIVE const char* ringblade_web_state_json() {
    scratch() = host().session ? collectRunState(host().session->engine()).dump() : "{}";
    return scratch().c_str();
}

/// The centre of the shown UI object at path in CSS pixels of the page, as {"x":..,"y":..};
/// "null" when it is not shown.
EMSCRIPTEN_KEEPALIVE const char* ringblade_web_object_screen_rect(const char* path) {
    WebHost& h = host();
    scratch() = "null";
    if (!h.session || !path) return scratch().c_str();
    const auto centre = uiObjectScreenCentre(path);
    if (!centre) return scratch().c_str();
    int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(h.window, &pointsW, &pointsH);
    drawablePixels(h.window, pixelsW, pixelsH);
    const float sx = pixelsW > 0 ? float(pointsW) / float(pixelsW) : 1.0f;
    const float sy = pixelsH > 0 ? float(pointsH) / float(pixelsH) : 1.0f;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "{\"x\":%.2f,\"y\":%.2f}", centre->x * sx, centre->y * sy);
    scratch() = buffer;
    return scratch().c_str();
}

/// How the page is drawn: {"drawn": frames drawn so far, "scale": the drawing resolution as a
/// fraction of the screen's, "width"/"height": the canvas's pixels, "ownRasterizer": true when the
/// game's own rasterizer draws them rather than WebGL}.
EMSCRIPTEN_KEEPALIVE const char* ringblade_web_frame_stats() {
    WebHost& h = host();
    scratch() = "{}";
    if (!h.session) return scratch().c_str();
    auto& render = h.session->engine().system<engine::RenderSystem>();
    const engine::RenderTarget* target = render.target();
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "{\"drawn\":%lld,\"scale\":%.2f,\"width\":%d,\"height\":%d,\"ownRasterizer\":%s}",
                  (long long)render.framesRendered(), h.pacer.drawingScale(), target ? target->width() : 0,
                  target ? target->height() : 0, target && target->drawsWithOwnRasterizer() ? "true" : "false");
    scratch() = buffer;
    return scratch().c_str();
}

}  // extern "C"

int main() {
    ringblade_keep_sdl_helpers();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "ringblade: SDL did not start (%s)\n", SDL_GetError());
        return 1;
    }
    WebHost& h = host();
    h.cssWidth = EM_ASM_INT({ return Math.max(1, Math.floor(window.innerWidth)); });
    h.cssHeight = EM_ASM_INT({ return Math.max(1, Math.floor(window.innerHeight)); });
    h.window = SDL_CreateWindow("Ringblade", 0, 0, h.cssWidth, h.cssHeight, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!h.window) {
        std::fprintf(stderr, "ringblade: no canvas to draw on (%s)\n", SDL_GetError());
        return 1;
    }
    // The browser's frame callback must be in place before a renderer that waits for vsync.
    emscripten_set_main_loop(browserFrame, 0, 0);
    if (!startPage(h)) {
        emscripten_cancel_main_loop();
        return 1;
    }
    return 0;
}
