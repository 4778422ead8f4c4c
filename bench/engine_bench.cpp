#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {
struct Spinner : engine::Component {
    void update() override { transform().setLocalRotation(transform().localRotation() + 1.0f); }
};

// One engine frame with N objects, each carrying one per-frame component.
void BM_EngineFrame(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i) engine::createObject("o").addComponent<Spinner>();
    for (auto _ : state) e.step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(1)->Arg(100)->Arg(10000);
}  // namespace
