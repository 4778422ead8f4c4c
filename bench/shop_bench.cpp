// The weapon shop of the game scene: building its 34 entries on the first open, and drawing a
// frame with it open, with its grids' masks on (pages beside the one shown are culled) and off
// (argument 1 and 0), and the same scene with the shop closed (argument 2).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/game_scene.h"
#include "foundation/game_manager.h"
#include "frontend/knife_shop.h"
#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/preferences.h"
#include "platform/ui/ui_widgets.h"

namespace {

std::unique_ptr<engine::Engine> gameSceneWithShop() {
    auto e = std::make_unique<engine::Engine>(1.0 / 60.0);  // a fresh engine is a fresh game
    engine::Random::shared().reseed(1);
    content::registerGameScene();
    e->loadScene(content::kGameSceneName);
    for (int i = 0; i < 3; ++i) e->step();
    return e;
}

void BM_ShopFirstOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto e = gameSceneWithShop();
        KnifeShop* shop = KnifeShop::instance.get();
        state.ResumeTiming();
        shop->ShowShop();
        e->step();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShopFirstOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RenderShopOpen(benchmark::State& state) {
    auto e = gameSceneWithShop();
    KnifeShop* shop = KnifeShop::instance.get();
    if (state.range(0) != 2) shop->ShowShop();  // 2: the shop stays closed, for comparison
    e->step();
    if (state.range(0) == 0) {  // masks off: every page is drawn, the hidden ones off screen
        std::vector<engine::RectMask*> masks;
        shop->gameObject().getComponentsInChildren(masks);
        for (engine::RectMask* mask : masks) mask->setEnabled(false);
    }
    auto& render = e->system<engine::RenderSystem>();
    render.attachTarget(engine::RenderTarget::createSoftwareTarget(540, 960));
    for (int i = 0; i < 30; ++i) render.renderFrame();  // uploads, glyphs, label layouts, baked card art
    for (auto _ : state) render.renderFrame();
}
BENCHMARK(BM_RenderShopOpen)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
