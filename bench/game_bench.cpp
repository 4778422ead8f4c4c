// The game scene itself: one frame of a crowded normal stage, and whole autoplay runs.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "scratch_folder.h"
#include "content/art/art.h"
#include "content/target_templates.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"

#include "content/game_scene.h"
#include "content/knife_templates.h"
#include "foundation/game_manager.h"
#include "autoplay/autoplay.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/app/app_services.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/store/preferences.h"
#include "platform/core/random.h"
#include "targets/protector.h"
#include "targets/protector_node.h"
#include "targets/random_protect_rotation.h"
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
        knife.rb->setRidesBodyAbove(true);  // as a knife that struck the segment does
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
    state.counters["fixtures"] = double(e->system<engine::PhysicsSystem>().fixtureCount());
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

/// The world a busy normal stage means, built bare in Box2D: one turning ring body whose six
/// segments are three convex pieces each, the stuck knives as boxes of that body, the face's
/// circle, and one knife always in flight. A yardstick for the game's physics, not a floor under
/// it: while nothing flies the game leaves the ring out of Box2D's broad phase, and its whole
/// frame can then cost less than this bare step.
struct MinimalStageWorld {
    static constexpr int kSegments = 6;
    static constexpr int kPiecesPerSegment = 3;
    static constexpr float kRingTurnRadiansPerSecond = 2.5f;
    static constexpr float kCentreY = 2.5f;
    b2World world{b2Vec2(0, -9.81f)};
    b2Body* ring = nullptr;
    b2Body* knife = nullptr;

    explicit MinimalStageWorld(int stuckKnives, float knifeScale) {
        using namespace content;
        b2BodyDef ringDef;
        ringDef.type = b2_kinematicBody;
        ringDef.position = {0, kCentreY};
        ringDef.angularVelocity = kRingTurnRadiansPerSecond;
        ring = world.CreateBody(&ringDef);
        const float segmentSweep = 2 * float(M_PI) / kSegments;
        const float seam = ring::kSeamDegrees * float(M_PI) / 180;
        for (int s = 0; s < kSegments; ++s)
            for (int p = 0; p < kPiecesPerSegment; ++p) {
                const float a0 = float(s) * segmentSweep + seam / 2 + float(p) * (segmentSweep - seam) / kPiecesPerSegment;
                const float a1 = a0 + (segmentSweep - seam) / kPiecesPerSegment;
                const float am = (a0 + a1) / 2;
                const b2Vec2 corners[5] = {
                    {ring::kInnerRadius * std::cos(a0), ring::kInnerRadius * std::sin(a0)},
                    {ring::kOuterRadius * std::cos(a0), ring::kOuterRadius * std::sin(a0)},
                    {ring::kOuterRadius * std::cos(am), ring::kOuterRadius * std::sin(am)},
                    {ring::kOuterRadius * std::cos(a1), ring::kOuterRadius * std::sin(a1)},
                    {ring::kInnerRadius * std::cos(a1), ring::kInnerRadius * std::sin(a1)}};
                b2PolygonShape piece;
                piece.Set(corners, 5);
                ring->CreateFixture(&piece, 1.0f);
            }
        for (int k = 0; k < stuckKnives; ++k) {
            const float a = 2 * float(M_PI) * float(k) / float(stuckKnives);
            const float along = kRimRadius + 0.8f * knifeScale * Knife::BigHeight / 2;
            b2PolygonShape box;
            box.SetAsBox(knifeScale * Knife::BigWidth / 2, knifeScale * Knife::BigHeight / 2,
                         {along * std::cos(a), along * std::sin(a)}, a + float(M_PI) / 2);
            ring->CreateFixture(&box, 1.0f);
        }
        b2BodyDef faceDef;
        faceDef.position = {0, kCentreY};
        b2CircleShape face;
        face.m_radius = art::kFaceRadius;
        world.CreateBody(&faceDef)->CreateFixture(&face, 1.0f);
        b2BodyDef knifeDef;
        knifeDef.type = b2_dynamicBody;
        knifeDef.bullet = true;
        knife = world.CreateBody(&knifeDef);
        b2PolygonShape blade;
        blade.SetAsBox(knifeScale * 0.125f, knifeScale * 0.8f);
        knife->CreateFixture(&blade, 1.0f);
        relaunch();
    }
    /// Back under the ring, flying up at the speed of a throw.
    void relaunch() {
        knife->SetTransform({0, -4.5f}, 0);
        knife->SetAngularVelocity(0);
        knife->SetLinearVelocity({0, content::knife::kThrowSpeedUnitsPerSecond});
    }
    void step() {
        world.Step(float(kStepSeconds), engine::PhysicsSystem::kVelocityIterations,
                   engine::PhysicsSystem::kPositionIterations);
        if (knife->GetPosition().y > kCentreY + 4 || knife->GetLinearVelocity().y < 1) relaunch();
    }
    int fixtureCount() {
        int count = 0;
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++count;
        return count;
    }
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The busy stage of BM_GameSceneFrame20Knives, warmed up.
std::unique_ptr<engine::Engine> busyStage() {
    auto e = startGameScene(kCrowdedStage, 1);
    for (int i = 0; i < 90; ++i) e->step();  // the target has arrived
    if (stickKnives(kStuckKnives) != kStuckKnives) return nullptr;
    for (int i = 0; i < 10; ++i) e->step();
    return e;
}

// The game's frame of the busy stage beside a bare Box2D step of the minimal world that means
// the same, in turns of 100 frames each, in one run. "ratio" is the median game frame over the
// median bare step: the game's frame measured against its physics yardstick. With argument 1 a body
// flies in the game's world as the bare world's knife does (far from the ring, so the stage stays
// as it is): the ring is then in the broad phase, which it leaves while nothing is in flight.
void BM_GameFrameBesideBareStep(benchmark::State& state) {
    auto e = busyStage();
    if (!e) {
        state.SkipWithError("no ring to stick knives in");
        return;
    }
    if (state.range(0) == 1) {
        engine::GameObject& flier = engine::createObject("BenchFlier");
        flier.transform().setPosition({0, -60, 0});
        flier.addComponent<engine::BoxCollider2D>(engine::Vec2{0.2f, 1.0f});
        engine::Rigidbody2D& body = flier.addComponent<engine::Rigidbody2D>();
        body.setGravityScale(0);
        body.setVelocity({0, 0.01f});
        for (int i = 0; i < 2; ++i) e->step();
    }
    const float knifeScale = GamePlayManager::instance ? GamePlayManager::instance->knifeScale : 1.0f;
    MinimalStageWorld bare(kStuckKnives, knifeScale);
    constexpr int kTurn = 100;
    std::vector<double> gameUs, bareUs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kTurn; ++i) e->step();
        const auto t1 = Clock::now();
        for (int i = 0; i < kTurn; ++i) bare.step();
        const auto t2 = Clock::now();
        gameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kTurn);
        bareUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / kTurn);
    }
    const double game = median(gameUs), floor = median(bareUs);
    state.counters["game_frame_us"] = game;
    state.counters["bare_step_us"] = floor;
    state.counters["ratio"] = floor > 0 ? game / floor : 0;
    state.counters["game_bodies"] = double(e->system<engine::PhysicsSystem>().bodyCount());
    state.counters["game_fixtures"] = double(e->system<engine::PhysicsSystem>().fixtureCount());
    state.counters["bare_fixtures"] = bare.fixtureCount();
    e.reset();
}
BENCHMARK(BM_GameFrameBesideBareStep)->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMillisecond);

// Heap allocations per frame of the busy stage once warm: headless, then drawn into a software
// target of 540 x 960 (with the draw calls and triangles a drawn frame hands to SDL).
void BM_AllocationsPerFrame(benchmark::State& state) {
    auto e = busyStage();
    if (!e) {
        state.SkipWithError("no ring to stick knives in");
        return;
    }
    constexpr int kFrames = 300;
    double headless = 0, rendered = 0, drawCalls = 0, triangles = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) e->step();
        uint64_t before = bench::allocationCount();
        for (int i = 0; i < kFrames; ++i) e->step();
        headless = double(bench::allocationCount() - before) / kFrames;

        engine::RenderSystem& render = e->system<engine::RenderSystem>();
        render.attachTarget(engine::RenderTarget::createSoftwareTarget(540, 960));
        for (int i = 0; i < 30; ++i) e->step();
        const engine::RenderTarget::DrawCounts drawnBefore = render.target()->drawCounts();
        before = bench::allocationCount();
        constexpr int kDrawn = 60;
        for (int i = 0; i < kDrawn; ++i) e->step();
        rendered = double(bench::allocationCount() - before) / kDrawn;
        const engine::RenderTarget::DrawCounts drawnAfter = render.target()->drawCounts();
        drawCalls = double(drawnAfter.drawCalls - drawnBefore.drawCalls) / kDrawn;
        triangles = double(drawnAfter.triangles - drawnBefore.triangles) / kDrawn;
        render.detachTarget();
    }
    state.counters["allocs_per_headless_frame"] = headless;
    state.counters["allocs_per_rendered_frame"] = rendered;
    state.counters["draw_calls_per_frame"] = drawCalls;
    state.counters["triangles_per_frame"] = triangles;
    e.reset();
}
BENCHMARK(BM_AllocationsPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Heap allocations each time a ring starts a turn: a ring of short turns (the pattern's curves as
// a template draws them) turning on its own in an otherwise empty engine, once warm.
void BM_AllocationsPerRingTurn(benchmark::State& state) {
    engine::Engine e(kStepSeconds);
    engine::GameObject& ring = engine::createObject("Rotation");
    RandomProtectRotation& rotation = ring.addComponent<RandomProtectRotation>();
    RotationVariation quick;
    quick.time = 0.1f;
    quick.z = 40;
    quick.curve = engine::AnimationCurve::easeInOut();
    RotationVariation back = quick;
    back.z = -25;
    back.curve = engine::AnimationCurve::linear();
    rotation.RandomRotation = {quick, back};
    for (int i = 0; i < 60; ++i) e.step();
    constexpr int kFrames = 600;  // 100 turns of 6 frames
    double perTurn = 0;
    for (auto _ : state) {
        const uint64_t before = bench::allocationCount();
        for (int i = 0; i < kFrames; ++i) e.step();
        perTurn = double(bench::allocationCount() - before) / (kFrames / 6.0);
    }
    state.counters["allocs_per_turn"] = perTurn;
}
BENCHMARK(BM_AllocationsPerRingTurn)->Iterations(3)->Unit(benchmark::kMillisecond);

// Autoplay for a fixed stretch of game time, seed 1, as `--headless --autoplay` runs it (no sound
// mixed: a headless run has no device): game seconds per wall second, and "over_box2d", the run's
// wall time over the time its own Box2D steps took (the rest is the game, the bot and the engine).
// The run's outcome is the program's own.
void BM_AutoplayGameSecondsPerSecond(benchmark::State& state) {
    const double gameSeconds = double(state.range(0));
    std::vector<double> rates, overBox2d;
    for (auto _ : state) {
        auto e = startGameScene(1, 1);
        e->system<engine::AudioMixer>().mixSamples = false;
        engine::PhysicsSystem& physics = e->system<engine::PhysicsSystem>();
        physics.setTimesBox2dSteps(true);
        installAutoplay(*e);
        const int64_t frames = std::llround(gameSeconds / kStepSeconds);
        const double box2dBefore = physics.box2dStepSeconds();
        const auto started = std::chrono::steady_clock::now();
        for (int64_t i = 0; i < frames; ++i) e->step();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double box2d = physics.box2dStepSeconds() - box2dBefore;
        rates.push_back(gameSeconds / wall);
        overBox2d.push_back(box2d > 0 ? wall / box2d : 0);
        state.counters["stage"] = GameManager::Stage();
        e.reset();
    }
    state.counters["game_s_per_s_median"] = median(rates);
    state.counters["over_box2d_median"] = median(overBox2d);
}
BENCHMARK(BM_AutoplayGameSecondsPerSecond)->Arg(600)->Iterations(5)->Unit(benchmark::kSecond);

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

/// CPU seconds of this thread for this many game seconds of the engine's autoplay (CPU rather
/// than wall time: on a shared machine the wall clock also counts the other programs).
double timedAutoplaySeconds(engine::Engine& e, double gameSeconds) {
    const int64_t frames = std::llround(gameSeconds / kStepSeconds);
    const double started = threadCpuSeconds();
    for (int64_t i = 0; i < frames; ++i) e.step();
    return threadCpuSeconds() - started;
}

// A long session does not slow down: 1,200 game seconds of autoplay after 9,600 in the same
// engine, beside the same 1,200 s in a fresh engine started at the stage the long one had reached,
// in CPU seconds. "late_over_fresh" is the median of the two times' ratio (1 when nothing piles
// up per stage).
void BM_AutoplayLateInALongSession(benchmark::State& state) {
    constexpr double kPlayedBefore = 9600, kTimed = 1200;
    std::vector<double> late, fresh, ratios;
    int stage = 0;
    for (auto _ : state) {
        auto e = startGameScene(1, 1);
        e->system<engine::AudioMixer>().mixSamples = false;
        installAutoplay(*e);
        for (int64_t i = 0, frames = std::llround(kPlayedBefore / kStepSeconds); i < frames; ++i) e->step();
        stage = GameManager::Stage();
        late.push_back(timedAutoplaySeconds(*e, kTimed));
        e.reset();

        auto started = startGameScene(stage, 1);
        started->system<engine::AudioMixer>().mixSamples = false;
        installAutoplay(*started);
        fresh.push_back(timedAutoplaySeconds(*started, kTimed));
        started.reset();
        ratios.push_back(late.back() / fresh.back());
    }
    state.counters["late_s"] = median(late);
    state.counters["fresh_s"] = median(fresh);
    state.counters["late_over_fresh"] = median(ratios);
    state.counters["stage_after_9600_s"] = stage;
}
BENCHMARK(BM_AutoplayLateInALongSession)->Iterations(3)->Unit(benchmark::kSecond);

/// Runs the program with these arguments and returns its CPU seconds (user + system, every
/// thread) and wall seconds; negative when it could not be run or failed.
std::pair<double, double> runProgram(const std::vector<std::string>& args) {
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, -1};
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    return {cpu, wall};
}

// The program from its start to its first frame of the game scene and out, headless: CPU (all
// threads) and wall time, medians.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    const std::string dataDir = scratchFolder("ringblade-bench-start");
    if (dataDir.empty()) {
        state.SkipWithError("no scratch folder for the player data");
        return;
    }
    std::vector<double> cpu, wall;
    for (auto _ : state) {
        const auto [c, w] = runProgram({RINGBLADE_PROGRAM, "--headless", "--scene", "GameScene", "--run-for",
                                        "0.016", "--data-dir", dataDir});
        if (c < 0) {
            state.SkipWithError("the program did not run");
            return;
        }
        cpu.push_back(c);
        wall.push_back(w);
    }
    state.counters["cpu_ms"] = median(cpu) * 1000;
    state.counters["wall_ms"] = median(wall) * 1000;
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
