#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace {
constexpr int kTweenCount = 10000;

// Starts one endless tween on each of n objects, a mix of what the game runs: moves, ring turns,
// scale pulses and fades, each with its own duration so that loops end on different frames.
void startMixedTweens(int n) {
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = engine::createObject("tweened");
        const double seconds = 0.5 + (i % 7) * 0.1;
        engine::TweenHandle handle;
        switch (i % 4) {
            case 0: handle = engine::tween::moveLocal(o, {float(i % 100), float(i / 100), 0}, seconds); break;
            case 1: handle = engine::tween::rotateZLocal(o, 90, seconds).setEase(engine::Ease::InOutSine); break;
            case 2: handle = engine::tween::scale(o, {0.5f, 0.5f, 1}, seconds).setEase(engine::AnimationCurve::easeInOut()); break;
            default: {
                auto alpha = std::make_shared<float>(1.0f);
                handle = engine::tween::fade(
                    o, [alpha] { return *alpha; }, [alpha](float a) { *alpha = a; }, 0, seconds);
                break;
            }
        }
        handle.setLoops(-1, engine::LoopType::Yoyo);
    }
}

// One tween phase with 10,000 running tweens (the frame's other work left out).
void BM_Tweens10000(benchmark::State& state) {
    engine::Engine e;
    startMixedTweens(kTweenCount);
    auto& tweens = e.system<engine::TweenSystem>();
    for (auto _ : state) tweens.tick(e.deltaTime());
    state.SetItemsProcessed(state.iterations() * kTweenCount);
}
// Repetitions so that the median of the runs is reported next to the mean.
BENCHMARK(BM_Tweens10000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
}  // namespace
