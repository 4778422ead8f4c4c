#pragma once
// Contact sheets of the art: a headless engine with a camera and a software target, helpers to
// lay looks out in a grid, pose skeletons at a moment of an animation, and write the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render_components.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "platform/animation/skeleton_animation.h"

namespace art_sheet {

/// A headless engine drawing through a camera of the given half height into a software target.
class Sheet {
public:
    Sheet(int widthPixels, int heightPixels, float orthographicSize, uint32_t background = 0x2a1f4aff)
        : engine_(std::make_unique<engine::Engine>()) {
        engine::GameObject& cam = engine::createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setLocalPosition({0, 0, -10});
        auto& camera = cam.addComponent<engine::Camera>();
        camera.orthographicSize = orthographicSize;
        camera.backgroundColor = background;
        render().attachTarget(engine::RenderTarget::createSoftwareTarget(widthPixels, heightPixels));
    }

    engine::Engine& engine() { return *engine_; }
    engine::RenderSystem& render() { return engine_->system<engine::RenderSystem>(); }

    /// An object at a world position.
    engine::GameObject& place(const std::string& name, engine::Vec2 position, float scale = 1, float rotation = 0) {
        engine::GameObject& o = engine::createObject(name);
        o.transform().setLocalPosition({position.x, position.y, 0});
        o.transform().setLocalScale({scale, scale, 1});
        o.transform().setLocalRotation(rotation);
        return o;
    }

    /// Shows a skeleton frozen secondsIn into an animation (after a first frame has run).
    static void pose(engine::SkeletonComponent& skeleton, const std::string& animation, double secondsIn,
                     bool loop = false, const std::string& skin = "") {
        if (!skin.empty()) skeleton.skeleton()->setSkin(skin);
        skeleton.state()->setAnimation(0, animation, loop);
        skeleton.advance(0);  // a new entry sits out its first update
        skeleton.advance(secondsIn);
        skeleton.timeScale = 0;
    }

    /// Runs one frame (creation hooks) and writes the frame to dir/name; returns the pixels.
    engine::FramePixels capture(const std::string& fileName) {
        const std::string path = testing::TempDir() + fileName;
        EXPECT_TRUE(render().captureScreenshot(path)) << path;
        lastPath_ = path;
        return render().captureFrame();
    }
    const std::string& lastPath() const { return lastPath_; }

private:
    std::unique_ptr<engine::Engine> engine_;
    std::string lastPath_;
};

/// A coarse colour histogram (4 levels per channel) of the opaque pixels in a rectangle.
inline std::map<uint32_t, int> histogram(const engine::FramePixels& f, int x0, int y0, int w, int h) {
    std::map<uint32_t, int> out;
    for (int y = y0; y < y0 + h && y < f.height; ++y)
        for (int x = x0; x < x0 + w && x < f.width; ++x) {
            const uint32_t p = f.at(x, y);
            out[((p >> 30) << 4) | (((p >> 22) & 3) << 2) | ((p >> 14) & 3)]++;
        }
    return out;
}

/// How different two histograms are: half the sum of absolute differences over the pixel count.
inline double histogramDistance(const std::map<uint32_t, int>& a, const std::map<uint32_t, int>& b) {
    std::map<uint32_t, int> keys = a;
    for (const auto& [k, v] : b) keys[k] += 0;
    double diff = 0, total = 0;
    for (const auto& [k, v] : keys) {
        const auto ia = a.find(k), ib = b.find(k);
        const int va = ia == a.end() ? 0 : ia->second, vb = ib == b.end() ? 0 : ib->second;
        diff += std::abs(va - vb);
        total += va;
    }
    return total > 0 ? diff / (2 * total) : 0;
}

/// Pixels in a rectangle that differ from the background colour.
inline int paintedPixels(const engine::FramePixels& f, int x0, int y0, int w, int h, uint32_t background) {
    int n = 0;
    for (int y = y0; y < y0 + h && y < f.height; ++y)
        for (int x = x0; x < x0 + w && x < f.width; ++x)
            if (f.at(x, y) != background) ++n;
    return n;
}

}  // namespace art_sheet

namespace art_sheet {

/// A renderer that draws with a function (looks that are drawn straight into a canvas).
class CanvasDraw : public engine::Renderer {
public:
    std::function<void(engine::ShapeCanvas&)> fn;
    void draw(engine::ShapeCanvas& canvas) override {
        if (fn) fn(canvas);
    }
};

}  // namespace art_sheet
