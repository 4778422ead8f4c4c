// Seasons: a scrolling background image per season and the scenery skeleton in front of it
// (a deepening sky, hills, trees swaying at the sides, petals / sparkles / leaves / snow).
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "content/art/art_kit.h"
#include "platform/core/context.h"
#include "platform/core/object.h"
#include "platform/render/render_skeleton.h"
#include "platform/render/render_system.h"

namespace art {

using engine::Affine2;
using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;
using kit::Placed;

namespace {

// The swaying, the twinkling and the motes complete a whole number of cycles in this time, so
// their last frame leads back into the first. Keep their multipliers whole when changing them.
constexpr double kLoopSeconds = 6.0;
// Size of the baked image in pixels, in the view's 9:16 shape; attachBackgroundArt() stretches it
// to kBackgroundSize.
constexpr int kBgWidth = 270, kBgHeight = 480;
constexpr float kHalfW = 4.6f, kHalfH = 8.1f;  // a little past the 9 x 16 view

// Holds just the names and colours. What differs in shape between the seasons is chosen by index
// in drawCelestial(), drawTree() and drawMote().
struct Season {
    const char* name;
    const char* skin;
    uint32_t bgHex, bgSpotHex;        // background base and its soft spots
    uint32_t skyTopHex;               // the sky darkens towards the top
    uint32_t farHillHex, nearHillHex; // hills behind the hand
    uint32_t trunkHex, leafHex, leafLightHex;
    uint32_t particleHex;
};

// The order is fixed by the drawing code, which tests for 0 (blossom, petals), 1 (sun, rising
// sparkles), 2 (harvest moon, leaves) and 3 (pines, snow). Moving a row would give a season
// another one's shapes.
const Season kSeasons[] = {
    {"Spring", "spring", 0x8a2a6aff, 0xffa0d8ff, 0x2a0624ff, 0xa8508aff, 0x3a9a6aff, 0x5a3448ff, 0xff8ac8ff, 0xffc2e4ff, 0xffb0dcff},
    {"Summer", "summer", 0x0e5a8aff, 0x5af0e0ff, 0x061a44ff, 0x2a7aa8ff, 0x1e9a5aff, 0x4a3020ff, 0x2ec46aff, 0x8af07aff, 0xfff07aff},
    {"Autumn", "autumn", 0x7a2a3aff, 0xffa04aff, 0x2a0a1eff, 0x9a4a4aff, 0x8a3a2aff, 0x4a2418ff, 0xff7a2aff, 0xffc04aff, 0xff8a2aff},
    {"Winter", "winter", 0x1e3a7aff, 0xa8e0ffff, 0x060e30ff, 0x5a7ab8ff, 0xdfefffff, 0x3a2a3aff, 0x1e6a6aff, 0xffffffff, 0xffffffff},
};

// Wraps the index into the table, so a running stage number can be passed as it is: 4 gives spring
// again.
const Season& season(int index) {
    const int n = int(std::size(kSeasons));
    return kSeasons[engine::wrapIndex(index, n)];
}

// Draws in pixels. The spots come from a hash of their number, so they have the same layout on
// every bake and in every season, with just the colours changing.
engine::Texture makeBackground(const Season& s) {
    const Color base = Color::hex(s.bgHex), spot = Color::hex(s.bgSpotHex);
    return kit::bakeTexture(kBgWidth, kBgHeight, [base, spot](ShapeCanvas& c) {
        const float w = float(kBgWidth), h = float(kBgHeight);
        // Darker at the top and bottom edges, brighter through the middle, and equal at both
        // ends so that the image repeats without a seam.
        c.rect({w / 2, h * 0.25f}, {w, h * 0.5f}, Paint::linear(kit::darken(base, 0.3f), {0, 0}, base, {0, h * 0.5f}));
        // The lower half mirrors the upper one, ending in the same darkened colour at y = h that
        // the upper half starts with at y = 0.
        c.rect({w / 2, h * 0.75f}, {w, h * 0.5f}, Paint::linear(base, {0, h * 0.5f}, kit::darken(base, 0.3f), {0, h}));
        for (int i = 0; i < 14; ++i) {
            // Seeds are 97 apart and each spot uses four in a row, so no two spots share a value.
            const uint32_t k = uint32_t(i) * 97 + 13;
            const Vec2 p{kit::hashRange(k, 0, w), kit::hashRange(k + 1, 0, h)};
            const float r = kit::hashRange(k + 2, 18, 60);
            const Color col = kit::alpha(spot, kit::hashRange(k + 3, 0.08f, 0.2f));
            // Drawn three times, one image height apart, so that a spot cut off at one edge
            // carries on at the other. With y = 470 and a radius of 60 it spills to 530; the copy
            // at y = -10 paints that part in rows 0 to 50.
            for (float dy : {-h, 0.0f, h}) kit::glow(c, p + Vec2{0, dy}, r, col);
        }
        // Faint slanted streaks, one every 80 pixels, repeated above and below for the same reason
        // as the spots.
        for (int i = 0; i < 6; ++i) {
            const float y = h * float(i) / 6;
            for (float dy : {-h, 0.0f, h})
                c.fillPolygon(std::to_array<Vec2>({{0, y + dy}, {w, y + dy - 90}, {w, y + dy - 60}, {0, y + dy + 30}}),
                              Paint::solid(Color{1, 1, 1, 0.025f}));
        }
    });
}

// ---- the scenery ----

constexpr int kHillSteps = 24;
// 9.2 / 24, about 0.383 units between two ridge points.
constexpr float kHillStep = 2 * kHalfW / kHillSteps;

/// What the scenery covers, in its own units: the 9:16 view and a little more, or the whole
/// screen when it is drawn around the view (then every shape reaches the screen's edges).
struct Extent {
    // Starts as the view's own area; extentOf() can only enlarge it.
    float left = -kHalfW, right = kHalfW, bottom = -kHalfH, top = kHalfH;
    // False means that nothing beyond the view is needed, and the extra trees, ground and repeated
    // motes are skipped.
    bool wide() const { return left < -kHalfW || right > kHalfW || bottom < -kHalfH || top > kHalfH; }
};

// Without a screen cover the default area is kept. Otherwise each side moves out to 0.2 past the
// cover if that is farther than the default: a left edge at -8 gives -8.2, while one at -4 stays
// at -4.6.
Extent extentOf(const ShapeCanvas& c) {
    Extent e;
    if (const std::optional<engine::Rect> cover = c.screenCover()) {
        e.left = std::min(e.left, cover->x - 0.2f);
        e.right = std::max(e.right, cover->xMax() + 0.2f);
        e.bottom = std::min(e.bottom, cover->y - 0.2f);
        e.top = std::max(e.top, cover->yMax() + 0.2f);
    }
    return e;
}

/// The two bottom corners, then the ridge from left to right (drawn every frame: no heap). The
/// ridge is sampled at the same x as within the view however far it reaches, so the two meet.
struct HillLine {
    // Room for the two corners and at most 510 ridge points.
    static constexpr int kMostPoints = 512;
    std::array<Vec2, kMostPoints> points{};
    int count = 0;
    // Points into this object, so the HillLine has to outlive the span. A temporary is enough when
    // the span is used within the same call expression, as drawScenery() does.
    std::span<const Vec2> outline() const { return {points.data(), size_t(count)}; }
};

// The points go bottom right, bottom left, then along the ridge to the right, which closes the
// polygon without crossing itself.
HillLine hillLine(float baseY, float amplitude, float phase, int bumps, const Extent& e) {
    HillLine line;
    // Also works for indices outside 0 to 24, which continue at the same spacing past the view's
    // edges.
    auto ridgeX = [](int i) { return -kHalfW + 2 * kHalfW * float(i) / kHillSteps; };
    int first = 0, last = kHillSteps;
    line.points[0] = {kHalfW, -kHalfH};
    line.points[1] = {-kHalfW, -kHalfH};
    if (e.wide()) {
        // Rounds outwards so that the ridge ends beyond the edge: with e.left = -8.2 the quotient
        // is -9.4, first becomes -10 and the ridge starts at x = -8.43.
        first = std::min(0, int(std::floor((e.left + kHalfW) / kHillStep)));
        // The inner limit keeps the ridge from overrunning the array: last - first is at most 509,
        // so 510 ridge points and 2 corners fill exactly 512. The outer max keeps at least the
        // view's own steps.
        last = std::min(std::max(kHillSteps, int(std::ceil((e.right + kHalfW) / kHillStep))), first + HillLine::kMostPoints - 3);
        line.points[0] = {ridgeX(last), e.bottom};
        line.points[1] = {ridgeX(first), e.bottom};
    }
    line.count = 2;
    for (int i = first; i <= last; ++i) {
        const float x = ridgeX(i);
        // The weights 0.6 and 0.4 add up to 1, so the ridge stays within amplitude of baseY. The
        // phase sets the two hills apart, and bumps stretches or squeezes the first wave.
        const float y = baseY + amplitude * (0.6f * std::sin(x * float(bumps) * 0.35f + phase) + 0.4f * std::sin(x * 1.3f + phase * 2));
        line.points[size_t(line.count++)] = {x, y};
    }
    return line;
}

void drawSky(ShapeCanvas& c, const Season& s, const Extent& e) {
    const Color top = Color::hex(s.skyTopHex);
    const float width = e.right - e.left, middle = (e.left + e.right) * 0.5f;
    c.rect({middle, 5.3f}, {width, 5.6f}, Paint::linear(kit::alpha(top, 0.85f), {0, 8.1f}, kit::alpha(top, 0), {0, 2.5f}));
    c.rect({middle, -6.5f}, {width, 3.2f}, Paint::linear(kit::alpha(top, 0), {0, -4.9f}, kit::alpha(top, 0.55f), {0, -8.1f}));
    // Past the view the gradients hold their end colours.
    if (e.top > 8.1f) c.rect({middle, (8.1f + e.top) * 0.5f}, {width, e.top - 8.1f}, Paint::solid(kit::alpha(top, 0.85f)));
    if (e.bottom < -8.1f)
        c.rect({middle, (e.bottom - 8.1f) * 0.5f}, {width, -8.1f - e.bottom}, Paint::solid(kit::alpha(top, 0.55f)));
}

// Positions are fixed in view units, so these stay in the view's upper part however wide the
// screen is.
void drawCelestial(ShapeCanvas& c, int index, float t) {
    switch (index) {
        case 1:  // summer sun
            kit::rays(c, {-3.0f, 6.6f}, 3.2f, 12, t * 6, Color{1, 0.95f, 0.6f, 0.12f});
            kit::glow(c, {-3.0f, 6.6f}, 2.2f, Color{1, 0.9f, 0.5f, 0.5f});
            kit::inkCircle(c, {-3.0f, 6.6f}, 0.75f, Paint::solid(Color::hex(0xffe27aff)));
            break;
        case 2:  // harvest moon
            kit::glow(c, {3.0f, 6.4f}, 2.0f, Color{1, 0.6f, 0.3f, 0.35f});
            kit::inkCircle(c, {3.0f, 6.4f}, 0.85f, Paint::solid(Color::hex(0xffb25aff)));
            c.circle({3.25f, 6.6f}, 0.2f, Paint::solid(Color{0.8f, 0.4f, 0.2f, 0.4f}));
            c.circle({2.75f, 6.1f}, 0.13f, Paint::solid(Color{0.8f, 0.4f, 0.2f, 0.4f}));
            break;
        case 3:  // winter moon and stars
            kit::glow(c, {2.9f, 6.6f}, 1.8f, Color{0.7f, 0.85f, 1, 0.35f});
            kit::inkCircle(c, {2.9f, 6.6f}, 0.7f, Paint::solid(Color::hex(0xeef6ffff)));
            // A dark disc laid over the moon, shifted right and up, leaves a crescent. Its colour
            // is fixed and does not follow the season's sky colour.
            c.circle({3.25f, 6.8f}, 0.62f, Paint::solid(Color::hex(0x0a1440ff)));
            for (int i = 0; i < 14; ++i) {
                // Hashed positions keep each star in place from frame to frame without storing
                // anything.
                const uint32_t k = uint32_t(i) * 61 + 7;
                const Vec2 p{kit::hashRange(k, -4.3f, 4.3f), kit::hashRange(k + 1, 4.0f, 7.8f)};
                // Each star twinkles one, two or three whole times per loop, and the added i puts
                // them out of step. The result runs from 0 to 1 and drives both size and opacity
                // in the next line.
                const float tw = 0.5f + 0.5f * std::sin(t * 2 * engine::kPi / float(kLoopSeconds) * float(1 + i % 3) + float(i));
                c.fillPolygon(kit::starPoints(p, 4, 0.02f, 0.09f * (0.6f + 0.4f * tw)), Paint::solid(Color{1, 1, 1, 0.5f + 0.5f * tw}));
            }
            break;
        default:  // spring clouds
            for (int i = 0; i < 2; ++i) {
                const float x = std::fmod(-4.0f + float(i) * 5.0f + t / float(kLoopSeconds) * 9.0f, 9.0f + 3) - 6.0f;
                const Vec2 p{x + 1.5f, 6.8f - 1.0f * float(i)};
                for (const Vec2 d : {Vec2{-0.6f, 0}, Vec2{0, 0.25f}, Vec2{0.6f, 0.05f}})
                    c.circle(p + d, 0.55f, Paint::solid(Color{1, 0.9f, 0.97f, 0.3f}));
            }
            break;
    }
}

// The trunk stands still and just the crown sways, turning about the top of the trunk.
void drawTree(ShapeCanvas& c, const Season& s, int index, Vec2 base, float height, float sway) {
    const Color trunk = Color::hex(s.trunkHex), leaf = Color::hex(s.leafHex), light = Color::hex(s.leafLightHex);
    kit::inkPolygon(c, std::to_array<Vec2>({{base.x - 0.28f, base.y}, {base.x + 0.28f, base.y}, {base.x + 0.14f, base.y + height},
                                        {base.x - 0.14f, base.y + height}}),
                    Paint::solid(trunk));
    // From here on the coordinates are relative to the trunk's top, until the function returns.
    Placed top(c, Affine2::translation(base + Vec2{0, height}) * Affine2::rotationDegrees(sway));
    if (index == 3) {  // snowy pines
        for (int i = 0; i < 3; ++i) {
            // Three tiers from the bottom up, each narrower and overlapping the one below: half
            // widths 1.6, 1.2 and 0.8, starting at y = -0.3, 0.6 and 1.5.
            const float y = -0.3f + 0.9f * float(i), w = 1.6f - 0.4f * float(i);
            kit::inkPolygon(c, std::to_array<Vec2>({{-w, y}, {w, y}, {0, y + 1.5f}}), Paint::solid(leaf));
            // At half its height the tier is exactly half as wide, so a snow cap starting at y +
            // 0.75 with half width w * 0.5 lines up with the slopes.
            c.fillPolygon(std::to_array<Vec2>({{-w * 0.5f, y + 0.75f}, {w * 0.5f, y + 0.75f}, {0, y + 1.5f}}), Paint::solid(light));
        }
        return;
    }
    const Vec2 blobs[] = {{0, 0.6f}, {-0.8f, 0.1f}, {0.8f, 0.2f}, {-0.4f, 1.2f}, {0.5f, 1.1f}};
    for (const Vec2 b : blobs) kit::inkCircle(c, b * 0.85f, 0.7f, Paint::solid(leaf));
    // A second pass, after every blob is inked, so that no blob covers a neighbour's highlight.
    for (const Vec2 b : blobs) c.circle(b * 0.85f + Vec2{-0.13f, 0.18f}, 0.4f, Paint::solid(kit::alpha(light, 0.7f)));
    // Seven blossoms on five blobs: the modulo gives the first two blobs a second one, and the 50
    // degree steps place it at another angle.
    if (index == 0)
        for (int i = 0; i < 7; ++i)
            c.circle(blobs[i % 5] * 0.85f + kit::polar(0.4f, 50.0f * float(i)), 0.08f, Paint::solid(palette::kWhite));
}

// Draws around the origin; drawParticles() sets the position and the spin. The mote's number i
// only varies its look.
void drawMote(ShapeCanvas& c, int index, int i, Color col) {
    switch (index) {
        case 0:  // petals
            c.fillPolygon(std::to_array<Vec2>({{0, 0.12f}, {0.08f, 0.02f}, {0, -0.1f}, {-0.08f, 0.02f}}), Paint::solid(kit::alpha(col, 0.85f)));
            break;
        case 1:  // sparkles rising
            kit::glow(c, {}, 0.22f, kit::alpha(col, 0.5f));
            c.circle({}, 0.04f, Paint::solid(palette::kWhite));
            break;
        case 2:  // leaves
            kit::inkPolygon(c, std::to_array<Vec2>({{0, 0.16f}, {0.1f, 0.0f}, {0, -0.14f}, {-0.1f, 0.0f}}),
                            Paint::solid(i % 2 ? col : Color::hex(0xffc04aff)), 0.025f);
            break;
        default:  // snow
            // Three sizes, with radius 0.05, 0.09 or 0.13. Snow ignores the colour passed in.
            c.circle({}, 0.05f + 0.04f * float(i % 3), Paint::solid(Color{1, 1, 1, 0.85f}));
            break;
    }
}

/// A wide screen shows more of the wood on either side: trees every few units past the view's,
/// each a little different, standing on the far hill.
void drawOuterTrees(ShapeCanvas& c, const Season& s, int index, float sway, const Extent& e) {
    constexpr float kSpacing = 3.6f;
    for (int side : {-1, 1})
        for (int n = 1;; ++n) {
            // Continues outwards from the view's own trees: x is 8.05, then 11.65 and so on, on
            // either side.
            const float x = float(side) * (4.45f + kSpacing * float(n));
            // The one exit of the inner loop. The margin of 2 keeps a tree whose trunk is off
            // screen but whose crown can still reach in: up to 0.6 of shift plus a leafy crown's
            // half width of about 1.4.
            if ((side < 0 && x < e.left - 2) || (side > 0 && x > e.right + 2)) break;
            // Depends on the number and the side, so the two sides are not mirror images and a
            // tree looks the same in every frame.
            const uint32_t k = uint32_t(n) * 31 + uint32_t(side + 1) * 7;
            const float height = kit::hashRange(k, 2.0f, 3.4f);
            // Every other tree swings the opposite way and a little less, so that the row doesn't
            // move as one.
            drawTree(c, s, index, {x + kit::hashRange(k + 1, -0.6f, 0.6f), kit::hashRange(k + 2, -7.2f, -6.4f)}, height,
                     sway * (n % 2 ? -0.8f : 1.0f));
        }
}

// Drifting motes: their paths repeat every loop so the animation loops without a jump. Around
// the view the same motes repeat every view's width and every loop's height.
void drawParticles(ShapeCanvas& c, const Season& s, int index, float t, const Extent& e) {
    const float loop = t / float(kLoopSeconds);
    const Color col = Color::hex(s.particleHex);
    // The height of a full wrap, 17.2: the area plus half a unit above and below, so that a mote
    // jumps from one end to the other out of view.
    const float span = 2 * kHalfH + 1;
    const float repeatX = 2 * kHalfW;
    const bool wide = e.wide();
    // Column 0 is the view itself. With edges at -8.2 and 8.2 the quotients are -0.39 and 1.39, so
    // columns -1 to 1 are drawn.
    const int firstColumn = wide ? int(std::floor((e.left + kHalfW) / repeatX)) : 0;
    const int lastColumn = wide ? int(std::floor((e.right + kHalfW) / repeatX)) : 0;
    // The extra 0.5 matches the wrap below, where row 0 starts half a unit under the view.
    const int firstRow = wide ? int(std::floor((e.bottom + kHalfH + 0.5f) / span)) : 0;
    const int lastRow = wide ? int(std::floor((e.top + kHalfH + 0.5f) / span)) : 0;
    for (int i = 0; i < 22; ++i) {
        const uint32_t k = uint32_t(i) * 71 + 19;
        const float speed = float(1 + i % 2);  // whole screens per loop
        // Sparkles rise and everything else falls. A mote covers one or two whole spans per loop,
        // so it is back at its start when the loop ends.
        float y = kit::hashRange(k, -kHalfH, kHalfH) + (index == 1 ? 1 : -1) * span * speed * loop;
        // std::fmod keeps the sign of its input, so four spans are added first to make it
        // positive. The farthest fall is two spans, 34.4, and the lowest input is 0.5 - 34.4 +
        // 68.8 = 34.9. The result lies between -8.6 and 8.6.
        y = std::fmod(y + kHalfH + 0.5f + span * 4, span) - kHalfH - 0.5f;
        // The sideways drift completes two swings per loop, starting at a different point for each
        // mote.
        const float x = kit::hashRange(k + 1, -kHalfW, kHalfW) + 0.4f * std::sin(2 * engine::kPi * (loop * 2 + kit::hash01(k + 2)));
        // One to three whole turns per loop, from a hashed starting angle.
        const float spin = 360 * loop * float(1 + i % 3) + kit::hashRange(k + 3, 0, 360);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const Vec2 at{x + float(column) * repeatX, y + float(row) * span};
                // Skips copies that fall outside the visible area; 0.3 leaves room for the mote's
                // own size.
                if (wide && (at.x < e.left - 0.3f || at.x > e.right + 0.3f || at.y < e.bottom - 0.3f || at.y > e.top + 0.3f)) continue;
                // Lives inside the loop body, so each copy's placement ends before the next one
                // begins.
                Placed placed(c, Affine2::translation(at) * Affine2::rotationDegrees(spin));
                drawMote(c, index, i, col);
            }
    }
}

// Paints from back to front: sky, sun or moon, far hill, trees, near hill, motes. The near hill
// comes after the trees so that it can cover the trunks' feet.
void drawScenery(ShapeCanvas& c, int index, float t) {
    const Season& s = season(index);
    const Extent e = extentOf(c);
    // Two full swings per loop of up to 2.5 degrees either way.
    const float sway = 2.5f * std::sin(t / float(kLoopSeconds) * 2 * engine::kPi * 2);
    drawSky(c, s, e);
    drawCelestial(c, index, t);
    kit::inkPolygon(c, hillLine(-4.6f, 0.5f, 0.7f, 3, e).outline(), Paint::solid(kit::alpha(Color::hex(s.farHillHex), 0.9f)));
    drawTree(c, s, index, {-4.4f, -7.0f}, 3.0f, sway);
    drawTree(c, s, index, {4.5f, -6.7f}, 2.2f, -sway * 0.8f);
    if (e.wide()) drawOuterTrees(c, s, index, sway, e);
    // The near hill's shading ends at the view's bottom edge; below it the ground keeps its colour.
    const Color ground = kit::darken(Color::hex(s.nearHillHex), 0.45f);
    // Same width as the scenery but with the bottom held at the view's edge, so the rectangle
    // below can take over in the plain ground colour where the gradient ends.
    Extent hill = e;
    hill.bottom = -kHalfH;
    kit::inkPolygon(c, hillLine(-6.3f, 0.45f, 2.1f, 2, hill).outline(),
                    Paint::linear(Color::hex(s.nearHillHex), {0, -5.8f}, ground, {0, -8.1f}));
    if (e.bottom < -kHalfH)
        c.rect({(e.left + e.right) * 0.5f, (e.bottom - kHalfH) * 0.5f}, {e.right - e.left, -kHalfH - e.bottom}, Paint::solid(ground));
    drawParticles(c, s, index, t, e);
}

// A skin name that matches no season shows spring.
int seasonOfSkin(std::string_view skin) {
    for (int i = 0; i < int(std::size(kSeasons)); ++i)
        if (skin == kSeasons[i].skin) return i;
    return 0;
}

}  // namespace

int seasonCount() { return int(std::size(kSeasons)); }
std::string seasonName(int s) { return season(s).name; }
std::string seasonSkinName(int s) { return season(s).skin; }

namespace {
/// The engine's baked backgrounds, one per season.
struct BackgroundTextures {
    // Kept in the engine's context and not in a static, so the textures belong to that engine. A
    // slot stays invalid until its season is first asked for.
    std::array<engine::Texture, std::size(kSeasons)> made;
};
}  // namespace

// Bakes on the first request and returns the stored texture afterwards. The index is wrapped
// before the lookup, so 0 and 4 share one slot.
engine::Texture seasonBackgroundTexture(int index) {
    auto& made = engine::context().get<BackgroundTextures>().made;
    const int n = seasonCount();
    const int i = engine::wrapIndex(index, n);
    if (!made[size_t(i)].valid()) made[size_t(i)] = makeBackground(kSeasons[i]);
    return made[size_t(i)];
}

std::string seasonBackgroundSpriteName(int s) { return "bg_" + seasonSkinName(s); }

// Takes the texture from the shared cache, so attaching the same season again doesn't bake it
// again.
engine::SpriteRenderer& attachBackgroundArt(engine::GameObject& background, int season) {
    auto& sprite = background.addComponent<engine::SpriteRenderer>();
    sprite.texture = seasonBackgroundTexture(season);
    sprite.size = {kBackgroundSize.x, kBackgroundSize.y};
    sprite.sortingLayer = layer::kBackground;
    sprite.fillsScreen = true;
    return sprite;
}

// The skeleton data and the drawer are built once and shared by every scenery object. The drawer
// keeps no state: the season comes from the pose's skin and the time from its animation, so
// changing the skin is enough to change the season.
engine::SkeletonAnimation* attachSceneryArt(engine::GameObject& scenery) {
    static const auto data = [] {
        engine::SkeletonDataBuilder b("Scenery");
        // These names are what seasonOfSkin() looks up again when drawing.
        for (const Season& s : kSeasons) b.skin(s.skin);
        b.animation(kSeasonAnimationName, kLoopSeconds);
        return b.build();
    }();
    static const auto drawer = kit::makeDrawer([](const engine::SkeletonPose& pose, const engine::SkeletonComponent&,
                                                  engine::SkeletonDrawContext& ctx) {
        const kit::Playing p = kit::playing(pose);
        // With no animation playing the scene is drawn at time 0, as a still picture.
        drawScenery(ctx.canvas, seasonOfSkin(pose.skinName), p.playing ? p.seconds : 0);
    });
    engine::SkeletonAnimation& skeleton = kit::addWorldSkeleton(scenery, data, drawer, layer::kScenery, 0);
    // Marks the renderer as filling the screen, as the background does; drawScenery() then extends
    // its shapes to whatever cover the canvas reports.
    if (auto* renderer = scenery.getComponent<engine::SkeletonRenderer>()) renderer->fillsScreen = true;
    return &skeleton;
}

void registerArtSprites() {
    // Each season's background is baked when a stage first shows it.
    for (int i = 0; i < seasonCount(); ++i)
        if (!engine::RenderSystem::hasSprite(seasonBackgroundSpriteName(i)))
            engine::RenderSystem::registerSpriteMaker(seasonBackgroundSpriteName(i),
                                                      [i] { return seasonBackgroundTexture(i); });
}

}  // namespace art
