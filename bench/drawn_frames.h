#pragma once
// The timed loop of the drawing benchmarks: one drawn frame per iteration, and what one frame
// costs in draw calls, triangles, pixels filled and allocations as the benchmark's counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "allocation_count.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"

namespace bench {

/// Draws render's frame once per iteration of state (its target attached and warm) and
/// reports the per-frame counts.
inline void timeDrawnFrames(benchmark::State& state, engine::RenderSystem& render) {
    const engine::RenderTarget::DrawCounts before = render.target()->drawCounts();
    const uint64_t allocationsBefore = allocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        render.renderFrame();
        ++frames;
    }
    const double n = double(std::max<int64_t>(frames, 1));
    const engine::RenderTarget::DrawCounts after = render.target()->drawCounts();
    state.counters["allocs_per_frame"] = double(allocationCount() - allocationsBefore) / n;
    state.counters["draw_calls"] = double(after.drawCalls - before.drawCalls) / n;
    state.counters["triangles"] = double(after.triangles - before.triangles) / n;
    state.counters["pixels_filled"] = double(after.pixelsFilled - before.pixelsFilled) / n;
}

}  // namespace bench
