// The game scene itself: one frame of a crowded normal stage, and whole autoplay runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "content/game_scene.h"
#include "content/knife_templates.h"
#include "foundation/game_manager.h"
#include "autoplay/autoplay.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/store/preferences.h"
#include "platform/core/random.h"
#include "targets/protector.h"
#include "targets/protector_node.h"
#include "targets/target.h"
#include "targets/target_mask.h"

namespace {

constexpr double kStepSeconds = 1.0 / 60.0;
/// A normal stage whose rings have a dozen segments and built-in knives.
constexpr int kCrowdedStage = 13;
constexpr int kStuckKnives = 20;
/// The ring's rim, from the target's centre, world units (as the ring templates make it).
constexpr float kRimRadius = 2.3f;

/// A fresh engine (so a fresh player and run state) with the game scene loaded, as a run starts.
std::unique_ptr<engine::Engine> startGameScene(int stage, uint64_t seed) {
    auto e = std::make_unique<engine::Engine>(kStepSeconds);
    engine::Random::shared().reseed(seed);
    content::registerGameScene();
    e->loadScene(content::kGameSceneName);
    if (GamePlayManager* controller = GamePlayManager::instance.get()) {
        controller->isDebug = stage > 1;
        controller->cLevel = stage;
    }
    return e;
}

/// Sticks count knives into the live target's segments, spread round the ring, as thrown knives
/// that struck them would be: kinematic children of the segment, point in, big collider.
int stickKnives(int count) {
    GamePlayManager* controller = GamePlayManager::instance.get();
    TargetMask* mask = controller ? controller->CurrentMask.get() : nullptr;
    Target* target = mask ? mask->Owner.get() : nullptr;
    if (!target || !target->protector) return 0;
    std::vector<ProtectorNode*> pieces;
    for (const auto& node : target->protector->Nodes)
        if (node && node->gameObject().activeSelf()) pieces.push_back(node.get());
    if (pieces.empty()) return 0;
    const engine::Vec2 centre = target->transform().position().xy();
    for (int i = 0; i < count; ++i) {
        engine::GameObject& segment = pieces[size_t(i) % pieces.size()]->gameObject();
        engine::GameObject& object = content::knifeTemplate(i % 4)(&segment);
        object.transform().setLocalScale({controller->knifeScale, controller->knifeScale, 1});
        // Point in, on the rim at the segment's angle, nudged along it for each lap of the ring.
        const engine::Vec2 toward = segment.transform().position().xy() - centre;
        const float degrees = std::atan2(toward.y, toward.x) * engine::kRadToDeg +
                              6.0f * float(i / int(pieces.size()) % 3 - 1);
        const float radians = degrees * engine::kDegToRad;
        const float along = kRimRadius + 0.8f * controller->knifeScale * Knife::BigHeight / 2;
        object.transform().setPosition({centre.x + along * std::cos(radians), centre.y + along * std::sin(radians), 0});
        object.transform().setRotation(degrees + 90);
        Knife& knife = *object.getComponent<Knife>();
        knife.isFire = knife.isHitted = true;
        knife.Collider->setOffset({Knife::BigOffSetX, Knife::BigOffSetY});
        knife.Collider->setSize({Knife::BigWidth, Knife::BigHeight});
        knife.Collider->setEnabled(true);
    }
    return count;
}

// One frame of the game scene on a normal stage whose turning ring carries 20 stuck knives: the
// controller, the ring's turn, the face's idle skeleton, physics with every collider following
// its turning parent, the HUD.
void BM_GameSceneFrame20Knives(benchmark::State& state) {
    auto e = startGameScene(kCrowdedStage, 1);
    for (int i = 0; i < 90; ++i) e->step();  // the target has arrived
    if (stickKnives(kStuckKnives) != kStuckKnives) {
        state.SkipWithError("no ring to stick knives in");
        return;
    }
    for (int i = 0; i < 10; ++i) e->step();
    for (auto _ : state) e->step();
    state.counters["bodies"] = double(e->system<engine::PhysicsSystem>().bodyCount());
    std::vector<Knife*> knives;
    if (GamePlayManager* c = GamePlayManager::instance.get())
        if (TargetMask* mask = c->CurrentMask.get()) mask->Owner->gameObject().getComponentsInChildren(knives);
    state.counters["stuck_knives"] = double(knives.size());
    e.reset();
}
BENCHMARK(BM_GameSceneFrame20Knives)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A whole headless autoplay run from stage 1 until stage 20 is reached or the run fails. Reports
// game seconds simulated per wall second ("game_s_per_s") and the stage reached.
void BM_AutoplayRun20Stages(benchmark::State& state) {
    constexpr int kTargetStage = 20;
    constexpr double kMaxGameSeconds = 600;
    double gameSeconds = 0, wallSeconds = 0;
    int stage = 0;
    for (auto _ : state) {
        auto e = startGameScene(1, 1);
        installAutoplay(*e);
        const auto started = std::chrono::steady_clock::now();
        const int64_t frames = std::llround(kMaxGameSeconds / kStepSeconds);
        int64_t run = 0;
        for (; run < frames; ++run) {
            e->step();
            if (GameManager::Stage() >= kTargetStage || GameManager::isGameOver) break;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        gameSeconds += double(run + 1) * kStepSeconds;
        stage = GameManager::Stage();
        e.reset();
    }
    state.counters["game_s_per_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s"] = gameSeconds / double(state.iterations());
    state.counters["stage"] = stage;
}
BENCHMARK(BM_AutoplayRun20Stages)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
