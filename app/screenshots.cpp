#include "screenshots.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/context.h"
#include "platform/render/render_system.h"

namespace {
// Headless screenshots are drawn at half the canvas resolution unless the screen's size is
// given: sharp enough to judge the look, four times cheaper than full size.
constexpr int kShotWidth = 540;
constexpr int kShotHeight = 960;

struct OffscreenTarget {
    std::unique_ptr<engine::RenderTarget> target;
};
std::unique_ptr<engine::RenderTarget>& offscreenTarget() { return engine::context().get<OffscreenTarget>().target; }
}  // namespace

ScreenshotQueue::ScreenshotQueue(std::vector<CliOptions::Screenshot> shots, int width, int height)
    : shots_(std::move(shots)), width_(width > 0 ? width : kShotWidth), height_(height > 0 ? height : kShotHeight) {
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const auto& a, const auto& b) { return a.gameTimeSeconds < b.gameTimeSeconds; });
}

bool ScreenshotQueue::prepare(engine::Engine&) {
    offscreenTarget() = engine::RenderTarget::createSoftwareTarget(width_, height_);
    if (!offscreenTarget()) {
        std::fprintf(stderr, "ringblade: cannot create an offscreen surface for screenshots\n");
        return false;
    }
    return true;
}

bool ScreenshotQueue::captureDue(engine::Engine& engine) {
    bool ok = true;
    while (next_ < shots_.size() && shots_[next_].gameTimeSeconds <= engine.time() + 1e-7) {
        // The target is attached only while a shot is taken, so the other frames cost nothing.
        auto& renderer = engine.system<engine::RenderSystem>();
        renderer.attachTarget(std::move(offscreenTarget()));
        std::string why;
        if (!renderer.captureScreenshot(shots_[next_].path, &why)) {
            std::fprintf(stderr, "ringblade: cannot write the screenshot '%s': %s\n", shots_[next_].path.c_str(), why.c_str());
            ok = false;
        }
        offscreenTarget() = renderer.detachTarget();
        ++next_;
    }
    return ok;
}
