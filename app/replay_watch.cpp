/*
 * Plays a decoded replay in a live session, one host tick at a time. open() decodes the code,
 * replaces the session and works out the last frame. Each tick() then feeds the script and runs no
 * frame, one, two or a time-limited batch, depending on the pause, speed and skip state that
 * press() changes. Once the last frame is reached or the game asks to quit, the end is shown once
 * and the game no longer advances.
 */
#include "replay_watch.h"

#include <chrono>

#include "daily_run.h"
#include "platform/audio/audio.h"
#include "platform/render/render_system.h"
#include "replay_run.h"

namespace {

/// The device as a watched replay sees it: the replayed taps play the game, but what the game
/// would do to the device for them (open an address, share a line to the clipboard) stays in the
/// game, answered as in the headless replay.
class WatchedAppBackend final : public engine::AppBackend {
public:
    // A null device is replaced by the headless backend, so the forwarding methods can use device_
    // unchecked.
    explicit WatchedAppBackend(std::unique_ptr<engine::AppBackend> device)
        : device_(device ? std::move(device) : engine::makeHeadlessAppBackend()) {}
    std::string platformName() const override { return device_->platformName(); }
    std::string systemLocale() const override { return device_->systemLocale(); }
    void openURL(const std::string&) override {}
    void applySleepTimeout(int sleepTimeout) override { device_->applySleepTimeout(sleepTimeout); }
    void vibrate() override { device_->vibrate(); }
    engine::ShareOutcome share(const std::string&) override { return engine::ShareOutcome::CopiedToClipboard; }

private:
    std::unique_ptr<engine::AppBackend> device_;
};

}  // namespace

std::unique_ptr<ReplayWatch> ReplayWatch::open(const CliOptions& options, std::unique_ptr<GameSession>& session,
                                               std::unique_ptr<engine::AppBackend> device, std::string& error) {
    std::vector<ScriptCommand> commands;
    // Decoding comes before the session is touched, so a refused code leaves the caller's game
    // running.
    std::optional<CliOptions> replay = replayRunOptions(options, commands, error);
    if (!replay) return nullptr;
    session.reset();  // one engine at a time
    session = std::make_unique<GameSession>(*replay, std::make_unique<WatchedAppBackend>(std::move(device)),
                                            GameSession::PlayerData::Scratch);
    if (!session->ok()) {
        error = session->error();
        session.reset();
        return nullptr;
    }
    std::unique_ptr<ReplayWatch> watch(new ReplayWatch(*session, options, *replay, std::move(commands)));
    // If no frame count can be worked out, endFrame_ becomes 0 and the watch is over from its
    // first tick.
    std::string why;
    // The headless replay runs exactly this many frames.
    watch->endFrame_ = runFrameCount(*watch->replay_.runForSeconds, watch->replay_.stepSeconds, why).value_or(0);
    watch->ui_ = std::make_unique<content::ReplayWatchUi>();
    return watch;
}

ReplayWatch::ReplayWatch(GameSession& session, CliOptions given, CliOptions replay, std::vector<ScriptCommand> commands)
    : given_(std::move(given)), replay_(std::move(replay)), session_(session) {
    script_ = std::make_unique<ScriptPlayer>(std::move(commands), replay_.scriptPath);
    // The code's taps are pixels of the headless screen; this screen may have any shape.
    script_->placeOnScreenFromScriptPixels();
}

bool ReplayWatch::ended() const { return session_.engine().frameCount() >= endFrame_ || session_.quitRequested(); }

void ReplayWatch::runFrame(bool drawn) {
    engine::Engine& engine = session_.engine();
    // Input has to be fed before the frame runs, because the recorded frame numbers mean the frame
    // each input precedes.
    script_->feed(engine);
    if (drawn) {
        session_.frame();
        return;
    }
    auto& render = engine.system<engine::RenderSystem>();
    // The previous setting is put back rather than set to true, so a renderer that was already not
    // drawing stays that way.
    const bool draws = render.drawsFrames;
    render.drawsFrames = false;
    session_.frame();
    render.drawsFrames = draws;
}

void ReplayWatch::tick() {
    engine::Engine& engine = session_.engine();
    auto& render = engine.system<engine::RenderSystem>();
    // Skipping is tested before the pause, so a skip asked for while paused still runs.
    if (!ended() && skipping_) {
        auto& mixer = engine.system<engine::AudioMixer>();
        const bool mixing = mixer.mixSamples;
        mixer.mixSamples = false;  // a skip is silent, not every sound of the rest at once
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSkipBudgetSeconds);
        // At least one frame runs whatever the budget, so a skip always moves forward even when a
        // single frame takes longer than the limit.
        do runFrame(false);
        while (!ended() && std::chrono::steady_clock::now() < until);
        mixer.mixSamples = mixing;
    } else if (!ended() && !paused_) {
        // Only the last frame of the tick is drawn: at 2x the first runs undrawn and the second is
        // shown. If the replay ends on the first, the loop stops and the render below draws the
        // picture instead.
        for (int i = 0; i < framesPerTick_ && !ended(); ++i) runFrame(i + 1 == framesPerTick_);
        if (!ended()) return;  // drawn by its last frame
    }
    // Reached when paused, skipping or over. The end is noted before rendering, so its controls
    // are in the picture, and a time step of 0 redraws without running a game frame.
    noteEnd();
    render.tick(0);
}

void ReplayWatch::noteEnd() {
    // endShown_ makes this happen once, though tick() keeps calling it after the end.
    if (!ended() || endShown_) return;
    endShown_ = true;
    skipping_ = false;
    ui_->showEnd();
}

ReplayWatch::Control ReplayWatch::press(engine::Vec2 screenPixels) {
    const Control control = ui_->controlAt(screenPixels, session_.engine().input().screenSize());
    switch (control) {
        case Control::Pause: togglePause(); break;
        case Control::Speed: toggleSpeed(); break;
        case Control::Skip: skipToEnd(); break;
        case Control::PlayDaily: askForDaily(); break;
        case Control::None: break;
    }
    return control;
}

void ReplayWatch::togglePause() {
    if (ended()) return;
    paused_ = !paused_;
    ui_->showPaused(paused_);
}

void ReplayWatch::toggleSpeed() {
    if (ended()) return;
    framesPerTick_ = framesPerTick_ == 1 ? 2 : 1;
    ui_->showSpeed(framesPerTick_);
}

void ReplayWatch::skipToEnd() {
    if (ended()) return;
    // Only sets the flag; the following ticks do the skipping, and noteEnd() clears it.
    skipping_ = true;
}

CliOptions ReplayWatch::dailyOptions() const {
    // Starts from the options given to open(), not the replay's, so the replay's scene, step and
    // script do not carry over. What could still tie the run to a code, script, seed, stage or
    // length is cleared before withDailyRun() completes it.
    CliOptions daily = given_;
    daily.replayCode.reset();
    daily.scriptPath.clear();
    daily.seed.reset();
    daily.startStage = 0;
    daily.runForSeconds.reset();
    daily.daily = true;
    return withDailyRun(daily);
}
