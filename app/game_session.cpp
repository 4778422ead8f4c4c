/*
 * Builds one playable game and steps it. The constructor works in a fixed order: engine, device
 * backend, scene names, tables, player store, random seeds, ads, start stage and daily-run
 * callbacks, and last the first scene, which can then find them all in place. A failure leaves its
 * text in error_, so the caller must ask ok() before running frames. The daily-run state calls
 * back into the session, which records the run's input for its replay code.
 */
#include "game_session.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "content/game_scene.h"
#include "content/scene_registry.h"
#include "content/tables/make_setting.h"
#include "foundation/daily_run.h"
#include "player_store.h"
#include "platform/app/asset_paths.h"
#include "platform/app/app_services.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/sdk/rewarded_video_sdk.h"
#include "platform/store/preferences.h"

namespace {

/// Finds the tables and fonts and reads every table once, so that a missing or bad table stops
/// the program at start with a clear message rather than a broken game later.
bool prepareAssets(const std::string& assetsDirFlag, std::string& error) {
    const engine::AssetSources sources = engine::AssetSources::forThisProgram(assetsDirFlag);
    const std::string root = engine::findAssetRoot(sources);
    if (root.empty()) {
        error = "cannot find the game's tables (a '" + std::string(engine::kTablesFolderName) + "' folder) in:";
        for (const std::string& place : engine::assetRootCandidates(sources)) error += " " + place;
        error += assetsDirFlag.empty() ? "; pass --assets-dir DIR" : "";
        return false;
    }
    // The root is set before the tables are read. The setting built here is thrown away; the call
    // is made for its error text.
    engine::Assets::setRoot(root);
    std::string tableError;
    content::makeTargetMakeSetting(tableError);
    if (!tableError.empty()) {
        error = "bad table: " + tableError;
        return false;
    }
    return true;
}

uint64_t clockSeed() {
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

std::string GameSession::defaultFirstScene() { return content::firstSceneName(); }

std::unique_ptr<InputRecorder> GameSession::openRecorder(const CliOptions& options) const {
    if (options.recordPath.empty()) return nullptr;
    auto recorder = std::make_unique<InputRecorder>(
        options.recordPath, seed_, options.scene.empty() ? defaultFirstScene() : options.scene, options.startStage);
    if (recorder->ok()) return recorder;
    std::fprintf(stderr, "ringblade: %s\n", recorder->error().c_str());
    return nullptr;
}

GameSession::GameSession(const CliOptions& options, std::unique_ptr<engine::AppBackend> device, PlayerData playerData) {
    // Everything the game keeps lives in the engine's context: the engine comes first.
    engine_ = std::make_unique<engine::Engine>(options.stepSeconds);
    if (device) engine::AppServices::installBackend(std::move(device));
    content::registerScenes();
    const std::string scene = options.scene.empty() ? defaultFirstScene() : options.scene;
    if (!engine::Engine::isSceneRegistered(scene)) {
        error_ = "unknown scene '" + scene + "'; known scenes:";
        for (const auto& name : engine::Engine::registeredScenes()) error_ += " " + name;
        return;
    }
    if (!prepareAssets(options.assetsDir, error_)) return;
    if (playerData == PlayerData::Own) openPlayerStore(options.dataDir, error_, failureStatus_);
    else engine::Preferences::install(engine::makeMemoryPreferenceStore());
    // openPlayerStore reports through error_, so this test stands in for a return value.
    if (!error_.empty()) return;
    // Both generators are seeded before the first scene loads, so its draws already follow the
    // seed. The second gets the bitwise complement, which keeps the two from starting on the same
    // number.
    seed_ = options.seed.value_or(clockSeed());
    engine::Random::shared().reseed(seed_);
    engine::Random::look().reseed(~seed_);
    if (const auto behaviour = engine::parseHouseVideoBehaviour(options.adsBehaviour)) {
        engine::RewardedVideoSdk::Settings ads = engine::RewardedVideoSdk::defaultSettings();
        ads.behaviour = *behaviour;
        engine::RewardedVideoSdk::setDefaultSettings(ads);
    }
    content::setDebugStartStage(options.startStage);
    keepDailyRunCodes(options);
    engine_->loadScene(scene);
    // Asked once the scene has loaded. Status 1 replaces the default 2, because the trouble lies
    // in the data and not in the command line.
    if (const std::string broken = content::brokenTable(); !broken.empty()) {
        error_ = "the game's tables are broken: " + broken;
        failureStatus_ = 1;
    }
}

GameSession::~GameSession() = default;

void GameSession::keepDailyRunCodes(const CliOptions& options) {
    DailyRunState& daily = dailyRun();
    // A replay of a daily run plays as one, but only to be watched.
    daily.watching = options.replayCode.has_value();
    if (!options.date.empty() && (options.daily || daily.watching)) daily.date = options.date;
    const int startStage = options.startStage;
    const double stepSeconds = options.stepSeconds;
    // The callback holds this, so the session must outlive the runs that call it.
    daily.onStarted = [this, startStage, stepSeconds](const std::string& date, uint64_t seed) {
        // Dropped before the watching test, so that a watched run cannot hand out the code of an
        // earlier one.
        dailyCode_.reset();
        if (dailyRun().watching) return;  // a watched run's code is the one it plays
        Replay header;
        header.tablesHash = hashLoadedTables();
        header.seed = seed;
        header.date = date;
        header.scene = content::kGameSceneName;
        header.startStage = startStage;
        // Rounded since 1 / step need not be a whole number: a step of 1/60 gives 60, one of 0.03
        // gives 33.
        header.framesPerSecond = int(std::lround(1.0 / stepSeconds));
        dailyCode_ = std::make_unique<ReplayCodeRecorder>(std::string(), std::move(header));
        dailyCode_->startAtNextCapture();  // the run's first frame is the next one
    };
    daily.replayCode = [this, stepSeconds] {
        if (!dailyCode_) return std::string();
        // The tail is turned into frames: 2 s at a step of 1/60 is 120.
        return dailyCode_->codeSoFar(*engine_, int64_t(std::lround(kReplayTailSeconds / stepSeconds)));
    };
}

void GameSession::frame() {
    // Captured before the step, so the code holds the input this frame is about to use.
    if (dailyCode_) dailyCode_->capture(*engine_);
    engine_->step();
}

void GameSession::finish() { engine::Preferences::store().flush(); }

bool GameSession::quitRequested() const { return engine::AppServices::quitRequested(); }
