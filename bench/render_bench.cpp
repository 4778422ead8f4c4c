// One frame of a busy stage drawn by the software renderer: a scrolling background, a target
// with its ring and coins, twenty stuck knives, a starfield, two hundred particles and the
// stage UI, about three hundred shapes in all.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <ctime>
#include <string>
#include <memory>

#include "allocation_count.h"
#include "drawn_frames.h"
#include "scratch_folder.h"
#include "autoplay/autoplay.h"
#include "content/game_scene.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/store/preferences.h"
#include "platform/core/engine.h"
#include "platform/render/render_components.h"
#include "platform/render/render_particles.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_widgets.h"

namespace {
using namespace engine;

// Each texel is light or dark by the parity of (x + y) / 8, which gives diagonal bands 8 texels
// wide: (0,0) gives 0 and is light, (8,0) gives 1 and is dark, (8,8) gives 2 and is light again.
// The pattern repeats every 16 texels, which divides 64, so the texture tiles without a seam when
// uvScale repeats it.
Texture stripes() {
    constexpr int kSize = 64;
    std::vector<uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint8_t* p = &px[size_t(y * kSize + x) * 4];
            const bool light = ((x + y) / 8) % 2 == 0;
            p[0] = light ? 40 : 28;
            p[1] = light ? 36 : 26;
            p[2] = light ? 60 : 44;
            p[3] = 255;
        }
    return RenderSystem::createTexture(kSize, kSize, std::move(px));
}

// The knife is drawn along its own negative y axis, handle beyond the tip, so turning the child
// object by degrees swings it round the target's centre. As a child it takes the target's own turn
// as well.
void addKnife(GameObject& target, float degrees) {
    GameObject& knife = createObject("Knife", &target);
    knife.transform().setLocalRotation(degrees);
    auto& shapes = knife.addComponent<ShapeRenderer>();
    // The knives share the target's sorting layer and cross the radii of its ring, so this order
    // settles which of the two is on top.
    shapes.orderInLayer = 1;
    // Pointing in at the face: tip at radius 1.3, handle outwards.
    const std::vector<Vec2> blade{{-0.09f, -2.3f}, {0.09f, -2.3f}, {0.11f, -1.6f}, {0, -1.3f}, {-0.11f, -1.6f}};
    shapes.add(Shape::polygon(blade, Paint::linear(Color::hex(0xf4f4faff), {-0.1f, 0}, Color::hex(0x8a8a9aff), {0.1f, 0})))
        .withOutline(Color::hex(0x30303cff), 0.025f);
    shapes.add(Shape::line({0, -2.25f}, {0, -1.65f}, 0.02f, Paint::solid(Color::hex(0xc0c0ccff))));
    shapes.add(Shape::roundedRect({0, -2.35f}, {0.36f, 0.08f}, 0.03f, Paint::solid(Color::hex(0xd0a040ff))));
    shapes.add(Shape::roundedRect({0, -2.65f}, {0.16f, 0.52f}, 0.06f, Paint::solid(Color::hex(0x6a3a18ff))))
        .withOutline(Color::hex(0x301808ff), 0.02f);
    shapes.add(Shape::line({-0.07f, -2.55f}, {0.07f, -2.6f}, 0.02f, Paint::solid(Color::hex(0x4a2a10ff))));
    shapes.add(Shape::circle({0, -2.95f}, 0.07f, Paint::solid(Color::hex(0xd0a040ff))));
}

void addTarget() {
    GameObject& target = createObject("Target");
    target.transform().setLocalPosition({0, 1.8f, 0});
    target.transform().setLocalRotation(17);
    auto& face = target.addComponent<ShapeRenderer>();
    face.add(Shape::circle({0, 0}, 1.3f, Paint::radial(Color::hex(0xe8b070ff), {0, 0}, Color::hex(0x8a4a20ff), 1.3f)))
        .withOutline(Color::hex(0x402010ff), 0.05f);
    face.add(Shape::ring({0, 0}, 1.0f, 0.06f, Paint::solid(Color::hex(0x6a3a1880))));
    face.add(Shape::ring({0, 0}, 0.6f, 0.06f, Paint::solid(Color::hex(0x6a3a1880))));
    // Eight segments start 45 degrees apart and each sweeps 39, from a + 3 to a + 42. The first
    // covers 3 to 42 and the second 48 to 87, leaving a 6 degree gap between neighbours.
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 45;
        face.add(Shape::arc({0, 0}, 1.75f, 0.35f, a + 3, a + 42,
                            Paint::linear(Color::hex(0xd0d8e0ff), {0, 1.75f}, Color::hex(0x707880ff), {0, -1.75f})))
            .withOutline(Color::hex(0x283038ff), 0.03f);
    }
    for (int i = 0; i < 4; ++i) {
        // The extra 22.5 degrees puts the coins at the middle of every other segment, instead of
        // over a gap.
        const Vec2 at = rotateDegrees({0, 1.57f}, float(i) * 90 + 22.5f);
        // The gradient's centre is passed as the coin's own position, because paint coordinates
        // are in the same space as the shape's and not relative to it.
        face.add(Shape::circle(at, 0.14f, Paint::radial(Color::hex(0xfff080ff), at, Color::hex(0xd09000ff), 0.14f)));
        face.add(Shape::ring(at, 0.14f, 0.03f, Paint::solid(Color::hex(0x805000ff))));
    }
    // 20 steps of 18 degrees make a full turn, so the last knife, at 342, does not land on the
    // first.
    for (int i = 0; i < 20; ++i) addKnife(target, float(i) * 18);
}

// All the stars are shapes of one renderer, so they add to the length of its shape list and not to
// the number of objects. The ranges just fill the camera's view, which is 5 units up and down and
// about 2.81 to each side at 9:16.
void addStars(int count) {
    GameObject& sky = createObject("Stars");
    auto& shapes = sky.addComponent<ShapeRenderer>();
    shapes.sortingLayer = -1;
    // A generator of its own with a fixed seed keeps the sky the same from run to run and
    // independent of the shared generator.
    Random random(3);
    for (int i = 0; i < count; ++i) {
        const Vec2 at{random.range(-2.8f, 2.8f), random.range(-5.0f, 5.0f)};
        shapes.add(Shape::circle(at, random.range(0.01f, 0.04f), Paint::solid(Color{1, 1, 1, random.range(0.3f, 0.9f)})));
    }
}

void addSparks(Vec2 at, ParticleEmitter::ParticleShape shape, uint64_t seed) {
    GameObject& o = createObject("Hit");
    o.transform().setLocalPosition({at.x, at.y, 0});
    auto& p = o.addComponent<ParticleEmitter>();
    p.shape = shape;
    p.seed = seed;
    // One burst of 100 at the start. The two calls in BusyStage give the 200 particles that
    // BM_RenderBusyStage reports.
    p.bursts = {{0, 100}};
    p.lifetimeSeconds = {5, 6};  // still alive when the frame is drawn
    p.speed = {0.5f, 2};
    p.gravity = {0, -1};
    p.stopAction = ParticleEmitter::StopAction::None;
    p.sortingLayer = 2;
    p.colorOverLife = {{0, Color::hex(0xffe0a0ff)}, {1, Color::hex(0xa05020ff)}};
}

void addUi() {
    GameObject& root = createObject("Canvas");
    root.addComponent<Canvas>();
    auto label = [&](const char* name, const char* text, Vec2 at, float size) {
        auto& rt = createObject(name, &root).addComponent<RectTransform>();
        rt.anchoredPosition = at;
        rt.sizeDelta = {800, 140};
        auto& t = rt.gameObject().addComponent<Text>();
        t.text = text;
        t.fontSize = size;
        t.outlineWidth = 3;
    };
    label("Stage", "STAGE 12", {0, 800}, 90);
    label("Coins", "1250", {300, 880}, 60);
    auto& bar = createObject("Knives", &root).addComponent<RectTransform>();
    bar.anchoredPosition = {-440, -700};
    bar.sizeDelta = {60, 400};
    auto& fill = bar.gameObject().addComponent<Image>();
    fill.fill = ImageFill::Vertical;
    // A partial fill, so that the cut image is drawn and not just a full rectangle.
    fill.fillAmount = 0.6f;
}

// The whole stage, with its particles in flight; rendering only reads it.
struct BusyStage {
    // createObject takes no engine argument, so an engine must exist before it is called. As a
    // member this one is built before the constructor's body runs.
    Engine engine;
    BusyStage() {
        GameObject& camera = createObject("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<Camera>().orthographicSize = 5;
        auto& background = createObject("Background").addComponent<SpriteRenderer>();
        background.texture = stripes();
        // The size is the whole view: 10 units high, twice the camera's orthographicSize, and 10 *
        // 9 / 16 = 5.625 wide.
        background.size = {5.625f, 10};
        background.uvScale = {1.5f, 2.5f};
        background.uvOffset = {0, 0.37f};
        // From back to front the layers are -2 background, -1 stars, the default for the target
        // and its knives, and 2 for the particles.
        background.sortingLayer = -2;
        addStars(150);
        addTarget();
        addSparks({0.6f, 0.4f}, ParticleEmitter::ParticleShape::Shard, 1);
        addSparks({-0.5f, 0.5f}, ParticleEmitter::ParticleShape::Spark, 2);
        addUi();
        for (int i = 0; i < 20; ++i) engine.step();  // no target yet: simulation only
    }
};

void BM_RenderBusyStage(benchmark::State& state) {
    BusyStage stage;
    RenderSystem& render = stage.engine.system<RenderSystem>();
    const int width = int(state.range(0)), height = width * 16 / 9;
    render.attachTarget(RenderTarget::createSoftwareTarget(width, height));
    render.renderFrame();  // uploads and glyphs once, as in a running game
    bench::timeDrawnFrames(state, render);
    state.counters["shapes+particles"] = 300 + 200;
}
BENCHMARK(BM_RenderBusyStage)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same stage stepped with no target attached: what a plain headless run pays for rendering.
void BM_StepBusyStageHeadless(benchmark::State& state) {
    BusyStage stage;
    for (auto _ : state) stage.engine.step();
}
BENCHMARK(BM_StepBusyStageHeadless)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The game's own frame drawn by the software target: a stage (13: night, 2: the summer sun's
// rays) after the bot has played it for a few seconds (knives stuck in the turning ring, the face's skeleton, the scenery, the HUD).
// Counts draw calls, triangles and heap allocations per drawn frame.
void renderGameFrames(benchmark::State& state, int width, int height, int stage, bool bakeShapes) {
    auto e = std::make_unique<Engine>(1.0 / 60.0);
    Random::shared().reseed(1);
    content::registerGameScene();
    e->loadScene(content::kGameSceneName);
    if (GamePlayManager* controller = GamePlayManager::instance.get()) {
        controller->isDebug = true;
        controller->cLevel = stage;
    }
    installAutoplay(*e);
    for (int i = 0; i < 240; ++i) e->step();
    RenderSystem& render = e->system<RenderSystem>();
    render.bakeStaticShapes = bakeShapes;
    render.attachTarget(RenderTarget::createSoftwareTarget(width, height));
    for (int i = 0; i < 30; ++i) render.renderFrame();  // uploads, glyphs, label layouts, baked images
    bench::timeDrawnFrames(state, render);
    render.detachTarget();
    e.reset();
}
void BM_RenderGameFrame(benchmark::State& state) {
    // The third argument draws as for a GPU: static shape lists as baked images.
    const int width = int(state.range(0));
    renderGameFrames(state, width, width * 16 / 9, int(state.range(1)), state.range(2) != 0);
}
BENCHMARK(BM_RenderGameFrame)
    ->Args({540, 13, 0})
    ->Args({1080, 13, 0})
    ->Args({540, 1, 0})
    ->Args({540, 2, 0})
    ->Args({540, 13, 1})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame (stage 13) on screens of other shapes, the scenery drawn again over the bars
// around the 9:16 view: a tall phone (390 x 844) against its view alone (390 x 693), and a
// phone on its side (844 x 390) against its view (219 x 390).
void BM_RenderGameFrameWholeScreen(benchmark::State& state) {
    renderGameFrames(state, int(state.range(0)), int(state.range(1)), 13, false);
}
BENCHMARK(BM_RenderGameFrameWholeScreen)
    ->Args({390, 693})
    ->Args({390, 844})
    ->Args({219, 390})
    ->Args({844, 390})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The program in a window from exec to its first presented frame (the program reports the
// moment on the monotonic clock, see RINGBLADE_REPORT_FIRST_FRAME), and its CPU time for a run
// that ends right after it. Needs a display (DISPLAY); skipped without one.
void BM_WindowStartToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    const std::string dataDir = scratchFolder("ringblade-bench-window");
    if (dataDir.empty()) {
        state.SkipWithError("no scratch folder for the player data");
        return;
    }
    std::vector<double> startMs, cpuMs;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) break;
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        timespec started{};
        clock_gettime(CLOCK_MONOTONIC, &started);
        const pid_t child = fork();
        if (child == 0) {
            dup2(out[1], 2);
            close(out[0]);
            if (!freopen("/dev/null", "w", stdout)) _exit(126);
            setenv("RINGBLADE_REPORT_FIRST_FRAME", "1", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
            execl(RINGBLADE_PROGRAM, RINGBLADE_PROGRAM, "--scene", "GameScene", "--run-for", "0.016", "--data-dir",
                  dataDir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        getrusage(RUSAGE_CHILDREN, &after);
        const size_t at = text.find("first frame presented at ");
        if (at == std::string::npos) {
            state.SkipWithError("the program did not report its first frame");
            break;
        }
        const long long presented = std::atoll(text.c_str() + at + 25);
        const long long start = (long long)started.tv_sec * 1000000000LL + started.tv_nsec;
        startMs.push_back(double(presented - start) / 1e6);
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        cpuMs.push_back((seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                         seconds(before.ru_stime)) * 1000);
    }
    std::sort(startMs.begin(), startMs.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    if (!startMs.empty()) state.counters["first_frame_ms_median"] = startMs[startMs.size() / 2];
    if (!cpuMs.empty()) state.counters["whole_run_cpu_ms_median"] = cpuMs[cpuMs.size() / 2];
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}
BENCHMARK(BM_WindowStartToFirstFrame)->Iterations(11)->Unit(benchmark::kMillisecond);

}  // namespace
