// Every screen of the game drawn by the software target, as a player reaches it: the home
// screen, the weapon shop opened from it on either tab, a stage the bot has played for a few
// seconds, the first boss and the result screen after a lost run. Arguments: the screen and the
// target's width (its height is 16:9 of it).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "cli_options.h"
#include "drawn_frames.h"
#include "game_session.h"
#include "gameplay/game_play_manager.h"
#include "input_script.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "scratch_folder.h"

namespace {
using namespace engine;

enum Screen { kHome, kShopKnives, kShopSwords, kGame, kBoss, kResult };
const char* const kScreenNames[] = {"home", "shop_knives", "shop_swords", "game", "boss", "result"};

// Plays the game up to the screen on a software target of the width and returns the session
// showing it.
std::unique_ptr<GameSession> sessionShowing(Screen screen, const std::string& dataDir, int width) {
    CliOptions options;
    options.seed = 1;
    options.dataDir = dataDir;
    const bool home = screen == kHome || screen == kShopKnives || screen == kShopSwords;
    options.scene = home ? "HomeScene" : "GameScene";
    if (screen == kBoss) options.startStage = 5;
    auto session = std::make_unique<GameSession>(options);
    if (!session->ok()) return nullptr;
    Engine& e = session->engine();
    // Taps land on the screen as laid out for the target.
    e.system<RenderSystem>().attachTarget(RenderTarget::createSoftwareTarget(width, width * 16 / 9));
    std::string script;
    if (screen == kShopKnives || screen == kShopSwords) script += "1 click Canvas/ShopButton\n";
    if (screen == kShopSwords) script += "2 click Canvas/KnifeShop/Panel/SwordTab\n";
    std::string error;
    ScriptPlayer player(*parseInputScript(script, "screen", error));
    if (screen == kGame || screen == kBoss) installAutoplay(e);
    for (int i = 0; i < 240; ++i) {
        player.feed(e);
        e.step();
    }
    if (screen == kResult) {
        GamePlayManager* game = GamePlayManager::instance.get();
        if (!game) return nullptr;
        game->GameOver();
        for (int i = 0; i < 60; ++i) e.step();
        game->OnClickNoThanksButton();
        for (int i = 0; i < 120; ++i) e.step();
    }
    return session;
}

void BM_RenderScreen(benchmark::State& state) {
    const Screen screen = Screen(state.range(0));
    state.SetLabel(kScreenNames[screen]);
    const std::string dataDir = scratchFolder("ringblade-screen-bench");
    {
        const int width = int(state.range(1));
        std::unique_ptr<GameSession> session = sessionShowing(screen, dataDir, width);
        if (!session) {
            state.SkipWithError("the screen could not be reached");
        } else {
            RenderSystem& render = session->engine().system<RenderSystem>();
            for (int i = 0; i < 30; ++i) render.renderFrame();  // uploads, glyphs, label layouts
            bench::timeDrawnFrames(state, render);
            render.detachTarget();
            session->finish();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}
BENCHMARK(BM_RenderScreen)
    ->ArgsProduct({{kHome, kShopKnives, kShopSwords, kGame, kBoss, kResult}, {540, 1080}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
