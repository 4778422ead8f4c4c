/*
 * Draws small scenes and measures what comes out, at two depths. Most tests have RenderSystem or
 * ShapeCanvas hand its triangles to a recording sink and check their area, corners, colours and
 * order; the others attach a software target and read back pixels. Expected values are worked out
 * from the view: a 9:16 picture whose height shows twice the camera's orthographicSize, or 1080 x
 * 1920 canvas units for the UI. An Engine must exist before objects are created, because
 * createObject is not told which one to use. The sprite and draw callback registries are reached
 * through static calls, with no engine named.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_components.h"
#include "platform/render/render_particles.h"
#include "platform/render/render_skeleton.h"
#include "platform/render/render_system.h"
#include "platform/render/render_world_text.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_widgets.h"

using namespace engine;

namespace {
// Keeps every triangle handed over, in target pixels, so tests can measure what was drawn.
struct RecordingSink : GeometrySink {
    // One triangle with its corners copied out, so it stays readable after the caller's vertex
    // buffer is reused. The texture is kept as a plain pointer: it identifies the image and is not
    // owned, and it is null for untextured geometry.
    struct Triangle {
        CanvasVertex v[3];
        const TextureData* texture;
    };
    std::vector<Triangle> triangles;
    std::vector<Color> clears;

    void drawTriangles(const TextureData* texture, std::span<const CanvasVertex> vertices,
                       std::span<const int> indices) override {
        // Indices are resolved here, so the order of the list is the drawing order and later tests
        // can look at its last entries to find what lies on top. The bound i + 2 < size leaves out
        // an incomplete group at the end instead of reading past it.
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            triangles.push_back({{vertices[size_t(indices[i])], vertices[size_t(indices[i + 1])],
                                  vertices[size_t(indices[i + 2])]},
                                 texture});
    }
    void clear(Color c) override { clears.push_back(c); }

    // Half the cross product of two edges; fabs makes the winding irrelevant. For (0, 0), (4, 0),
    // (0, 2) it is |4 * 2 - 0 * 0| / 2 = 4.
    static float area(const Triangle& t) {
        const Vec2 a = t.v[0].position, b = t.v[1].position, c = t.v[2].position;
        return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    // Area covered by triangles whose corners are all opaque (the fill, not the fringe).
    float solidArea() const {
        // Overlapping triangles are added each time they occur, so the sum equals the covered area
        // only while the triangles lie side by side. A half-transparent corner still counts as
        // fill; one corner with alpha 0 excludes the whole triangle.
        float sum = 0;
        for (const Triangle& t : triangles)
            if (t.v[0].color.a > 0 && t.v[1].color.a > 0 && t.v[2].color.a > 0) sum += area(t);
        return sum;
    }
};

// Sets up the tagged camera the drawing tests look through. orthographicSize is half the visible
// height, so 5 shows 10 world units from bottom to top. An Engine has to be alive already, and the
// returned reference is good only as long as the camera's object.
Camera& makeCamera(float orthographicSize, Vec2 position = {}) {
    GameObject& o = createObject("Main Camera");
    o.setTag("MainCamera");
    o.transform().setLocalPosition({position.x, position.y, -10});
    Camera& cam = o.addComponent<Camera>();
    cam.orthographicSize = orthographicSize;
    return cam;
}
}  // namespace

// ---- view ----

TEST(RenderView, WorldMapsThroughTheCameraIntoTheViewport) {
    Engine e;
    Camera& cam = makeCamera(5, {1, 2});
    // A landscape target: the 9:16 view is 607.5 x 1080 starting at x = 656.25; 108 px per unit.
    const Rect vp = letterboxViewport({1920, 1080});
    const Affine2 m = RenderSystem::worldToTarget(cam, vp);
    struct Case {
        Vec2 world, pixels;
    };
    // The scale is 1080 / (2 * 5) = 108 pixels a unit, and y is flipped because world y grows
    // upwards and pixel y downwards. The point (1, 7) is 5 units above the eye: 540 - 5 * 108 = 0.
    // The centre x is 656.25 + 607.5 / 2 = 960.
    const Case cases[] = {
        {{1, 2}, {960, 540}},          // the camera's eye is the viewport centre
        {{1, 7}, {960, 0}},            // orthographicSize above it is the top edge
        {{1, -3}, {960, 1080}},        // and below it the bottom edge
        {{2, 2}, {960 + 108, 540}},    // x to the right
    };
    for (const Case& c : cases) {
        const Vec2 p = m.apply(c.world);
        EXPECT_NEAR(p.x, c.pixels.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(p.y, c.pixels.y, 1e-3) << c.world.x << "," << c.world.y;
        // Within the viewport this is the camera's own screen mapping, shifted.
        const Vec2 s = cam.worldToScreen(c.world, {vp.width, vp.height});
        EXPECT_NEAR(p.x, s.x + vp.x, 1e-3);
        EXPECT_NEAR(p.y, s.y + vp.y, 1e-3);
    }
}

// Drawing and pointer handling have to share one mapping, or a button would be hit somewhere other
// than where it is seen. Two opposite corners, the centre and an off-centre point together expose
// a wrong scale, offset or axis direction. Here the scale is 607.5 / 1080 = 0.5625.
TEST(RenderView, CanvasMapsLikeThePointerDoes) {
    const Vec2 window{1920, 1080};
    const Affine2 m = RenderSystem::canvasToTarget(letterboxViewport(window));
    for (Vec2 p : {Vec2{0, 0}, Vec2{1080, 1920}, Vec2{540, 960}, Vec2{100, 1700}}) {
        const Vec2 drawn = m.apply(p), pointer = canvasToScreen(p, window);
        EXPECT_NEAR(drawn.x, pointer.x, 1e-3);
        EXPECT_NEAR(drawn.y, pointer.y, 1e-3);
    }
}

TEST(RenderView, WorldMatrixAgreesWithTransformPoint) {
    Engine e;
    GameObject& parent = createObject("parent");
    parent.transform().setLocalPosition({1, -2, 0});
    parent.transform().setLocalRotation(30);
    // An uneven parent scale above a turned child produces shear, which a single position, angle
    // and scale cannot express. The world matrix therefore has to be the product of the whole
    // parent chain.
    parent.transform().setLocalScale({2, 0.5f, 1});
    GameObject& child = createObject("child", &parent);
    child.transform().setLocalPosition({0.5f, 3, 0});
    child.transform().setLocalRotation(-75);
    child.transform().setLocalScale({1.5f, 1.5f, 1});
    const Affine2 m = worldMatrix(child.transform());
    // The origin tests the translation alone, (1, 0) adds the x column, and the last point brings
    // in the y column, so an error in any part of the matrix shows up.
    for (Vec2 p : {Vec2{0, 0}, Vec2{1, 0}, Vec2{-2, 3.5f}}) {
        const Vec2 expected = child.transform().transformPoint(p), got = m.apply(p);
        EXPECT_NEAR(got.x, expected.x, 1e-4);
        EXPECT_NEAR(got.y, expected.y, 1e-4);
    }
}

// ---- sorting ----

TEST(RenderSorting, LayerThenOrderThenDepthThenCreation) {
    Engine e;
    struct Design {
        const char* name;
        int layer, order;
        float z;
    };
    // Listed in creation order.
    const Design designs[] = {
        {"front-layer", 2, -5, 0},   // highest layer wins over any order
        {"far", 0, 0, 5},            // same layer and order: farther (greater z) first
        {"near", 0, 0, -1},
        {"first-made", 0, 0, 0},     // same everything: creation order
        {"second-made", 0, 0, 0},
        {"higher-order", 0, 3, 100},
        {"back-layer", -1, 99, -50},
    };
    // The values are chosen so that each key is contradicted by the weaker ones. An order of 99
    // and a z of -50 do not lift back-layer out of layer -1, and a z of 100 does not push
    // higher-order behind the order 0 group.
    for (const Design& s : designs) {
        GameObject& o = createObject(s.name);
        o.transform().setLocalPosition({0, 0, s.z});
        auto& r = o.addComponent<ShapeRenderer>();
        r.sortingLayer = s.layer;
        r.orderInLayer = s.order;
    }
    // The list runs from back to front. Layer -1 comes first; in layer 0 with order 0 follow z =
    // 5, the two at z = 0 as created, then z = -1; order 3 is next, and layer 2 ends the list.
    std::vector<std::string> names;
    for (Renderer* r : Engine::current().system<RenderSystem>().drawOrder()) names.push_back(r->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"back-layer", "far", "first-made", "second-made", "near",
                                               "higher-order", "front-layer"}));
}

TEST(RenderSorting, HiddenAndDisabledRenderersAreLeftOut) {
    Engine e;
    auto& shown = createObject("shown").addComponent<ShapeRenderer>();
    auto& disabled = createObject("disabled").addComponent<ShapeRenderer>();
    GameObject& hidden = createObject("hidden");
    hidden.addComponent<ShapeRenderer>();
    // Three separate reasons to be left out: the component is switched off, its object is
    // inactive, or the object no longer exists. The last uses destroyImmediate because no engine
    // step runs between here and the query.
    disabled.setEnabled(false);
    hidden.setActive(false);
    GameObject& destroyed = createObject("destroyed");
    destroyed.addComponent<ShapeRenderer>();
    destroyImmediate(&destroyed);
    const auto order = Engine::current().system<RenderSystem>().drawOrder();
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], &shown);
}

// ---- colour maths ----

TEST(RenderPaint, GradientColoursAlongTheirAxis) {
    // Red is opaque and blue fully transparent, so as the parameter t goes from 0 to 1 red and
    // alpha both fall as 1 - t while blue rises as t. One number per case can then check three
    // channels.
    const Color red = Color::hex(0xff0000ff), blue = Color::hex(0x0000ff00);
    const Paint linear = Paint::linear(red, {0, 0}, blue, {0, 2});
    const Paint radial = Paint::radial(red, {1, 1}, blue, 2);
    struct Case {
        const Paint* paint;
        Vec2 at;
        float t;  // expected gradient parameter
    };
    // The linear parameter is the projection on the axis divided by its length: (5, 1) on the axis
    // from (0, 0) to (0, 2) gives 1 / 2 = 0.5. The radial one is distance over radius: (1, -1) is
    // 2 away from (1, 1), and 2 / 2 = 1. Both are held within 0 to 1.
    const Case cases[] = {
        {&linear, {0, 0}, 0},     {&linear, {5, 1}, 0.5f},  // sideways does not matter
        {&linear, {0, 2}, 1},     {&linear, {0, 9}, 1},     // clamped past the end
        {&linear, {0, -3}, 0},    {&radial, {1, 1}, 0},
        {&radial, {2, 1}, 0.5f},  {&radial, {1, -1}, 1},     {&radial, {9, 9}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.paint->parameterAt(c.at), c.t) << c.at.x << "," << c.at.y;
        const Color col = c.paint->colorAt(c.at);
        EXPECT_FLOAT_EQ(col.r, 1 - c.t);
        EXPECT_FLOAT_EQ(col.b, c.t);
        EXPECT_FLOAT_EQ(col.a, 1 - c.t);
    }
    EXPECT_EQ(Paint::solid(red).colorAt({7, 7}), red);
}

TEST(RenderPaint, HexRoundTripsAndTintMultiplies) {
    for (uint32_t hex : {0x00000000u, 0xffffffffu, 0x12345678u, 0xff8000c0u}) EXPECT_EQ(Color::hex(hex).toHex(), hex);
    // Worked by channel: 255 * 0.5 = 127.5, which rounds to 0x80; 0x80 * 0.5 = 0x40; 0x40 * 1
    // stays; 0x20 * 2 = 0x40. A factor above 1 is allowed and brightens, or here makes the colour
    // more opaque.
    const Color c = Color::hex(0xff804020) * Color{0.5f, 0.5f, 1, 2};
    EXPECT_EQ(c.toHex(), 0x80404040u);
}

// ---- tessellation ----

TEST(RenderShapes, FilledAreasMatchTheirGeometry) {
    struct Case {
        const char* name;
        Shape shape;
        float expectedArea;   // in pixels at 10 pixels per unit
        float tolerance;
    };
    // An L: concave, so it needs ear clipping rather than a fan.
    const std::vector<Vec2> ell{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    // Lengths grow tenfold, areas a hundredfold. The L is 3 * 1 + 1 * 2 = 5 units, so 500. The
    // ring runs from radius 20 in to 15. The pie's thickness of 5 exceeds its radius of 2, which
    // must close the hole rather than turn it inside out, and 90 to 180 are start and end angles:
    // a quarter turn. The line is 5 long and 0.2 wide; round caps would add about 3 to its 100 and
    // miss the tolerance.
    const Case cases[] = {
        {"concave polygon", Shape::polygon(ell, Paint::solid(Color::white())), 500, 0.01f},
        {"circle", Shape::circle({0, 0}, 2, Paint::solid(Color::white())), 400 * kPi, 0.01f},
        {"ring", Shape::ring({0, 0}, 2, 0.5f, Paint::solid(Color::white())), (400 - 225) * kPi, 0.01f},
        {"half ring", Shape::arc({0, 0}, 2, 0.5f, 0, 180, Paint::solid(Color::white())), (400 - 225) * kPi / 2, 0.01f},
        {"pie quarter", Shape::arc({0, 0}, 2, 5, 90, 180, Paint::solid(Color::white())), 400 * kPi / 4, 0.01f},
        {"rounded rect", Shape::roundedRect({0, 0}, {4, 2}, 0.5f, Paint::solid(Color::white())),
         800 - (4 - kPi) * 25, 0.01f},
        {"line", Shape::line({0, 0}, {3, 4}, 0.2f, Paint::solid(Color::white())), 50 * 2, 0.01f},
        {"radial circle", Shape::circle({1, 1}, 2, Paint::radial(Color::white(), {1, 1}, Color::white(), 2)),
         400 * kPi, 0.01f},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        {
            // The canvas has a block of its own so that its destructor has run before the sink is
            // read; triangles handed over as late as that are then counted too. The other canvas
            // tests use the same block.
            ShapeCanvas canvas(sink);
            // Without the fringe only the fill is measured, which is what the one per cent
            // tolerance is meant for.
            canvas.setAntialiasing(false);
            canvas.setTransform(Affine2::scale({10, 10}));
            canvas.draw(c.shape);
        }
        EXPECT_NEAR(sink.solidArea(), c.expectedArea, c.expectedArea * c.tolerance) << c.name;
    }
}

TEST(RenderShapes, AntialiasingAddsAFringeThatFadesOut) {
    RecordingSink sink;
    {
        ShapeCanvas canvas(sink);
        canvas.setTransform(Affine2::scale({10, 10}));
        canvas.circle({0, 0}, 2, Paint::solid(Color::hex(0xff0000ff)));
    }
    float maxRadius = 0, maxOpaqueRadius = 0;
    for (const auto& t : sink.triangles)
        for (const CanvasVertex& v : t.v) {
            // Each vertex can extend maxRadius, but only those with some alpha extend
            // maxOpaqueRadius. The difference between the two is therefore the width of the
            // transparent fringe.
            maxRadius = std::max(maxRadius, v.position.length());
            if (v.color.a > 0) maxOpaqueRadius = std::max(maxOpaqueRadius, v.position.length());
        }
    // The shape's own edge (corners pushed out a little so the polygon has the circle's area),
    // then one pixel further out, transparent.
    EXPECT_GE(maxOpaqueRadius, 20);
    // Radius 2 at scale 10 is 20 pixels. A polygon of the same area as that circle needs corners
    // slightly outside it: with 16 sides they would be at about 20.26, so this bound also rejects
    // a tessellation that coarse.
    EXPECT_LE(maxOpaqueRadius, 20.25f);
    EXPECT_NEAR(maxRadius - maxOpaqueRadius, 1, 0.05);
}

TEST(RenderShapes, RadialGradientColoursTheRimAndTheCentre) {
    RecordingSink sink;
    {
        ShapeCanvas canvas(sink);
        canvas.setAntialiasing(false);
        canvas.circle({0, 0}, 1, Paint::radial(Color::white(), {0, 0}, Color::black(), 1));
    }
    // The loop below would pass with nothing drawn, so an empty result has to fail first.
    ASSERT_FALSE(sink.triangles.empty());
    // Colours are blended linearly between corners, so checking the corners is enough. White to
    // black over radius 1 means red is 1 minus the distance from the centre. The min covers rim
    // corners lying a little beyond 1, where the gradient has already ended at black.
    for (const auto& t : sink.triangles)
        for (const CanvasVertex& v : t.v) EXPECT_NEAR(v.color.r, 1 - std::min(1.0f, v.position.length()), 1e-3);
}

TEST(RenderShapes, TintStackMultiplies) {
    RecordingSink sink;
    {
        ShapeCanvas canvas(sink);
        canvas.setAntialiasing(false);
        // Tints multiply channel by channel: (1, 0.5, 1, 0.5) times (1, 1, 0.5, 0.5) is (1, 0.5,
        // 0.5, 0.25). Each push needs its own pop; after both, the tint is back to white and
        // leaves the paint unchanged.
        canvas.pushTint(Color{1, 0.5f, 1, 0.5f});
        canvas.pushTint(Color{1, 1, 0.5f, 0.5f});
        canvas.roundedRect({0, 0}, {1, 1}, 0, Paint::solid(Color::white()));
        canvas.popTint();
        canvas.popTint();
        canvas.roundedRect({0, 0}, {1, 1}, 0, Paint::solid(Color::white()));
    }
    // A radius of 0 makes a plain quad of two triangles, so entries 0 and 1 belong to the tinted
    // rectangle and 2 and 3 to the one drawn after the pops.
    ASSERT_EQ(sink.triangles.size(), 4u);
    EXPECT_EQ(sink.triangles[0].v[0].color, (Color{1, 0.5f, 0.5f, 0.25f}));
    EXPECT_EQ(sink.triangles[3].v[0].color, Color::white());
}

TEST(RenderShapes, RepeatingImageIsSplitAtTheSeams) {
    RecordingSink sink;
    // Four bytes a pixel: 2 * 2 * 4 = 16, all 255, which is opaque white.
    const Texture tex = RenderSystem::createTexture(2, 2, std::vector<uint8_t>(16, 255));
    {
        ShapeCanvas canvas(sink);
        // A 4 x 2 quad scrolled by a quarter image across: seams at u = 1, so two cells.
        canvas.image(tex, {0, 0}, {4, 0}, {4, 2}, {0, 2}, {0.25f, 0, 1.25f, 1}, Color::white());
    }
    // Two cells of two triangles. The last four numbers of the image call before the colour are
    // the u and v of two opposite corners, so u spans 1 over a width of 4 and reaches 1 at (1 -
    // 0.25) * 4 = 3. Read as a start and a size they would put the seam at 2.4.
    ASSERT_EQ(sink.triangles.size(), 4u);
    float area = 0;
    for (const auto& t : sink.triangles) {
        EXPECT_EQ(t.texture, tex.data());
        area += RecordingSink::area(t);
        // Each cell has to bring its u back into 0 to 1, with the right-hand one starting again
        // from 0. That way the image repeats without relying on the texture's own wrapping.
        for (const CanvasVertex& v : t.v) {
            EXPECT_GE(v.uv.x, 0);
            EXPECT_LE(v.uv.x, 1);
        }
    }
    // The full 4 * 2, which shows that the two cells leave no gap and do not overlap.
    EXPECT_NEAR(area, 8, 1e-4);
    // The seam sits three quarters of the way across (u = 1 at x = 3).
    bool seamFound = false;
    for (const auto& t : sink.triangles)
        for (const CanvasVertex& v : t.v)
            if (std::fabs(v.position.x - 3) < 1e-4) seamFound = true;
    EXPECT_TRUE(seamFound);
}

// ---- particles ----

namespace {
// A lifetime range, not a fixed value, makes the seed decide when particles die as well as how
// they start. The second burst comes half a second after the first. Like makeCamera, it needs a
// live Engine.
ParticleEmitter& makeBurst(const char* name, uint64_t seed) {
    auto& p = createObject(name).addComponent<ParticleEmitter>();
    p.seed = seed;
    p.bursts = {{0, 12}, {0.5, 6}};
    p.lifetimeSeconds = {0.3f, 0.9f};
    return p;
}
}  // namespace

TEST(RenderParticles, SameSeedSameParticles) {
    Engine e;
    ParticleEmitter& a = makeBurst("a", 7);
    ParticleEmitter& b = makeBurst("b", 7);
    ParticleEmitter& c = makeBurst("c", 8);
    // Twenty steps are a third of a second at 60 steps a second: past the shortest lifetime of 0.3
    // but before the second burst at 0.5. The comparison by index below thus also covers the order
    // in which expired particles are removed.
    for (int i = 0; i < 20; ++i) e.step();
    ASSERT_EQ(a.particles().size(), b.particles().size());
    ASSERT_FALSE(a.particles().empty());
    for (size_t i = 0; i < a.particles().size(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    EXPECT_NE(a.particles()[0].position, c.particles()[0].position);
}

TEST(RenderParticles, BurstsFireOnTheirFrameAndTheEmitterRemovesItself) {
    Engine e;
    auto& p = createObject("sparks").addComponent<ParticleEmitter>();
    p.bursts = {{0, 10}, {0.5, 4}};
    p.lifetimeSeconds = {0.26f, 0.26f};  // gone on the 16th step after birth (15.6 steps)
    p.durationSeconds = 1;
    // The emitter removes its own object during the loop, so the plain reference p must not be
    // used after that. The Ref turns false once the object is gone, and the component is fetched
    // through it again in each frame.
    const Ref<GameObject> object(&p.gameObject());
    std::vector<size_t> alive;
    // Entry i holds the count after i + 1 steps, and entries are added only while the object
    // exists, so the length of the list is also the object's life in frames. Seventy frames go
    // well past the expected end.
    for (int frame = 0; frame < 70; ++frame) {
        e.step();
        if (object) alive.push_back(object->getComponent<ParticleEmitter>()->particles().size());
    }
    // Born at frame 0 and at frame 29 (game time 0.5 is reached by that frame's step).
    ASSERT_GE(alive.size(), 46u);
    // Each burst is seen in 16 entries: 0 to 15 for the first, 29 to 44 for the second. The entry
    // right after each of those runs must be zero, which pins the expiry to one exact frame.
    EXPECT_EQ(alive[0], 10u);
    EXPECT_EQ(alive[15], 10u);
    EXPECT_EQ(alive[16], 0u);
    EXPECT_EQ(alive[28], 0u);
    EXPECT_EQ(alive[29], 4u);
    EXPECT_EQ(alive[44], 4u);
    EXPECT_EQ(alive[45], 0u);
    // The one-second cycle ends with frame 59's step, nothing is alive, and the object is gone
    // at the end of that frame.
    EXPECT_EQ(alive.size(), 59u);
    EXPECT_FALSE(object);
}

TEST(RenderParticles, GravityAndColourOverLife) {
    Engine e;
    auto& p = createObject("dust").addComponent<ParticleEmitter>();
    p.bursts = {{0, 1}};
    // With no starting speed, gravity is the only thing that moves the particle. The lifetime of 2
    // seconds keeps it alive through the one second that is simulated.
    p.speed = {0, 0};
    p.gravity = {0, -6};
    p.lifetimeSeconds = {2, 2};
    p.colorOverLife = {{0, Color::hex(0xff0000ff)}, {0.5f, Color::hex(0x00ff00ff)}, {1, Color::hex(0x0000ffff)}};
    // Born in the first step, then one second (60 steps) of semi-implicit Euler.
    for (int i = 0; i < 61; ++i) e.step();
    ASSERT_EQ(p.particles().size(), 1u);
    EXPECT_NEAR(p.particles()[0].velocity.y, -6, 1e-4);
    // The velocity is updated before the position, which gives -3.05. Updating the position first
    // would give -2.95 and the exact parabola -3, so the tolerance of 0.001 tells the three apart.
    EXPECT_NEAR(p.particles()[0].position.y, -6.0 * 61 / 120, 1e-3);  // sum of (k/60) 6 (1/60), k = 1..60
    // A quarter of the life lies halfway between the red key at 0 and the green key at 0.5, so
    // both channels are 0.5, which is 0x80. The argument is a fraction of the lifetime, not
    // seconds.
    EXPECT_EQ(p.colorAt(0.25f).toHex(), 0x808000ffu);
    EXPECT_EQ(p.colorAt(1).toHex(), 0x0000ffffu);
}

// ---- software target ----

TEST(RenderTarget, NoTargetMeansNoRendering) {
    Engine e;
    makeCamera(5);
    createObject("dot").addComponent<ShapeRenderer>().add(Shape::circle({0, 0}, 1, Paint::solid(Color::white())));
    RenderSystem& rs = e.system<RenderSystem>();
    for (int i = 0; i < 3; ++i) e.step();
    EXPECT_EQ(rs.framesRendered(), 0);
    // Cleared just before the call, so the single line counted afterwards has to come from the
    // failed screenshot and not from the steps.
    DebugLog::clear();
    EXPECT_FALSE(rs.captureScreenshot("never.png"));
    ASSERT_EQ(DebugLog::lines().size(), 1u);
    EXPECT_TRUE(DebugLog::lines()[0].isError);
    EXPECT_FALSE(std::filesystem::exists("never.png"));
}

TEST(RenderTarget, SoftwareFrameShowsARedCircleInTheMiddle) {
    Engine e;
    makeCamera(5);
    createObject("dot").addComponent<ShapeRenderer>().add(Shape::circle({0, 0}, 1, Paint::solid(Color::hex(0xff0000ff))));
    RenderSystem& rs = e.system<RenderSystem>();
    // The 9:16 picture in a width of 540 is 960 high, which leaves (1000 - 960) / 2 = 20 rows at
    // each end. The world origin is then at pixel (270, 500) and one unit is 960 / 10 = 96 pixels.
    rs.attachTarget(RenderTarget::createSoftwareTarget(540, 1000));  // 20 px bars above and below
    ASSERT_TRUE(rs.hasTarget());
    // With a target attached, stepping the engine also renders, exactly one frame for this step.
    e.step();
    EXPECT_EQ(rs.framesRendered(), 1);

    const FramePixels frame = rs.captureFrame();
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 1000);
    EXPECT_EQ(frame.at(270, 500), 0xff0000ffu);                  // the circle
    EXPECT_EQ(frame.at(0, 0), Color::hex(0x101018ff).toHex());   // the bar: nothing there fills the screen
    // Row 30 is inside the picture, which starts at row 20, and the pixel is far outside the
    // circle's radius of 96, so the camera's background shows here.
    EXPECT_EQ(frame.at(5, 30), Color::hex(0x101018ff).toHex());  // the camera's background

    const std::string path = testing::TempDir() + "render_smoke.png";
    // A file left by an earlier run would let the signature check pass even if nothing had been
    // written this time.
    std::remove(path.c_str());
    ASSERT_TRUE(rs.captureScreenshot(path));
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    // A PNG file starts with an eight-byte signature whose second to fourth bytes are the letters
    // PNG, hence the offset of 1 below.
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST(RenderTarget, UnwritablePathFailsWithOneLine) {
    Engine e;
    RenderSystem& rs = e.system<RenderSystem>();
    rs.attachTarget(RenderTarget::createSoftwareTarget(90, 160));
    DebugLog::clear();
    EXPECT_FALSE(rs.captureScreenshot("/nonexistent-dir/shot.png"));
    ASSERT_EQ(DebugLog::lines().size(), 1u);
    // The part after the colon is the operating system's own text for a missing directory, so the
    // exact wording depends on the platform. An unwritable path must be reported in one line and
    // by the false result, without throwing.
    EXPECT_EQ(DebugLog::lines()[0].text,
              "Screenshot '/nonexistent-dir/shot.png' couldn't be written: No such file or directory");
}

// ---- UI ----

namespace {
// An engine with one canvas, ready for elements. The order of the members matters: they are
// initialised as declared, and the canvas object can only be created once the engine exists.
// Antialiasing is off so that measured areas and last vertices belong to the fill.
struct UiScene {
    Engine engine;
    GameObject& canvasObject = createObject("Canvas");
    Canvas& canvas = canvasObject.addComponent<Canvas>();
    RenderSystem& render = engine.system<RenderSystem>();

    UiScene() { render.antialiasing = false; }
    // Adds an element below the canvas, or below the given parent. Left with its default anchors
    // it is placed by its centre relative to the parent's centre, so (0, 0) on the canvas is pixel
    // (540, 960) at the reference size, and positive y is up.
    RectTransform& element(const char* name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        auto& rt = createObject(name, parent ? parent : &canvasObject).addComponent<RectTransform>();
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return rt;
    }
    // At the reference size one target pixel is one canvas unit.
    RecordingSink draw(int width = 1080, int height = 1920) {
        // Draws the scene as it stands, without stepping the engine and without needing a target.
        // The sink is new each time, so two draws can be compared without their triangles mixing.
        RecordingSink sink;
        render.drawScene(sink, width, height);
        return sink;
    }
};
}  // namespace

TEST(RenderUi, ImageFillCutsTheRect) {
    struct Case {
        ImageFill fill;
        float amount;
        float coveredFraction;
    };
    // A square, so each eighth of a turn of the radial fill covers an eighth of it.
    const Case cases[] = {
        {ImageFill::None, 0.3f, 1},          {ImageFill::Horizontal, 0.25f, 0.25f},
        {ImageFill::Vertical, 0.5f, 0.5f},   {ImageFill::Horizontal, 1.7f, 1},  // clamped
        {ImageFill::Radial360, 0.25f, 0.25f}, {ImageFill::Radial360, 0.625f, 0.625f},
        {ImageFill::Radial360, 1, 1},         {ImageFill::Radial360, 0, 0},
    };
    // A new scene for each case, so the areas of earlier images are not added in. Fractions in
    // whole eighths matter for the radial fill: an eighth is a triangle of 100 * 100 / 2 = 5000,
    // but a sixteenth measured from an axis would cover about 2071, not 2500.
    for (const Case& c : cases) {
        UiScene ui;
        auto& image = ui.element("Bar", {0, 0}, {200, 200}).gameObject().addComponent<Image>();
        image.fill = c.fill;
        image.fillAmount = c.amount;
        EXPECT_NEAR(ui.draw().solidArea(), 40000 * c.coveredFraction, 1) << int(c.fill) << " " << c.amount;
    }
}

TEST(RenderUi, HorizontalFillKeepsTheLeftEdge) {
    UiScene ui;
    auto& image = ui.element("Bar", {0, 0}, {400, 50}).gameObject().addComponent<Image>();
    image.fill = ImageFill::Horizontal;
    image.fillAmount = 0.5f;
    float minX = 1e9f, maxX = -1e9f;
    // Looping over a member of the returned temporary keeps the whole sink alive until the loop
    // ends. Going through a function that returns a reference to the list would not do so before
    // C++23.
    for (const auto& t : ui.draw().triangles)
        for (const CanvasVertex& v : t.v) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
        }
    // The bar is 400 wide around x = 540, so it reaches from 340 to 740. Half of it from the left
    // ends at 540; a cut from the right would instead give 540 to 740.
    EXPECT_NEAR(minX, 540 - 200, 1e-3);
    EXPECT_NEAR(maxX, 540, 1e-3);
}

TEST(RenderUi, ButtonStatesAndGroupAlphaColourTheImage) {
    struct Case {
        const char* name;
        bool interactable, held;
        float groupAlpha;
        Color expected;
    };
    const Color base{1, 0.5f, 0.5f, 1};
    // States are factors on the image's colour, not replacements: pressed red is 1 * 0.78.
    // Disabled wins over held, as the same expected colour for both disabled rows shows. The
    // group's alpha is one more factor, 1 * 0.25.
    const Case cases[] = {
        {"normal", true, false, 1, base},
        {"pressed", true, true, 1, base * Color{0.78f, 0.78f, 0.78f, 1}},
        {"disabled", false, false, 1, base * Color{0.78f, 0.78f, 0.78f, 0.5f}},
        {"disabled and held", false, true, 1, base * Color{0.78f, 0.78f, 0.78f, 0.5f}},
        {"faded group", true, false, 0.25f, base.withAlpha(0.25f)},
    };
    for (const Case& c : cases) {
        UiScene ui;
        GameObject& panel = ui.element("Panel", {0, 0}, {600, 600}).gameObject();
        panel.addComponent<CanvasGroup>().alpha = c.groupAlpha;
        GameObject& object = ui.element("Button", {0, 0}, {300, 100}, &panel).gameObject();
        object.addComponent<Image>().color = {base.r, base.g, base.b, base.a};
        auto& button = object.addComponent<Button>();
        button.interactable = c.interactable;
        if (c.held) button.pointerDown();
        const RecordingSink sink = ui.draw();
        ASSERT_FALSE(sink.triangles.empty()) << c.name;
        // The panel has no image of its own, so the button's image is what gets drawn, and with
        // antialiasing off its last triangle carries the fill colour in each corner.
        const Color got = sink.triangles.back().v[0].color;
        EXPECT_NEAR(got.r, c.expected.r, 1e-5) << c.name;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5) << c.name;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5) << c.name;
    }
}

TEST(RenderUi, TextLayersShadowThenOutlineThenPerCharacterFill) {
    struct Case {
        float outlineWidth;
        Vec2 shadowOffset;
        size_t layers;
    };
    // The outline adds eight copies of the text around the fill, and the shadow adds one: 1, 1 +
    // 8, 1 + 1 and 1 + 1 + 8. The shadow is therefore not outlined itself. The largest case has 10
    // layers of 4 triangles, 40 in all.
    const Case cases[] = {{0, {}, 1}, {3, {}, 9}, {0, {4, -4}, 2}, {3, {4, -4}, 10}};
    for (const Case& c : cases) {
        UiScene ui;
        auto& label = ui.element("Label", {0, 0}, {600, 200}).gameObject().addComponent<Text>();
        label.text = "AB";
        label.fontSize = 80;
        label.color = {1, 1, 1, 0.5f};
        // One colour for two letters, to cover a list shorter than the text. Its own alpha of 255
        // is multiplied by the text's 0.5, giving the half-transparent red expected for the A.
        label.characterColors = {Color32{255, 0, 0, 255}};
        label.outlineWidth = c.outlineWidth;
        label.shadowOffset = c.shadowOffset;
        const RecordingSink sink = ui.draw();
        // Two glyphs, two triangles each, per layer; the fill comes last.
        ASSERT_EQ(sink.triangles.size(), 4 * c.layers);
        // The final layer is the last four triangles, two for each letter in reading order: the A
        // starts four from the end, the B two from the end.
        const auto& fillA = sink.triangles[sink.triangles.size() - 4];
        const auto& fillB = sink.triangles[sink.triangles.size() - 2];
        EXPECT_EQ(fillA.v[0].color, (Color{1, 0, 0, 0.5f}));  // per-character colour, text alpha
        EXPECT_EQ(fillB.v[0].color, (Color{1, 1, 1, 0.5f}));  // beyond the list: the text colour
        EXPECT_NE(fillA.texture, nullptr);
    }
}

TEST(RenderUi, GlyphsAreRasterizedAtTheirSizeOnScreen) {
    UiScene ui;
    auto& label = ui.element("Label", {0, 0}, {600, 200}).gameObject().addComponent<Text>();
    label.text = "H";
    label.fontSize = 100;
    // Half the reference size: 100 canvas units are 50 pixels.
    const RecordingSink sink = ui.draw(540, 960);
    ASSERT_EQ(sink.triangles.size(), 2u);
    float top = 1e9f, bottom = -1e9f;
    for (const auto& t : sink.triangles)
        for (const CanvasVertex& v : t.v) {
            top = std::min(top, v.position.y);
            bottom = std::max(bottom, v.position.y);
        }
    // The quad has to be as high as the bitmap made for 50 pixels, so one texel lands on one
    // pixel. A bitmap made for 100 and squeezed to half would look softer.
    const auto glyph = label.font().glyph(U'H', 50);
    EXPECT_NEAR(bottom - top, float(glyph->height), 0.01f);
}

TEST(RenderUi, MissingSpriteIsReportedOnceAndDrawnPlain) {
    UiScene ui;
    ui.element("Icon", {0, 0}, {100, 100}).gameObject().addComponent<Image>().sprite = "NoSuchSprite";
    DebugLog::clear();
    RecordingSink first = ui.draw();
    // Drawn a second time only to see whether the missing name is reported again; the count of one
    // line below covers both draws.
    ui.draw();
    ASSERT_EQ(DebugLog::lines().size(), 1u);
    EXPECT_EQ(DebugLog::lines()[0].text, "Sprite 'NoSuchSprite' is not registered (Canvas/Icon)");
    // The image falls back to a plain filled quad of 100 * 100, so a missing sprite stays visible
    // instead of leaving a hole.
    EXPECT_NEAR(first.solidArea(), 10000, 1);
}

TEST(RenderUi, SpritesAndDrawCallbacksByName) {
    UiScene ui;
    const Texture tex = RenderSystem::createTexture(4, 2, std::vector<uint8_t>(32, 255));
    RenderSystem::registerSprite("Coin", tex);
    auto& sprite = ui.element("Coin", {0, 0}, {100, 100}).gameObject().addComponent<Image>();
    sprite.sprite = "Coin";
    sprite.preserveAspect = true;  // a 2:1 image in a square: 100 x 50
    Rect drawnRect{};
    auto& procedural = ui.element("Dial", {0, 300}, {80, 40}).gameObject().addComponent<Image>();
    // The callback takes the place of the image's usual quad. This one draws nothing, which is why
    // the two triangles counted below both belong to the coin. It writes to drawnRect by
    // reference, so the variable has to outlive the registration.
    procedural.drawCallbackId = RenderSystem::registerUiDrawCallback(
        [&](ShapeCanvas&, const UiImageDraw& d) { drawnRect = d.rect; });
    const RecordingSink sink = ui.draw();
    ASSERT_EQ(sink.triangles.size(), 2u);
    EXPECT_EQ(sink.triangles[0].texture, tex.data());
    EXPECT_NEAR(sink.solidArea(), 5000, 1);
    // The rectangle is in the element's own space, centred on its pivot: 80 x 40 gives (-40, -20),
    // and the position of (0, 300) does not appear in it. A callback can draw without knowing
    // where its element is.
    EXPECT_EQ(drawnRect, (Rect{-40, -20, 80, 40}));
    // The registry is not part of the scene object, so the callback is taken out before the
    // variable it refers to goes away.
    RenderSystem::unregisterUiDrawCallback(procedural.drawCallbackId);
}

// ---- skeletons ----

namespace {
// Notes where each skeleton is drawn and how it is tinted.
struct ProbeDrawer : SkeletonDrawer {
    struct Call {
        std::string name;
        Vec2 originPixels;
        float pixelsPerUnit;
        Color tint;
        bool onUiCanvas;
    };
    // Not owned: the list belongs to the test, is shared by the skeletons under test, and has to
    // outlive their drawing.
    std::vector<Call>* calls;
    explicit ProbeDrawer(std::vector<Call>& c) : calls(&c) {}
    // Sends nothing to the canvas. Running (0, 0) through the canvas transform gives the pixel of
    // the skeleton's origin, and the tint is read as it stands at that moment, with all the
    // factors already applied.
    void draw(const SkeletonPose&, const SkeletonComponent& skeleton, SkeletonDrawContext& context) override {
        calls->push_back({skeleton.gameObject().name(), context.canvas.transform().apply({0, 0}), context.pixelsPerUnit,
                          context.canvas.tint(), context.onUiCanvas});
    }
};
// A renderer that only notes when it is drawn.
struct ProbeRenderer : Renderer {
    // Has to be set before the first draw, since draw uses it without a null check.
    std::vector<ProbeDrawer::Call>* calls = nullptr;
    void draw(ShapeCanvas&) override { calls->push_back({gameObject().name(), {}, 0, {}, false}); }
};
}  // namespace

TEST(RenderSkeletons, WorldAndCanvasSkeletonsDrawThroughTheirDrawer) {
    UiScene ui;
    makeCamera(5);  // 192 pixels per unit at the reference size
    std::vector<ProbeDrawer::Call> calls;
    auto drawer = std::make_shared<ProbeDrawer>(calls);
    auto data = SkeletonDataBuilder("Probe").animation("idle", 1).build();

    GameObject& hand = createObject("Hand");
    hand.transform().setLocalPosition({1, 2, 0});
    auto& world = hand.addComponent<SkeletonAnimation>(data, "idle", true);
    world.drawer = drawer;
    world.color = {1, 1, 1, 0.5f};

    GameObject& icon = ui.element("Icon", {100, 200}, {50, 50}).gameObject();
    icon.addComponent<CanvasGroup>().alpha = 0.5f;
    auto& graphic = icon.addComponent<SkeletonGraphic>(data, "idle", true);
    graphic.drawer = drawer;
    graphic.color = {1, 1, 1, 0.5f};

    ui.draw();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "Hand");
    EXPECT_FALSE(calls[0].onUiCanvas);
    // One world unit is 1920 / 10 = 192 pixels, so (1, 2) is 192 to the right of the centre and
    // 384 above it, at (732, 576).
    EXPECT_NEAR(calls[0].originPixels.x, 540 + 192, 1e-3);
    EXPECT_NEAR(calls[0].originPixels.y, 960 - 384, 1e-3);
    EXPECT_NEAR(calls[0].pixelsPerUnit, 192, 1e-3);
    EXPECT_FLOAT_EQ(calls[0].tint.a, 0.5f);
    EXPECT_EQ(calls[1].name, "Icon");
    EXPECT_TRUE(calls[1].onUiCanvas);
    EXPECT_NEAR(calls[1].originPixels.x, 540 + 100, 1e-3);
    EXPECT_NEAR(calls[1].originPixels.y, 960 - 200, 1e-3);
    // At the reference size a canvas unit is one pixel, so the skeleton's scale in canvas units is
    // also its scale in pixels. The camera's 192 has no part in it.
    EXPECT_NEAR(calls[1].pixelsPerUnit, kCanvasUnitsPerSkeletonUnit, 1e-3);
    // 0.5 from the skeleton's colour times 0.5 from the group is 0.25. The hand has the same
    // colour but no group above it and stays at 0.5.
    EXPECT_FLOAT_EQ(calls[1].tint.a, 0.25f);  // its colour and its group
}

TEST(RenderSkeletons, SkeletonRendererPlacesTheSkeletonInTheDrawingOrder) {
    Engine e;
    makeCamera(5);
    std::vector<ProbeDrawer::Call> calls;
    auto drawer = std::make_shared<ProbeDrawer>(calls);
    auto data = SkeletonDataBuilder("Probe").build();
    auto addSkeleton = [&](const char* name) -> GameObject& {
        GameObject& o = createObject(name);
        o.addComponent<SkeletonAnimation>(data).drawer = drawer;
        return o;
    };
    // This one has no sorting component. It is made first but expected last, so the test would
    // fail if a bare skeleton were sorted by creation order among the renderers of its layer.
    addSkeleton("bare");                                                // layer 0, after its ties
    addSkeleton("behind").addComponent<SkeletonRenderer>().sortingLayer = -1;
    auto& shape = createObject("shape").addComponent<ProbeRenderer>();  // layer 0, made later
    shape.calls = &calls;
    RecordingSink sink;
    e.system<RenderSystem>().drawScene(sink, 1080, 1920);
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"behind", "shape", "bare"}));
}

// ---- world labels ----

namespace {
// A 540 x 960 software frame of a camera showing 16 units: 60 pixels a unit, world (0, 0) at
// pixel (270, 480).
constexpr float kWorldPixelsPerUnit = 60;
// Turns a world point into a pixel of that frame, with y flipped: (2, 3) becomes (270 + 120, 480 -
// 180) = (390, 300).
Vec2 worldToFramePixel(Vec2 world) { return {270 + world.x * kWorldPixelsPerUnit, 480 - world.y * kWorldPixelsPerUnit}; }

// The bounding box, in frame pixels, of the pixels that are not the camera's background.
struct InkBox {
    // The box starts inside out, so the first pixel found sets all four sides. With count still 0
    // the sides, and with them centre and size, mean nothing, which is why the tests check count
    // first.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int count = 0;
    // The + 1 turns pixel indices into edges. Pixels 10 to 13 cover the span from 10 to 14, whose
    // middle is (10 + 13 + 1) / 2 = 12.
    Vec2 centre() const { return {(float(minX) + float(maxX) + 1) * 0.5f, (float(minY) + float(maxY) + 1) * 0.5f}; }
    Vec2 size() const { return {float(maxX - minX + 1), float(maxY - minY + 1)}; }
};
// Scans the columns from fromX up to but not including toX, cut to the frame. The comparison with
// the background is exact, so faint edge pixels count as ink too. It relies on the camera keeping
// its default background colour.
InkBox inkIn(const FramePixels& frame, int fromX = 0, int toX = 1 << 30) {
    const uint32_t background = Color::hex(0x101018ff).toHex();
    InkBox box;
    for (int y = 0; y < frame.height; ++y)
        for (int x = std::max(fromX, 0); x < std::min(toX, frame.width); ++x) {
            if (frame.at(x, y) == background) continue;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
            ++box.count;
        }
    return box;
}

// An engine, a camera and a 540 x 960 target, matching the constants above: makeCamera(8) shows 16
// units in 960 pixels. The target has exactly the shape of the view, so there are no bars that
// could be taken for ink.
struct WorldScene {
    Engine engine;
    RenderSystem& render = engine.system<RenderSystem>();
    WorldScene() {
        makeCamera(8);
        render.attachTarget(RenderTarget::createSoftwareTarget(540, 960));
    }
    // "HH" one unit high in red, on an object of its own (no canvas above it).
    Text& label(GameObject* parent = nullptr) {
        auto& text = createObject("Label", parent).addComponent<Text>();
        text.text = "HH";
        text.fontSize = 1;
        text.bold = true;
        text.color = {1, 0, 0, 1};
        return text;
    }
};
}  // namespace

TEST(RenderWorldText, LabelDrawsAtItsObjectsWorldTransform) {
    // The unturned label at the origin, for the ink's size.
    InkBox plain;
    {
        // Only the measured box leaves this block. The scene and its engine are gone before the
        // cases below build their own.
        WorldScene scene;
        scene.label();
        plain = inkIn(scene.render.captureFrame());
        ASSERT_GT(plain.count, 0);
        EXPECT_GT(plain.size().x, plain.size().y);  // two letters side by side
        EXPECT_NEAR(plain.size().y, 0.73f * kWorldPixelsPerUnit, 4);  // the cap height of an em of one unit
    }
    struct Case {
        const char* name;
        Vec2 parentPosition;
        float parentDegrees, parentScale;
        Vec2 localPosition;
        Vec2 worldPosition;  // where the object's origin ends up
        Vec2 inkSize;        // in multiples of the plain label's width and height
        bool turned;         // a quarter turn swaps width and height
        TextAlign alignment = TextAlign::Center;
    };
    // A child's position is scaled, turned, then moved by its parent. In the fourth case (2, 0)
    // becomes (1, 0) at scale 0.5, then (0, 1) after the quarter turn, which is pixel (270, 420).
    // In the third, (0.5, 1) doubles to (1, 2) and moves to (2, 2).
    const Case cases[] = {
        {"moved", {0, 0}, 0, 1, {2, 3}, {2, 3}, {1, 1}, false},
        {"turned by its parent", {-1, -2}, 90, 1, {0, 0}, {-1, -2}, {1, 1}, true},
        {"scaled by its parent", {1, 0}, 0, 2, {0.5f, 1}, {2, 2}, {2, 2}, false},
        {"turned and scaled", {0, 0}, 90, 0.5f, {2, 0}, {0, 1}, {0.5f, 0.5f}, true},
        // Without a rect there is nothing to align in: still centred.
        {"top-left without a rect", {0, 0}, 0, 1, {2, 3}, {2, 3}, {1, 1}, false, TextAlign::TopLeft},
        {"bottom-right without a rect", {0, 0}, 0, 1, {-2, -3}, {-2, -3}, {1, 1}, false, TextAlign::BottomRight},
    };
    for (const Case& c : cases) {
        WorldScene scene;
        GameObject& parent = createObject("Parent");
        parent.transform().setLocalPosition({c.parentPosition.x, c.parentPosition.y, 0});
        parent.transform().setLocalRotation(c.parentDegrees);
        parent.transform().setLocalScale({c.parentScale, c.parentScale, 1});
        Text& text = scene.label(&parent);
        text.transform().setLocalPosition({c.localPosition.x, c.localPosition.y, 0});
        text.alignment = c.alignment;
        const InkBox ink = inkIn(scene.render.captureFrame());
        ASSERT_GT(ink.count, 0) << c.name;
        // Centred on the origin: the ink of capitals sits within a few pixels of the block's middle.
        const Vec2 expected = worldToFramePixel(c.worldPosition);
        EXPECT_NEAR(ink.centre().x, expected.x, 3) << c.name;
        EXPECT_NEAR(ink.centre().y, expected.y, 3) << c.name;
        // The factors apply along the label's own axes; the swap for a quarter turn comes
        // afterwards. Turned at half scale, the ink is half the plain height wide and half the
        // plain width high.
        const Vec2 size{plain.size().x * c.inkSize.x, plain.size().y * c.inkSize.y};
        EXPECT_NEAR(ink.size().x, c.turned ? size.y : size.x, 3) << c.name;
        EXPECT_NEAR(ink.size().y, c.turned ? size.x : size.y, 3) << c.name;
    }
}

TEST(RenderWorldText, LabelAlignsWithinItsRect) {
    struct Case {
        TextAlign alignment;
        Vec2 corner;  // the rect corner the ink hugs, world units
    };
    // A 4 x 2 rect about its pivot at (1, 1): from (-1, 0) to (3, 2).
    const Case cases[] = {{TextAlign::TopLeft, {-1, 2}}, {TextAlign::BottomRight, {3, 0}}};
    for (const Case& c : cases) {
        WorldScene scene;
        Text& text = scene.label();
        text.transform().setLocalPosition({1, 1, 0});
        text.gameObject().addComponent<RectTransform>().sizeDelta = {4, 2};
        text.alignment = c.alignment;
        const InkBox ink = inkIn(scene.render.captureFrame());
        ASSERT_GT(ink.count, 0);
        const Vec2 corner = worldToFramePixel(c.corner);
        const bool left = c.alignment == TextAlign::TopLeft;
        // Within the rect, and no farther from the corner than a side bearing, the gap above the
        // capitals or the descent (under 0.4 of the em).
        const float inkX = left ? float(ink.minX) : float(ink.maxX + 1);
        const float inkY = left ? float(ink.minY) : float(ink.maxY + 1);
        const float slack = 0.4f * kWorldPixelsPerUnit;
        // Half the slack serves both as offset and as tolerance, which makes a one-sided band: the
        // ink may start from 0 to 24 pixels inside the corner, but not outside it. For TopLeft the
        // corner (-1, 2) is pixel (210, 360), so the left edge may lie from 210 to 234.
        EXPECT_NEAR(inkX, corner.x + (left ? slack : -slack) * 0.5f, slack * 0.5f) << int(c.alignment);
        EXPECT_NEAR(inkY, corner.y + (left ? slack : -slack) * 0.5f, slack * 0.5f) << int(c.alignment);
    }
}

TEST(RenderWorldText, CharacterAlphaZeroRemovesThatCharactersPixels) {
    WorldScene scene;
    Text& text = scene.label();
    text.outlineWidth = 0.06f;
    text.outlineColor = {1, 1, 1, 1};
    text.shadowOffset = {0.08f, -0.08f};
    text.shadowColor = {0, 0, 1, 1};
    text.characterColors = {Color32{255, 0, 0, 255}, Color32{0, 255, 0, 255}};
    const InkBox both = inkIn(scene.render.captureFrame());
    ASSERT_GT(both.count, 0);
    // Used as the dividing column between the two letters. The right half is counted before the
    // change, so that it can be subtracted from the total later.
    const int middle = int(both.centre().x);
    const InkBox secondBefore = inkIn(scene.render.captureFrame(), middle);
    ASSERT_GT(secondBefore.count, 0);

    // Outline and shadow have opaque colours of their own, so hiding only the fill would leave the
    // letter's shape standing. The character's alpha has to apply to all its layers.
    text.characterColors[1].a = 0;  // the blink's step that hides the second letter
    const FramePixels frame = scene.render.captureFrame();
    EXPECT_EQ(inkIn(frame, middle).count, 0) << "fill, outline and shadow of the second H are gone";
    const InkBox first = inkIn(frame);
    EXPECT_EQ(first.minX, both.minX);
    EXPECT_EQ(first.minY, both.minY);
    EXPECT_EQ(first.maxY, both.maxY);
    // Nothing remains from the middle on, so this count is the left half alone. It matches the
    // earlier left half only if hiding the second letter neither moved nor recoloured a pixel
    // there. The right side, maxX, is not compared because it belonged to the hidden letter.
    EXPECT_EQ(first.count, both.count - secondBefore.count);  // the first H is untouched
}

TEST(RenderWorldText, LabelsSortByTheirWorldTextSortAndCanvasLabelsStayInTheUi) {
    Engine e;
    makeCamera(8);
    RenderSystem& rs = e.system<RenderSystem>();
    rs.antialiasing = false;
    auto addLabel = [](const char* name, Color color, GameObject* parent = nullptr) -> GameObject& {
        GameObject& o = createObject(name, parent);
        auto& text = o.addComponent<Text>();
        text.text = "A";
        text.fontSize = 1;
        text.color = color;
        return o;
    };
    const Color red{1, 0, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    // Made first but expected on top of the other world items, so creation order cannot produce
    // the right result by accident.
    addLabel("above", blue).addComponent<WorldTextSort>().sortingLayer = 6;
    auto& board = createObject("board").addComponent<ShapeRenderer>();
    board.sortingLayer = 5;
    board.add(Shape::rect({0, 0}, {3, 3}, Paint::solid(grey)));
    auto& tie = addLabel("tie", green).addComponent<WorldTextSort>();  // ties with the board: after it
    tie.sortingLayer = 5;
    addLabel("unsorted", red);  // layer 0
    GameObject& canvas = createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& hudLabel = addLabel("hud", white, &canvas);
    hudLabel.addComponent<RectTransform>().sizeDelta = {200, 100};
    // 8 canvas units: small in the UI, yet drawable as 8 world units, so a second draw would show.
    hudLabel.getComponent<Text>()->fontSize = 8;
    const Color magenta{1, 0, 1, 1};
    // Switched off at the component here, and through an inactive parent just below; magenta is
    // used for nothing else, so a single magenta run would give either one away.
    addLabel("switched off", magenta).getComponent<Text>()->setEnabled(false);
    GameObject& hiddenParent = createObject("hidden parent");
    addLabel("hidden", magenta, &hiddenParent);
    hiddenParent.setActive(false);

    RecordingSink sink;
    rs.drawScene(sink, 1080, 1920);
    // Runs of one colour, in drawing order (the view fills the target: no bars).
    std::vector<uint32_t> runs;
    // The board's two triangles share a colour and collapse into one run, as does each letter. A
    // label drawn twice at different moments would leave a second run of its colour, which is how
    // a canvas label drawn in the world as well would be noticed.
    for (const auto& t : sink.triangles) {
        const uint32_t c = t.v[0].color.toHex();
        if (runs.empty() || runs.back() != c) runs.push_back(c);
    }
    EXPECT_EQ(runs, (std::vector<uint32_t>{red.toHex(), grey.toHex(), green.toHex(), blue.toHex(), white.toHex()}));
}

TEST(RenderWorldText, LabelTooLargeForTheAtlasIsReportedOnceAndSkipped) {
    Engine e;
    makeCamera(8);
    RenderSystem& rs = e.system<RenderSystem>();
    auto& text = createObject("Hint").addComponent<Text>();
    text.text = "HIT!";
    // The scale is 1920 / 16 = 120 pixels a unit, and 44 * 120 = 5280.
    text.fontSize = 44;  // canvas units by mistake: 44 world units are 5280 pixels an em
    DebugLog::clear();
    RecordingSink first, second;
    rs.drawScene(first, 1080, 1920);
    // The same label in a second frame must add no line to the log, so the report has to be
    // remembered from one draw to the next.
    rs.drawScene(second, 1080, 1920);
    ASSERT_EQ(DebugLog::lines().size(), 1u);
    EXPECT_EQ(DebugLog::lines()[0].text, "Text 'Hint' is too large to draw: 5280 pixels an em");
    // Glyph quads carry a texture, so the absence of textured triangles means that no part of the
    // label was drawn.
    for (const auto& t : first.triangles) EXPECT_EQ(t.texture, nullptr);
}

// A sprite registered by its maker is drawn when first asked for, once; a plain registration
// of the same name takes its place.
TEST(SpriteRegistry, AMakerRunsAtTheFirstLookUpOnly) {
    int made = 0;
    // The maker only adds to a counter and returns a 2 x 1 image, 8 bytes at four a pixel. It
    // holds the counter by reference, so it must not run after the test has returned; its single
    // run happens at the look-up below.
    RenderSystem::registerSpriteMaker("test_lazy_sprite", [&made] {
        ++made;
        return RenderSystem::createTexture(2, 1, std::vector<uint8_t>(8, 255));
    });
    // Asking whether a sprite exists counts a maker that has not run yet, and must not run it: the
    // counter is still 0 afterwards.
    EXPECT_TRUE(RenderSystem::hasSprite("test_lazy_sprite"));
    EXPECT_EQ(made, 0);
    const Texture first = RenderSystem::findSprite("test_lazy_sprite");
    const Texture again = RenderSystem::findSprite("test_lazy_sprite");
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(first.valid());
    EXPECT_EQ(first.width(), 2);
    // The same pixel data, not merely an equal image: the result of the first look-up is kept and
    // handed out again.
    EXPECT_EQ(again.data(), first.data());
    RenderSystem::registerSpriteMaker("test_lazy_other", [&made] {
        ++made;
        return Texture();
    });
    // Registered before anyone has looked the name up, so the maker is replaced unused. A width of
    // 1 shows the plain image is found, where the maker would have returned an empty texture, and
    // the counter stays at 1.
    RenderSystem::registerSprite("test_lazy_other", RenderSystem::createTexture(1, 1, std::vector<uint8_t>(4, 9)));
    EXPECT_EQ(RenderSystem::findSprite("test_lazy_other").width(), 1);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(RenderSystem::hasSprite("test_lazy_missing"));
}
