// Static shape lists drawn as baked images (what a GPU target does): one quad in place of the
// tessellated shapes, looking the same, turning with its object, and shapes again once the look
// keeps changing.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/render/render_system.h"

using namespace engine;

namespace {
struct CountingSink : GeometrySink {
    int triangles = 0, textured = 0;
    void drawTriangles(const TextureData* texture, std::span<const CanvasVertex>, std::span<const int> indices) override {
        triangles += int(indices.size() / 3);
        if (texture) textured += int(indices.size() / 3);
    }
};

struct Stage {
    Engine engine;
    ShapeRenderer* look = nullptr;
    Stage() {
        GameObject& cam = createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>().orthographicSize = 5;
        GameObject& o = createObject("Look");
        o.transform().setLocalRotation(30);
        look = &o.addComponent<ShapeRenderer>();
        look->add(Shape::circle({0, 0}, 1.2f, Paint::radial(Color::hex(0xe8b070ff), {0, 0}, Color::hex(0x8a4a20ff), 1.2f)))
            .withOutline(Color::hex(0x402010ff), 0.06f);
        look->add(Shape::rect({0.3f, 0.2f}, {1.4f, 0.5f}, Paint::solid(Color::hex(0x3070d0ff))));
        engine.step();
    }
    int trianglesDrawn() {
        CountingSink sink;
        engine.system<RenderSystem>().drawScene(sink, 540, 960);
        return sink.triangles;
    }
    FramePixels frame() {
        RenderSystem& rs = engine.system<RenderSystem>();
        if (!rs.hasTarget()) rs.attachTarget(RenderTarget::createSoftwareTarget(540, 960));
        return rs.captureFrame();
    }
};
}  // namespace

TEST(ShapeBake, AStaticLookIsOneQuadThatLooksLikeItsShapes) {
    Stage stage;
    RenderSystem& rs = stage.engine.system<RenderSystem>();
    const int asShapes = stage.trianglesDrawn();
    EXPECT_GT(asShapes, 100);
    const FramePixels shapes = stage.frame();

    rs.bakeStaticShapes = true;
    EXPECT_EQ(stage.trianglesDrawn(), 2);
    EXPECT_EQ(stage.trianglesDrawn(), 2);
    EXPECT_EQ(rs.shapeImagesBaked(), 1);  // made once, drawn again from the image
    const FramePixels baked = stage.frame();
    ASSERT_EQ(shapes.rgba.size(), baked.rgba.size());
    // The same picture, give or take the resampling along the edges.
    int worst = 0, differing = 0;
    for (size_t i = 0; i < shapes.rgba.size(); ++i) {
        const int d = std::abs(int(shapes.rgba[i]) - int(baked.rgba[i]));
        worst = std::max(worst, d);
        differing += d > 24;
    }
    EXPECT_LT(differing, 600) << "worst channel difference " << worst;
    EXPECT_EQ(baked.at(270, 480), shapes.at(270, 480));
}

TEST(ShapeBake, TurningReusesTheImageAndAChangingLookGoesBackToShapes) {
    Stage stage;
    RenderSystem& rs = stage.engine.system<RenderSystem>();
    rs.bakeStaticShapes = true;
    stage.trianglesDrawn();
    stage.look->transform().setLocalRotation(75);
    stage.look->transform().setLocalPosition({0.4f, -1.1f, 0});
    EXPECT_EQ(stage.trianglesDrawn(), 2);
    EXPECT_EQ(rs.shapeImagesBaked(), 1);
    // A squashed object cannot be turned into its image.
    stage.look->transform().setLocalScale({1, 0.5f, 1});
    EXPECT_GT(stage.trianglesDrawn(), 100);
    stage.look->transform().setLocalScale({1, 1, 1});
    // A look that changes every frame is baked a few times, then drawn as shapes.
    int lastFrameTriangles = 0;
    for (int i = 0; i < 8; ++i) {
        stage.look->shapes[1].size.x = 1.4f + 0.1f * float(i + 1);
        stage.engine.step();
        lastFrameTriangles = stage.trianglesDrawn();
    }
    EXPECT_GT(lastFrameTriangles, 100);
    EXPECT_LE(rs.shapeImagesBaked(), 5);
}
