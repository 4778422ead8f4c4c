// Outlined labels drawn by our own rasterizer come from an image of themselves while they stay
// as they are: what shows must be what drawing every layer shows, also in the frame after the
// label changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "platform/ui/ui_widgets.h"

using namespace engine;

namespace {

constexpr int kWidth = 270, kHeight = 480;

// A canvas with one outlined, shadowed label, drawn to a software target.
struct LabelScene {
    Engine engine;
    GameObject& canvasObject = createObject("Canvas");
    Canvas& canvas = canvasObject.addComponent<Canvas>();
    RenderSystem& render = engine.system<RenderSystem>();
    // A mid-grey-blue behind the label: over black or white a wrong coverage would not show.
    RectTransform& backdrop = createObject("Backdrop", &canvasObject).addComponent<RectTransform>();
    RectTransform& rect = createObject("Label", &canvasObject).addComponent<RectTransform>();
    Text& label = rect.gameObject().addComponent<Text>();

    explicit LabelScene(bool images) {
        render.cacheLabelImages = images;
        render.attachTarget(RenderTarget::createSoftwareTarget(kWidth, kHeight));
        backdrop.stretchToParent(0, 0, 0, 0);
        backdrop.gameObject().addComponent<Image>().color = {0.3f, 0.45f, 0.6f, 1};
        rect.sizeDelta = {700, 200};
        label.text = "GO 250";
        label.fontSize = 90;
        label.color = {1, 0.8f, 0.2f, 1};
        label.outlineWidth = 5;
        label.outlineColor = {0.2f, 0.1f, 0.3f, 1};
        label.shadowOffset = {4, -6};
        label.shadowColor = {0, 0, 0, 0.5f};
    }
    FramePixels frame() { return render.captureFrame(); }  // draws the frame, then reads it
    int64_t triangles() const { return render.target()->drawCounts().triangles; }
};

// Pixels unlike the top-left one (the backdrop).
int inked(const FramePixels& f) {
    int count = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) count += f.at(x, y) != f.at(0, 0);
    return count;
}

int worstDifference(const FramePixels& a, const FramePixels& b) {
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

struct Change {
    const char* what;
    std::function<void(LabelScene&)> apply;
};

}  // namespace

TEST(LabelImages, ShowWhatEveryLayerShowsBeforeAndAfterAChange) {
    const Change changes[] = {
        {"nothing", [](LabelScene&) {}},
        {"new text", [](LabelScene& s) { s.label.text = "GO 999"; }},
        {"new outline colour", [](LabelScene& s) { s.label.outlineColor = {0.9f, 0.1f, 0.1f, 1}; }},
        {"new fill colour", [](LabelScene& s) { s.label.color = {0.1f, 0.9f, 0.9f, 1}; }},
        {"moved", [](LabelScene& s) { s.rect.anchoredPosition = {33.5f, -71.25f}; }},
        {"grown", [](LabelScene& s) { s.rect.transform().setLocalScale({1.3f, 1.3f, 1}); }},
        {"faded", [](LabelScene& s) { s.canvasObject.addComponent<CanvasGroup>().alpha = 0.4f; }},
    };
    // One engine at a time: each way of drawing plays the same frames in a scene of its own.
    auto framesOf = [](bool images, const Change& change) {
        LabelScene scene(images);
        std::vector<FramePixels> frames;
        // Two frames: the second one shows the label from its image.
        for (int i = 0; i < 2; ++i) frames.push_back(scene.frame());
        change.apply(scene);
        for (int i = 0; i < 3; ++i) frames.push_back(scene.frame());
        return frames;
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const std::vector<FramePixels> layered = framesOf(false, change), cached = framesOf(true, change);
        ASSERT_GT(inked(layered[0]), 500) << "the label shows";
        for (size_t i = 0; i < layered.size(); ++i) {
            // Composing the layers once rounds a little differently from blending them one by one.
            EXPECT_LE(worstDifference(layered[i], cached[i]), 4) << "frame " << i;
        }
    }
}

TEST(LabelImages, AStillLabelIsOneImageAndAChangingOneIsDrawnLayerByLayer) {
    int64_t backdrop = 0;
    {
        LabelScene empty(true);
        empty.label.text = "";
        empty.frame();
        backdrop = empty.triangles();
    }
    LabelScene cached(true);
    cached.frame();
    const int64_t firstFrame = cached.triangles() - backdrop;  // new to the label: drawn layer by layer
    EXPECT_GT(firstFrame, 2);
    for (int i = 0; i < 2; ++i) {
        const int64_t before = cached.triangles();
        cached.frame();
        EXPECT_EQ(cached.triangles() - before - backdrop, 2) << "a still label is one image quad";
    }
    // A label that changes every frame never waits for an image.
    for (int i = 0; i < 3; ++i) {
        cached.label.text = "GO " + std::to_string(100 + i);
        const int64_t before = cached.triangles();
        cached.frame();
        EXPECT_GT(cached.triangles() - before - backdrop, 2) << i;
    }
}
