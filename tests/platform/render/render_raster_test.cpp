// Our own rasterizer: which pixels a triangle lights, how colours and images are sampled, and
// that the cached way of drawing big upright images gives what the triangles would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/render/render_canvas.h"
#include "platform/render/render_raster.h"
#include "platform/render/render_system.h"

using namespace engine;

namespace {

uint32_t pixelAt(const SoftwareRasterizer& r, int x, int y) {
    uint32_t p;
    std::memcpy(&p, r.rgba() + (size_t(y) * size_t(r.width()) + size_t(x)) * 4, 4);
    return p;
}
int channel(uint32_t p, int k) { return int((p >> (8 * k)) & 0xff); }

CanvasVertex corner(float x, float y, Color c = Color::white(), Vec2 uv = {}) { return {{x, y}, c, uv}; }

// A fan of triangles around a point inside a convex outline: every inner edge is shared.
struct Fan {
    std::vector<CanvasVertex> vertices;
    std::vector<int> indices;
};
Fan fan(Vec2 centre, float radius, int pieces, Color color) {
    Fan f;
    f.vertices.push_back(corner(centre.x, centre.y, color));
    for (int i = 0; i < pieces; ++i) {
        const float a = 2 * kPi * float(i) / float(pieces) + 0.37f;
        f.vertices.push_back(corner(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), color));
    }
    for (int i = 0; i < pieces; ++i) f.indices.insert(f.indices.end(), {0, 1 + i, 1 + (i + 1) % pieces});
    return f;
}

}  // namespace

// Half-transparent white over black: a pixel lit once reads 128, twice 191, never 0 inside.
TEST(SoftwareRaster, SharedEdgesLightEveryPixelExactlyOnce) {
    struct Case {
        const char* name;
        Vec2 centre;
        float radius;
        int pieces;
    };
    const Case cases[] = {
        {"two halves of a square-ish outline", {20.0f, 20.0f}, 15.0f, 4},
        {"seven pieces, edges through pixel centres", {20.5f, 20.5f}, 16.0f, 7},
        {"many thin pieces", {19.3f, 21.7f}, 17.0f, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareRasterizer r;
        r.resize(40, 42);
        r.clear(Color::black());
        const Fan f = fan(c.centre, c.radius, c.pieces, Color{1, 1, 1, 0.5f});
        r.drawTriangles(nullptr, f.vertices, f.indices);
        int lit = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                const int v = channel(pixelAt(r, x, y), 0);
                ASSERT_TRUE(v == 0 || v == 128) << "pixel " << x << "," << y << " reads " << v;
                lit += v == 128;
                // Pixels well inside the outline are all lit.
                const float dx = float(x) + 0.5f - c.centre.x, dy = float(y) + 0.5f - c.centre.y;
                if (std::sqrt(dx * dx + dy * dy) < c.radius * std::cos(kPi / float(c.pieces)) - 1) {
                    ASSERT_EQ(v, 128) << "hole at " << x << "," << y;
                }
            }
        EXPECT_GT(lit, 0);
    }
}

TEST(SoftwareRaster, ClipAndTargetEdgesBoundWhatIsDrawn) {
    SoftwareRasterizer r;
    r.resize(20, 20);
    r.clear(Color::black());
    const PixelClip clip{5, 6, 4, 3};
    r.setClip(&clip);
    // A triangle far larger than the target, partly off every side.
    const CanvasVertex big[3] = {corner(-100, -100, Color::hex(0xff0000ff)), corner(300, -50, Color::hex(0xff0000ff)),
                                 corner(-50, 300, Color::hex(0xff0000ff))};
    const int idx[3] = {0, 1, 2};
    r.drawTriangles(nullptr, big, idx);
    int red = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inClip = x >= 5 && x < 9 && y >= 6 && y < 9;
            EXPECT_EQ(channel(pixelAt(r, x, y), 0), inClip ? 255 : 0) << x << "," << y;
            red += inClip;
        }
    EXPECT_EQ(red, 12);
}

TEST(SoftwareRaster, ColoursAreInterpolatedAtPixelCentres) {
    SoftwareRasterizer r;
    r.resize(10, 2);
    r.clear(Color::black());
    // Red rises from 0 at x = 0 to 1 at x = 10 across a rectangle covering the target.
    const CanvasVertex v[4] = {corner(0, 0, Color{0, 0, 0, 1}), corner(10, 0, Color{1, 0, 0, 1}),
                               corner(10, 2, Color{1, 0, 0, 1}), corner(0, 2, Color{0, 0, 0, 1})};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    r.drawTriangles(nullptr, v, idx);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_NEAR(channel(pixelAt(r, x, y), 0), (float(x) + 0.5f) / 10 * 255, 1.0) << x << "," << y;
}

TEST(SoftwareRaster, ImagesAreSampledAtTexelCentresSmoothOrCrisp) {
    // A red and a blue texel stretched over four pixels.
    Texture texture = RenderSystem::createTexture(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    struct Case {
        bool smooth;
        int expectedRed[4];
    };
    const Case cases[] = {{true, {255, 191, 64, 0}}, {false, {255, 255, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smooth ? "smooth" : "crisp");
        texture.setSmooth(c.smooth);
        SoftwareRasterizer r;
        r.resize(4, 1);
        r.clear(Color::black());
        const CanvasVertex v[4] = {corner(0, 0, Color::white(), {0, 0}), corner(4, 0, Color::white(), {1, 0}),
                                   corner(4, 1, Color::white(), {1, 1}), corner(0, 1, Color::white(), {0, 1})};
        // Corners listed so that the two triangles are not one quad: the general path.
        const int idx[6] = {0, 1, 2, 2, 3, 0};
        r.drawTriangles(texture.data(), v, idx);
        for (int x = 0; x < 4; ++x) {
            EXPECT_NEAR(channel(pixelAt(r, x, 0), 0), c.expectedRed[x], 1) << x;
            EXPECT_NEAR(channel(pixelAt(r, x, 0), 2), 255 - c.expectedRed[x], 1) << x;
        }
    }
}

// Big upright images come from a cache of their resampled rows; what shows must be what the
// triangles draw, after a move up or down and after the image's pixels change.
TEST(SoftwareRaster, CachedUprightImagesMatchTheTriangles) {
    std::vector<uint8_t> px(size_t(32) * 24 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        const size_t p = i / 4;
        px[i] = uint8_t(p * 7), px[i + 1] = uint8_t(p * 13), px[i + 2] = uint8_t(255 - p), px[i + 3] = 255;
    }
    Texture texture = RenderSystem::createTexture(32, 24, px);
    auto draw = [&](float top, Color tint, bool asQuad) {
        SoftwareRasterizer r;
        r.resize(120, 110);
        r.clear(Color::hex(0x203040ff));
        const CanvasVertex v[4] = {corner(10.3f, top, tint, {0, 0}), corner(110.6f, top, tint, {1, 0}),
                                   corner(110.6f, top + 90.4f, tint, {1, 1}), corner(10.3f, top + 90.4f, tint, {0, 1})};
        const int quad[6] = {0, 1, 2, 0, 2, 3}, general[6] = {0, 1, 2, 2, 3, 0};
        r.drawTriangles(texture.data(), v, asQuad ? quad : general);
        // The same rasterizer draws it again (from its cache) over a fresh background.
        r.clear(Color::hex(0x203040ff));
        r.drawTriangles(texture.data(), v, asQuad ? quad : general);
        return std::vector<uint8_t>(r.rgba(), r.rgba() + 120 * 110 * 4);
    };
    auto expectClose = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        EXPECT_LE(worst, 2);
    };
    for (float top : {5.0f, 5.5f, 7.25f}) {
        SCOPED_TRACE(top);
        expectClose(draw(top, Color::white(), true), draw(top, Color::white(), false));
        expectClose(draw(top, Color{1, 0.5f, 0.25f, 0.6f}, true), draw(top, Color{1, 0.5f, 0.25f, 0.6f}, false));
    }
    // New pixels show at once.
    SoftwareRasterizer r;
    r.resize(120, 110);
    const CanvasVertex v[4] = {corner(0, 0, Color::white(), {0, 0}), corner(120, 0, Color::white(), {1, 0}),
                               corner(120, 110, Color::white(), {1, 1}), corner(0, 110, Color::white(), {0, 1})};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    r.drawTriangles(texture.data(), v, quad);
    std::fill(px.begin(), px.end(), uint8_t(255));
    texture.updatePixels(px);
    r.drawTriangles(texture.data(), v, quad);
    EXPECT_EQ(pixelAt(r, 60, 55), 0xffffffffu);
}

// A piece of a tall image (a label's band of a big one): opaque rows between clear margins,
// half-seen rows and clear ones, drawn plain and tinted while it moves down a little each
// frame, lights what its two triangles light.
TEST(SoftwareRaster, MovingPiecesOfImagesMatchTheTriangles) {
    constexpr int kW = 40, kH = 200;
    std::vector<uint8_t> px(size_t(kW) * kH * 4, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
            const bool margin = x < 7 || x >= 33;
            const uint8_t alpha = y < 100 ? (margin ? 0 : 255) : y < 150 ? (x % 5 == 0 ? 0 : uint8_t(60 + x * 4)) : 0;
            p[0] = uint8_t(x * 6), p[1] = uint8_t(y), p[2] = uint8_t(200 - x), p[3] = alpha;
        }
    Texture texture = RenderSystem::createTexture(kW, kH, px);
    struct Case {
        const char* name;
        Color tint;
        float v0, v1;
    };
    const Case cases[] = {
        {"plain, opaque rows into half-seen ones", Color::white(), 0.3f, 0.7f},
        {"tinted, the same band", Color{1, 0.5f, 0.25f, 0.6f}, 0.3f, 0.7f},
        {"plain, half-seen rows into clear ones", Color::white(), 0.6f, 0.95f},
        {"plain, opaque rows only", Color::white(), 0.1f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareRasterizer asQuad, asTriangles;
        for (float top : {4.0f, 4.37f, 6.9f, 6.9f, 11.2f}) {
            SCOPED_TRACE(top);
            const CanvasVertex v[4] = {corner(3.3f, top, c.tint, {0, c.v0}), corner(117.6f, top, c.tint, {1, c.v0}),
                                       corner(117.6f, top + 85.4f, c.tint, {1, c.v1}), corner(3.3f, top + 85.4f, c.tint, {0, c.v1})};
            const int quad[6] = {0, 1, 2, 0, 2, 3}, general[6] = {0, 1, 2, 2, 3, 0};
            for (SoftwareRasterizer* r : {&asQuad, &asTriangles}) {
                r->resize(120, 110);
                r->clear(Color::hex(0x203040ff));
            }
            asQuad.drawTriangles(texture.data(), v, quad);
            asTriangles.drawTriangles(texture.data(), v, general);
            int worst = 0;
            for (size_t i = 0; i < size_t(120) * 110 * 4; ++i)
                worst = std::max(worst, std::abs(int(asQuad.rgba()[i]) - int(asTriangles.rgba()[i])));
            EXPECT_LE(worst, 2);
        }
    }
}

// What is drawn over a background: a shape's fading edge (one colour whose alpha falls to 0) and
// a small tinted image with see-through texels, against the blend worked out in floats.
TEST(SoftwareRaster, FadingEdgesAndTintedImagesBlendOverWhatIsThere) {
    const Color background = Color::hex(0x40608080);
    auto expectBlend = [&](const SoftwareRasterizer& r, int x, int y, Color source) {
        const uint32_t p = pixelAt(r, x, y);
        const float keep = 1 - source.a;
        const float expected[4] = {source.r * source.a + background.r * keep, source.g * source.a + background.g * keep,
                                   source.b * source.a + background.b * keep, source.a + background.a * keep};
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(channel(p, k), expected[k] * 255, 1.5) << x << "," << y << " channel " << k;
    };
    {
        SCOPED_TRACE("fading edge");
        SoftwareRasterizer r;
        r.resize(16, 16);
        r.clear(background);
        const Color orange{1, 0.5f, 0.1f, 0.9f};
        // Full strength along the left side, nothing at the right corner.
        const CanvasVertex v[3] = {corner(0, 0, orange), corner(16, 8, orange.withAlpha(0)), corner(0, 16, orange)};
        const int idx[3] = {0, 1, 2};
        r.drawTriangles(nullptr, v, idx);
        for (auto [x, y] : {std::pair{0, 8}, {3, 8}, {7, 7}, {12, 8}, {2, 2}, {5, 12}}) {
            const float centreX = float(x) + 0.5f;
            expectBlend(r, x, y, orange.withAlpha(orange.a * (1 - centreX / 16)));
        }
    }
    {
        SCOPED_TRACE("tinted image");
        // Two white texels, the left opaque and the right a quarter seen, stretched over 8 x 4 pixels.
        Texture texture = RenderSystem::createTexture(2, 1, {255, 255, 255, 255, 255, 255, 255, 64});
        SoftwareRasterizer r;
        r.resize(8, 4);
        r.clear(background);
        const Color tint{0.2f, 0.8f, 0.4f, 0.75f};
        const CanvasVertex v[4] = {corner(0, 0, tint, {0, 0}), corner(8, 0, tint, {1, 0}), corner(8, 4, tint, {1, 1}),
                                   corner(0, 4, tint, {0, 1})};
        const int quad[6] = {0, 1, 2, 0, 2, 3};
        r.drawTriangles(texture.data(), v, quad);
        for (int x = 0; x < 8; ++x) {
            // Texel centres at 0.5 and 1.5 in texel units; clamped beyond them.
            const float u = std::clamp((float(x) + 0.5f) / 4 - 0.5f, 0.0f, 1.0f);
            const float texelAlpha = (1 - u) * 1.0f + u * (64.0f / 255);
            expectBlend(r, x, 1, Color{tint.r, tint.g, tint.b, tint.a * texelAlpha});
        }
        // Drawn as a rectangle (a quad) or as two triangles, a small image lights the same pixels
        // the same way, also at fractional corners and partly clipped.
        const CanvasVertex shifted[4] = {corner(0.3f, 0.6f, tint, {0, 0}), corner(7.4f, 0.6f, tint, {1, 0}),
                                         corner(7.4f, 3.2f, tint, {1, 1}), corner(0.3f, 3.2f, tint, {0, 1})};
        const int general[6] = {0, 1, 2, 2, 3, 0};
        for (const CanvasVertex* corners : {v, shifted}) {
            SoftwareRasterizer asQuad, asTriangles;
            const PixelClip clip{1, 0, 6, 4};
            for (SoftwareRasterizer* target : {&asQuad, &asTriangles}) {
                target->resize(8, 4);
                target->clear(background);
                target->setClip(&clip);
            }
            asQuad.drawTriangles(texture.data(), std::span(corners, 4), quad);
            asTriangles.drawTriangles(texture.data(), std::span(corners, 4), general);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                    for (int k = 0; k < 4; ++k)
                        EXPECT_NEAR(channel(pixelAt(asQuad, x, y), k), channel(pixelAt(asTriangles, x, y), k), 1) << x << "," << y;
        }
    }
}

// A triangle whose corners differ in colour and in alpha blends each pixel with the colour and
// alpha interpolated at its centre.
TEST(SoftwareRaster, SeeThroughGradientsBlendOverWhatIsThere) {
    const Color background = Color::hex(0x40608080);
    const Color corners[3] = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 0.2f}};
    const Vec2 at[3] = {{0, 0}, {24, 0}, {0, 24}};
    SoftwareRasterizer r;
    r.resize(24, 24);
    r.clear(background);
    const CanvasVertex v[3] = {corner(at[0].x, at[0].y, corners[0]), corner(at[1].x, at[1].y, corners[1]),
                               corner(at[2].x, at[2].y, corners[2])};
    const int idx[3] = {0, 1, 2};
    r.drawTriangles(nullptr, v, idx);
    int checked = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x + y < 23; ++x) {
            // Barycentric weights of the pixel's centre.
            const float u = (float(x) + 0.5f) / 24, w = (float(y) + 0.5f) / 24, t = 1 - u - w;
            auto mix = [&](float Color::*c) { return corners[0].*c * t + corners[1].*c * u + corners[2].*c * w; };
            const float a = mix(&Color::a), keep = 1 - a;
            const float expected[4] = {mix(&Color::r) * a + background.r * keep, mix(&Color::g) * a + background.g * keep,
                                       mix(&Color::b) * a + background.b * keep, a + background.a * keep};
            const uint32_t p = pixelAt(r, x, y);
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(channel(p, k), expected[k] * 255, 1.5) << x << "," << y << " channel " << k;
            ++checked;
        }
    EXPECT_GT(checked, 200);
}

namespace {
// Hands the canvas's triangles on to a rasterizer but takes no whole outlines: the canvas then
// draws every shape as fill and fringe triangles.
struct TrianglesOnly final : GeometrySink {
    SoftwareRasterizer& raster;
    explicit TrianglesOnly(SoftwareRasterizer& r) : raster(r) {}
    void drawTriangles(const TextureData* texture, std::span<const CanvasVertex> vertices, std::span<const int> indices) override {
        raster.drawTriangles(texture, vertices, indices);
    }
    void clear(Color c) override { raster.clear(c); }
    void setClip(const PixelClip* clip) override { raster.setClip(clip); }
};

struct OutlineCase {
    const char* name;
    void (*draw)(ShapeCanvas&);
    bool drawnWhole;  // the rasterizer takes it as one outline
    int levels;       // the most a channel may differ (the fringe triangles bend a steep gradient a little)
};
}  // namespace

TEST(SoftwareRaster, WholeOutlinesMatchTheirFillAndFringeTriangles) {
    const OutlineCase cases[] = {
        {"a turned square", [](ShapeCanvas& c) {
             const Vec2 square[] = {{20, 4.3f}, {36.2f, 20}, {20, 35.7f}, {3.8f, 20}};
             c.fillPolygon(square, Paint::solid(Color::hex(0xe04030ff)));
         }, true, 2},
        {"a see-through circle", [](ShapeCanvas& c) { c.circle({21.3f, 18.6f}, 13.4f, Paint::solid(Color{0.2f, 0.7f, 0.9f, 0.6f})); }, true, 2},
        {"a rounded card in a gradient", [](ShapeCanvas& c) {
             c.roundedRect({20, 20}, {30.5f, 22.25f}, 5, Paint::linear(Color::hex(0xfff0a0ff), {0, 5}, Color::hex(0x705090e0), {0, 35}));
         }, true, 3},
        {"a thin blade", [](ShapeCanvas& c) {  // its tip is sharper than the fringe's corner limit
             const Vec2 blade[] = {{20, 2}, {22.5f, 36}, {17.5f, 36}};
             c.fillPolygon(blade, Paint::solid(Color::hex(0xf0f0f8ff)));
         }, false, 0},
    };
    for (const OutlineCase& k : cases) {
        SCOPED_TRACE(k.name);
        SoftwareRasterizer whole, triangles;
        for (SoftwareRasterizer* r : {&whole, &triangles}) {
            r->resize(40, 40);
            r->clear(Color::hex(0x203040ff));
        }
        {
            ShapeCanvas canvas(whole);
            k.draw(canvas);
            canvas.flush();
        }
        {
            TrianglesOnly sink(triangles);
            ShapeCanvas canvas(sink);
            k.draw(canvas);
            canvas.flush();
        }
        EXPECT_EQ(whole.polygonsDrawn, k.drawnWhole ? 1 : 0);
        int worst = 0, lit = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint32_t a = pixelAt(whole, x, y), b = pixelAt(triangles, x, y);
                if (b != pixelAt(triangles, 0, 0)) ++lit;
                for (int ch = 0; ch < 4; ++ch) worst = std::max(worst, std::abs(channel(a, ch) - channel(b, ch)));
            }
        EXPECT_GT(lit, 100);
        EXPECT_LE(worst, k.levels);
    }
}
