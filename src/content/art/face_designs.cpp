// The normal faces: Pumpkin, Tiki, Slime, Kitsune, Skull, Frog.
#include <array>
#include <cassert>
#include <cmath>
#include <initializer_list>
#include <span>

#include "content/art/faces_internal.h"

namespace art::faces {

using engine::Affine2;
using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;
using kit::Placed;

namespace {

// A few points kept on the stack: the faces are drawn every frame and allocate nothing.
class Points {
public:
    // Raise this before adding a longer outline. The longest list passed through Points here is
    // the pumpkin's mouth, with 18 points.
    static constexpr size_t kCapacity = 24;
    void push_back(Vec2 p) {
        assert(size_ < kCapacity && "a carving has at most kCapacity points");
        points_[size_++] = p;
    }
    // The span looks into this object and must not outlive it. Passing a temporary straight into a
    // call is fine, because the temporary lives until that call has returned.
    operator std::span<const Vec2>() const { return {points_.data(), size_}; }
    // Mutable iterators let squashedY move the points in place after copying them.
    Vec2* begin() { return points_.data(); }
    Vec2* end() { return points_.data() + size_; }

private:
    std::array<Vec2, kCapacity> points_{};
    size_t size_ = 0;
};

Points pointsOf(std::initializer_list<Vec2> pts) {
    Points out;
    for (Vec2 p : pts) out.push_back(p);
    return out;
}

// Points scaled towards their centroid (the glowing inside of a carving).
Points shrunk(std::span<const Vec2> pts, float factor, Vec2 shift = {}) {
    // The centre is the plain average of the corners, not the centre of area. The list must not be
    // empty, since the sum is divided by its size.
    Vec2 mid{};
    for (Vec2 p : pts) mid = mid + p;
    mid = mid * (1.0f / float(pts.size()));
    Points out;
    // The shift is added after scaling, so it is not reduced by the factor. At 0.62 a corner 1.0
    // from the centre ends 0.62 from it.
    for (Vec2 p : pts) out.push_back(mid + (p - mid) * factor + shift);
    return out;
}

// A carved hole: dark rim, candle glow inside.
void carving(ShapeCanvas& c, std::span<const Vec2> pts) {
    kit::inkPolygon(c, pts, Paint::solid(Color::hex(0x3a1206ff)), kInk);
    // The glow is the same outline at 62 percent, nudged down by 0.03, which leaves the dark rim
    // slightly thicker along the top, as if seen into a cut.
    c.fillPolygon(shrunk(pts, 0.62f, {0, -0.03f}), Paint::solid(Color::hex(0xffd84aff)));
}
void carving(ShapeCanvas& c, std::initializer_list<Vec2> pts) { carving(c, pointsOf(pts)); }

// Points on baseY stay put and the others move towards it: s = 1 changes nothing and s = 0 would
// flatten the shape onto the line. For the pumpkin's eye, a corner at 0.68 with baseY 0.1 and s =
// 0.12 comes down to about 0.17.
Points squashedY(std::initializer_list<Vec2> pts, float baseY, float s) {
    Points out = pointsOf(pts);
    for (Vec2& p : out) p.y = baseY + (p.y - baseY) * s;
    return out;
}

// ---- Pumpkin ----
void pumpkin(ShapeCanvas& c, const FaceState& st) {
    const Color orange = Color::hex(0xff8c1aff), deep = Color::hex(0xe0561aff);
    // The body is skipped when base is false. The breaking face in faces.cpp does this, because it
    // fills each piece itself and needs the features alone. Every design here splits into body and
    // features in this way.
    if (st.base) {
        kit::inkRoundedRect(c, {0.05f, 1.42f}, {0.3f, 0.55f}, 0.1f, Paint::solid(Color::hex(0x6b8f2aff)));
        inkEllipse(c, {0.42f, 1.5f}, 0.32f, 0.13f, Paint::solid(Color::hex(0x8cc43cff)), kInk, 20);
        // The two side lobes go first so that the middle one overlaps their inner edges and gives
        // the ribbed look. The stem is already down, so the lobes hide its foot.
        inkEllipse(c, {-0.78f, -0.05f}, 0.82f, 1.3f, vertical(orange, deep), kInk);
        inkEllipse(c, {0.78f, -0.05f}, 0.82f, 1.3f, vertical(orange, deep), kInk);
        inkEllipse(c, {0, -0.02f}, 0.92f, 1.45f, vertical(Color::hex(0xffa733ff), Color::hex(0xf0661cff)), kInk);
        shine(c, {-0.35f, 0.85f}, 0.28f, 0.13f, 0.4f);
        shine(c, {-1.15f, 0.5f}, 0.16f, 0.08f, 0.3f);
    }
    // The floor of 0.12 keeps a closed eye as a thin slit. At zero the outline would collapse to a
    // line.
    const float open = std::max(0.12f, 1 - st.blink);
    for (int side : {-1, 1}) {
        const Vec2 anchor{0.55f * float(side), 0.35f};
        // A feature is tested by one anchor point and drawn whole or not at all. When the face
        // breaks, each anchor falls in just one piece, so an eye flies off with that piece and is
        // not drawn twice.
        if (!st.wants(anchor)) continue;
        // A strong hurt replaces the eye with a squint, and the blink no longer matters.
        if (st.hurt > 0.5f) {
            squint(c, anchor, 0.5f, side < 0);
            continue;
        }
        // Multiplying the x offsets by s mirrors the right eye into the left. The lower edge near
        // 0.1 is the fixed line, so the upper corner comes down like a lid.
        const float s = float(side);
        carving(c, squashedY({{-0.36f * s + anchor.x, 0.1f}, {0.32f * s + anchor.x, 0.08f}, {0.12f * s + anchor.x, 0.68f}},
                             0.1f, open));
    }
    if (st.wants({0, -0.05f})) carving(c, {{-0.14f, -0.18f}, {0.14f, -0.18f}, {0, 0.05f}});
    if (st.wants({0, -0.7f})) {
        // Only the lower lip carries drop, so the toothed upper edge stays still as the mouth
        // opens. At mouth = 1 the lowest corner moves from -1.02 to -1.27.
        const float drop = 0.25f * st.mouth;
        carving(c, {{-1.0f, -0.4f}, {-0.72f, -0.52f}, {-0.6f, -0.38f}, {-0.38f, -0.55f}, {-0.2f, -0.42f}, {0.0f, -0.56f},
                    {0.2f, -0.42f}, {0.38f, -0.55f}, {0.6f, -0.38f}, {0.72f, -0.52f}, {1.0f, -0.4f}, {0.78f, -0.8f - drop},
                    {0.45f, -0.92f - drop}, {0.3f, -0.8f - drop}, {0.1f, -1.02f - drop}, {-0.25f, -0.98f - drop},
                    {-0.5f, -1.0f - drop}, {-0.8f, -0.82f - drop}});
    }
}

// ---- Tiki ----
void tiki(ShapeCanvas& c, const FaceState& st) {
    const Color woodDark = Color::hex(0x7a3d1cff), teal = Color::hex(0x22c1a8ff);
    if (st.base) {
        kit::inkRoundedRect(c, {0, -0.05f}, {2.5f, 3.1f}, 0.75f, vertical(Color::hex(0xd08040ff), woodDark));
        // wood grain
        for (float x : {-0.95f, -0.2f, 0.65f})
            c.line({x, -1.35f}, {x + 0.12f, 1.2f}, 0.035f, Paint::solid(kit::alpha(woodDark, 0.6f)));
        kit::inkRoundedRect(c, {0, 1.05f}, {2.5f, 0.42f}, 0.12f, Paint::solid(teal));
        for (int i = 0; i < 6; ++i) {
            const float x = -1.05f + 0.42f * float(i);
            kit::inkPolygon(c, std::to_array<Vec2>({{x, 0.84f}, {x + 0.21f, 0.56f}, {x + 0.42f, 0.84f}}),
                            Paint::solid(Color::hex(0xffd23aff)), kInk * 0.7f);
        }
        kit::inkRoundedRect(c, {0, -1.32f}, {1.9f, 0.22f}, 0.1f, Paint::solid(teal), kInk * 0.8f);
        shine(c, {-0.75f, 0.3f}, 0.18f, 0.45f, 0.18f);
    }
    for (int side : {-1, 1}) {
        // The teal ring, the eye and the brow are layered in that order and share one anchor, so
        // they stay together when the face breaks.
        const Vec2 eye{0.58f * float(side), 0.22f};
        if (!st.wants(eye)) continue;
        kit::inkCircle(c, eye, 0.5f, Paint::solid(teal));
        roundEye(c, eye, 0.34f, Color::hex(0xff5a2aff), st);
        // The tilt changes sign with the side, so the brows mirror each other.
        brow(c, eye + Vec2{0, 0.5f}, 0.75f, 10.0f * float(side), woodDark);
    }
    if (st.wants({0, -0.2f}))
        kit::inkPolygon(c, std::to_array<Vec2>({{-0.18f, 0.05f}, {0.18f, 0.05f}, {0.3f, -0.42f}, {-0.3f, -0.42f}}),
                        Paint::solid(woodDark));
    if (st.wants({0, -0.85f})) {
        // Height and centre change together to hold the top edge still: the centre drops by 0.15
        // per unit of mouth and half the height grows by 0.15, so the top stays at -0.59 and the
        // mouth opens downwards.
        const float h = 0.42f + 0.3f * st.mouth;
        kit::inkRoundedRect(c, {0, -0.8f - 0.15f * st.mouth}, {1.55f, h}, 0.18f, Paint::solid(Color::hex(0x5a1020ff)));
        // The teeth need no mouth term because they hang from that fixed edge: their tops are at
        // -0.60, just under it.
        for (int i = 0; i < 5; ++i)
            c.rect({-0.56f + 0.28f * float(i), -0.67f}, {0.2f, 0.14f}, Paint::solid(palette::kWhite));
    }
}

// ---- Slime ----
void slime(ShapeCanvas& c, const FaceState& st) {
    const Color green = Color::hex(0x46d97aff), deep = Color::hex(0x17a35cff);
    if (st.base) {
        std::vector<Vec2> outline;
        // The outline has a point every 5 degrees, 72 in all, around a circle of radius 1.42 with
        // three shallow bulges.
        for (int i = 0; i < 72; ++i) {
            const float deg = 5.0f * float(i);
            float r = 1.42f + 0.05f * std::sin(deg * engine::kDegToRad * 3);
            // The drips come from the positive halves of a sine running at five times the angle.
            // From 200 to 340 degrees it is positive twice, peaking near 218 and 290, which gives
            // two drips of up to 0.2. The max with zero keeps the negative halves from cutting
            // into the body.
            if (deg > 200 && deg < 340) r += 0.2f * std::max(0.0f, std::sin((deg - 200) * engine::kDegToRad * 5));
            outline.push_back(kit::polar(r, deg) + Vec2{0, 0.05f});
        }
        kit::inkPolygon(c, outline, vertical(Color::hex(0x9cf59aff), deep, 1.4f, -1.5f));
        shine(c, {-0.6f, 0.8f}, 0.42f, 0.2f, 0.5f);
        c.circle({0.2f, 1.05f}, 0.08f, Paint::solid(Color{1, 1, 1, 0.6f}));
        c.circle({1.0f, -0.3f}, 0.12f, Paint::solid(kit::alpha(deep, 0.5f)));
        c.circle({-1.0f, -0.6f}, 0.09f, Paint::solid(kit::alpha(deep, 0.5f)));
    }
    for (int side : {-1, 1}) {
        const Vec2 eye{0.52f * float(side), 0.22f};
        if (!st.wants(eye)) continue;
        roundEye(c, eye, 0.38f, Color::hex(0x1d6b3aff), st, 0.3f);
        // The cheek has no anchor of its own and follows the eye above it.
        c.circle(eye + Vec2{0.12f * float(side), -0.55f}, 0.2f, Paint::solid(Color{1, 0.42f, 0.62f, 0.6f}));
    }
    if (st.wants({0, -0.45f})) {
        const float h = 0.1f + 0.25f * st.mouth;
        std::vector<Vec2> mouth{{-0.3f, -0.38f}, {0.3f, -0.38f}};
        // From 0 to -180 degrees the arc runs below its centre, from the right corner to the left,
        // and closes the flat top edge into a half disc.
        engine::ShapeCanvas::appendArcPoints(mouth, {0, -0.38f}, 0.3f, 0, -180, 12);
        // The points are stretched downwards from the top edge at -0.38, which stays in place.
        // With the mouth at 0 the factor is 1.3 and the depth 0.39; at 1 the factor is 2.05 and
        // the depth about 0.62.
        for (Vec2& p : mouth) p.y = -0.38f + (p.y + 0.38f) * (1 + h * 3);
        kit::inkPolygon(c, mouth, Paint::solid(Color::hex(0x6b1430ff)), kInk * 0.8f);
    }
    (void)green;
}

// ---- Kitsune ----
void kitsune(ShapeCanvas& c, const FaceState& st) {
    const Color red = Color::hex(0xe8283cff);
    if (st.base) {
        // Only the right half is listed, from top to chin. It starts and ends on x = 0 so that the
        // mirrored half meets it without a gap.
        const Vec2 right[] = {{0, 1.0f},     {0.38f, 1.08f},  {0.98f, 1.82f}, {1.3f, 0.62f},
                              {1.38f, -0.1f}, {0.92f, -0.85f}, {0.36f, -1.32f}, {0, -1.48f}};
        kit::inkPolygon(c, kit::mirrored(right), vertical(Color::hex(0xfffaf0ff), Color::hex(0xf0d8c0ff)));
        for (int side : {-1, 1}) {
            const float s = float(side);
            kit::inkPolygon(c, std::to_array<Vec2>({{0.52f * s, 1.05f}, {0.92f * s, 1.55f}, {1.08f * s, 0.78f}}),
                            Paint::solid(red), kInk * 0.7f);
            c.line({0.85f * s, -0.25f}, {1.25f * s, -0.1f}, 0.09f, Paint::solid(red), engine::LineCap::Round);
            c.line({0.8f * s, -0.45f}, {1.18f * s, -0.4f}, 0.09f, Paint::solid(red), engine::LineCap::Round);
        }
        // forehead flame
        kit::inkPolygon(c, std::to_array<Vec2>({{0, 1.0f}, {0.16f, 0.7f}, {0.1f, 0.52f}, {0, 0.45f}, {-0.1f, 0.52f}, {-0.16f, 0.7f}}),
                        Paint::solid(red), kInk * 0.6f);
        shine(c, {-0.6f, 0.55f}, 0.3f, 0.14f, 0.5f);
    }
    // As with the pumpkin, a closed eye keeps a tenth of its height.
    const float open = std::max(0.1f, 1 - st.blink);
    for (int side : {-1, 1}) {
        const float s = float(side);
        const Vec2 eye{0.55f * s, 0.2f};
        if (!st.wants(eye)) continue;
        if (st.hurt > 0.5f) {
            squint(c, eye, 0.45f, side < 0);
            continue;
        }
        // Read from right to left: the blink squashes the eye first, then it is tilted, then moved
        // into place. The lid therefore closes across the slanted eye and not straight down the
        // screen. The tilt of 18 degrees times s lifts the outer corner on both sides.
        Placed at(c, Affine2::translation(eye) * Affine2::rotationDegrees(18 * s) * Affine2::scale({1, open}));
        // Both eyes use this one outline unmirrored; the side changes just the position and the
        // tilt.
        const auto almond = std::to_array<Vec2>({{-0.34f, 0}, {-0.12f, 0.15f}, {0.2f, 0.14f}, {0.36f, 0}, {0.16f, -0.1f}, {-0.14f, -0.1f}});
        kit::inkPolygon(c, almond, Paint::solid(red), kInk);
        c.fillPolygon(shrunk(almond, 0.6f), Paint::solid(palette::kInk));
        c.circle({-0.05f, 0.04f}, 0.04f, Paint::solid(palette::kWhite));
    }
    if (st.wants({0, -1.1f})) {
        inkEllipse(c, {0, -1.16f}, 0.16f, 0.1f, Paint::solid(palette::kInk), kInk * 0.5f);
        // The two low points drop by the full amount while the corners rise by a fifth of it and
        // the middle stays at -1.3. Fully open, the low points reach -1.5 and the corners about
        // -1.28.
        const float drop = 0.12f * st.mouth;
        c.stroke(std::to_array<Vec2>({{-0.3f, -1.3f + drop * 0.2f}, {-0.12f, -1.38f - drop}, {0, -1.3f}, {0.12f, -1.38f - drop},
                                   {0.3f, -1.3f + drop * 0.2f}}),
                 false, 0.05f, palette::kInk);
    }
}

// ---- Skull ----
void skull(ShapeCanvas& c, const FaceState& st) {
    const Color bone = Color::hex(0xf4ecd6ff), boneShade = Color::hex(0xc9bb9bff), socket = Color::hex(0x2b2140ff);
    // Worked out before the body test because both the jaw and the lower teeth use it. They must
    // move by the same amount or the teeth would leave the jaw.
    const float jawDrop = 0.18f * st.mouth;
    if (st.base) {
        // The jaw is drawn before the cranium, which covers its upper edge. Even fully dropped
        // that edge is at -0.78, still above the cranium's lowest point at -1.22, so no gap opens
        // between them.
        kit::inkRoundedRect(c, {0, -1.0f - jawDrop}, {1.45f, 0.8f}, 0.3f, vertical(bone, boneShade, -0.6f, -1.4f));
        kit::inkCircle(c, {0, 0.2f}, 1.42f, vertical(Color::hex(0xfffaeeff), boneShade, 1.6f, -1.2f));
        kit::inkArc(c, {0, 0.2f}, 1.38f, 0.22f, -60, 40, Paint::solid(kit::alpha(boneShade, 0.8f)), 0);
        c.stroke(std::to_array<Vec2>({{0.35f, 1.58f}, {0.48f, 1.25f}, {0.38f, 1.05f}, {0.55f, 0.85f}}), false, 0.05f, palette::kInk);
        shine(c, {-0.55f, 0.95f}, 0.35f, 0.16f, 0.5f);
    }
    for (int side : {-1, 1}) {
        const Vec2 eye{0.55f * float(side), 0.1f};
        if (!st.wants(eye)) continue;
        const float s = float(side);
        kit::inkPolygon(c, std::to_array<Vec2>({{eye.x - 0.4f * s, eye.y + 0.28f}, {eye.x + 0.36f * s, eye.y + 0.32f},
                                             {eye.x + 0.4f * s, eye.y - 0.2f}, {eye.x, eye.y - 0.38f},
                                             {eye.x - 0.38f * s, eye.y - 0.18f}}),
                        Paint::solid(socket), kInk);
        // The glow goes over the socket and shares its anchor, so the two are drawn or skipped
        // together.
        glowEye(c, eye, 0.13f, palette::kCyan, st);
    }
    if (st.wants({0, -0.4f}))
        kit::inkPolygon(c, std::to_array<Vec2>({{0, -0.22f}, {0.17f, -0.55f}, {0, -0.5f}, {-0.17f, -0.55f}}), Paint::solid(socket),
                        kInk * 0.7f);
    if (st.wants({0, -0.95f})) {
        // Five pairs of teeth 0.25 apart. The upper row is fixed to the skull and the lower row
        // follows the jaw; at rest the gap between them is just 0.03.
        for (int i = 0; i < 5; ++i) {
            const float x = -0.5f + 0.25f * float(i);
            kit::inkRoundedRect(c, {x, -0.83f}, {0.2f, 0.26f}, 0.05f, Paint::solid(palette::kWhite), kInk * 0.6f);
            kit::inkRoundedRect(c, {x, -1.1f - jawDrop}, {0.2f, 0.22f}, 0.05f, Paint::solid(bone), kInk * 0.6f);
        }
    }
}

// ---- Frog ----
void frog(ShapeCanvas& c, const FaceState& st) {
    const Color lime = Color::hex(0x86e04cff), deep = Color::hex(0x3f9e2eff);
    if (st.base) {
        // The eye bumps come before the head so that its upper edge covers their lower halves and
        // they seem to grow out of it.
        for (int side : {-1, 1}) kit::inkCircle(c, {0.75f * float(side), 0.78f}, 0.62f, vertical(lime, deep, 1.4f, 0.2f));
        inkEllipse(c, {0, -0.22f}, 1.58f, 1.12f, vertical(Color::hex(0xa6f060ff), deep, 0.9f, -1.3f));
        inkEllipse(c, {0, -0.9f}, 1.05f, 0.42f, Paint::solid(Color::hex(0xe6f5a8ff)), kInk * 0.8f);
        for (int side : {-1, 1}) c.circle({0.16f * float(side), 0.0f}, 0.06f, Paint::solid(kit::darken(deep, 0.4f)));
        shine(c, {-0.7f, 0.25f}, 0.35f, 0.14f, 0.35f);
        for (float x : {-0.9f, 0.4f, 1.05f}) c.circle({x, -0.3f + 0.1f * x}, 0.09f, Paint::solid(kit::alpha(deep, 0.5f)));
    }
    for (int side : {-1, 1}) {
        const Vec2 eye{0.75f * float(side), 0.8f};
        if (!st.wants(eye)) continue;
        roundEye(c, eye, 0.4f, Color::hex(0xf2b01eff), st);
        c.circle({1.05f * float(side), -0.45f}, 0.2f, Paint::solid(Color{1, 0.42f, 0.62f, 0.6f}));
    }
    if (st.wants({0, -0.5f})) {
        // Below this limit the mouth is a drawn smile, because a filled shape that shallow would
        // be little more than its outline. In the idle animation mouth swings between 0 and 0.2,
        // so the frog parts its lips briefly at the top of a breath.
        if (st.mouth > 0.15f) {
            std::vector<Vec2> m{{-0.95f, -0.35f}, {0.95f, -0.35f}};
            engine::ShapeCanvas::appendArcPoints(m, {0, -0.35f}, 0.95f, 0, -180, 16);
            // The half disc is flattened towards its top edge in proportion to the mouth: at 0.9
            // the depth is 0.95 * 0.45, about 0.43.
            for (Vec2& p : m) p.y = -0.35f + (p.y + 0.35f) * 0.5f * st.mouth;
            kit::inkPolygon(c, m, Paint::solid(Color::hex(0x8a1e3aff)), kInk * 0.8f);
        } else {
            std::vector<Vec2> smile;
            // The arc's ends come out at about -0.37, close to the open mouth's upper edge at
            // -0.35, so the corners hardly jump when the shapes swap.
            engine::ShapeCanvas::appendArcPoints(smile, {0, 0.2f}, 1.0f, -145, -35, 16);
            c.stroke(smile, false, 0.07f, palette::kInk);
        }
    }
}

// A face's index is its position here, so reordering the rows changes which face an index gives.
// The two colours also fill the pieces of a breaking face, top and bottom, and should suit the
// body the function paints.
const FaceDesign kNormal[] = {
    {"Pumpkin", Color::hex(0xff8c1aff), Color::hex(0xc9471aff), pumpkin},
    {"Tiki", Color::hex(0xb8692eff), Color::hex(0x7a3d1cff), tiki},
    {"Slime", Color::hex(0x46d97aff), Color::hex(0x17a35cff), slime},
    {"Kitsune", Color::hex(0xfff4e6ff), Color::hex(0xe6c8aaff), kitsune},
    {"Skull", Color::hex(0xf4ecd6ff), Color::hex(0xc9bb9bff), skull},
    {"Frog", Color::hex(0x86e04cff), Color::hex(0x3f9e2eff), frog},
};

}  // namespace

int normalDesignCount() { return int(std::size(kNormal)); }
const FaceDesign& normalDesign(int index) {
    const int n = normalDesignCount();
    // Indexes past the end wrap round the table: with six faces, 6 gives the Pumpkin again.
    return kNormal[engine::wrapIndex(index, n)];
}

}  // namespace art::faces
