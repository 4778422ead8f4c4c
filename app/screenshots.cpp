#include "screenshots.h"

#include <algorithm>
#include <cstdio>

ScreenshotQueue::ScreenshotQueue(std::vector<CliOptions::Screenshot> shots) : shots_(std::move(shots)) {
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const auto& a, const auto& b) { return a.gameTimeSeconds < b.gameTimeSeconds; });
}

bool ScreenshotQueue::prepare(engine::Engine&) { return true; }

bool ScreenshotQueue::captureDue(engine::Engine& engine) {
    bool ok = true;
    while (next_ < shots_.size() && shots_[next_].gameTimeSeconds <= engine.time() + 1e-7) {
        std::fprintf(stderr, "ringblade: screenshot %s skipped: drawing is not wired in yet\n", shots_[next_].path.c_str());
        ++next_;
        ok = false;
    }
    return ok;
}
