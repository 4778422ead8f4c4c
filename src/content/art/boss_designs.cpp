// The boss faces: Ogre King, Frost Golem, Shadow Shogun, Lava Dragon.
#include <array>
#include <cmath>

#include "content/art/faces_internal.h"

namespace art::faces {

using engine::Affine2;
using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;
using kit::Placed;

namespace {

// Works on its own copy of the points, so the caller's horn stays as it was and can be inked on
// both sides from one outline. Negating x also reverses the direction in which the points run
// round the shape.
std::vector<Vec2> flippedX(std::vector<Vec2> pts) {
    for (Vec2& p : pts) p.x = -p.x;
    return pts;
}

// Teeth pointing up (fangs from the lower jaw) or down.
void fang(ShapeCanvas& c, Vec2 base, float width, float height) {
    // The base is the middle of the tooth's root, and the tip lies at base.y + height, so the sign
    // of height alone picks the direction: 0.42 stands up from a lower jaw, -0.16 hangs from an
    // upper one.
    kit::inkPolygon(c, std::to_array<Vec2>({{base.x - width * 0.5f, base.y}, {base.x + width * 0.5f, base.y}, {base.x, base.y + height}}),
                    Paint::solid(palette::kWhite), kInk * 0.7f);
}

// ---- Ogre King ----
void ogreKing(ShapeCanvas& c, const FaceState& st) {
    // Later shapes cover earlier ones here, so the order of calls is the layering. The base block
    // holds the parts that do not move. The eyes, nose and mouth come after it, and each is
    // skipped when wants refuses its anchor point, so they can be drawn apart from the base.
    const Color deep = Color::hex(0xa51c2eff), ivory = Color::hex(0xfff1d0ff);
    if (st.base) {
        const std::vector<Vec2> horn{{0.75f, 1.0f}, {1.15f, 1.25f}, {1.45f, 1.7f}, {1.55f, 2.2f}, {1.3f, 1.85f}, {0.95f, 1.55f}, {0.6f, 1.35f}};
        // Both horns go in before the head so that the disc hides their roots: the root corner
        // (0.6, 1.35) is about 1.48 from the centre, just inside the head's radius of 1.5.
        kit::inkPolygon(c, horn, vertical(ivory, Color::hex(0xd9b98aff), 2.2f, 1.0f));
        kit::inkPolygon(c, flippedX(horn), vertical(ivory, Color::hex(0xd9b98aff), 2.2f, 1.0f));
        for (int side : {-1, 1}) {
            const float s = float(side);
            // Multiplying x by s mirrors the ear. Its two inner corners lie about 1.38 and 1.41
            // from the centre, so the head drawn next covers them and only the tip at 1.85 sticks
            // out.
            kit::inkPolygon(c, std::to_array<Vec2>({{1.3f * s, 0.45f}, {1.85f * s, 0.75f}, {1.4f * s, -0.2f}}), Paint::solid(deep));
        }
        kit::inkCircle(c, {0, 0}, 1.5f, vertical(Color::hex(0xff6a4aff), deep, 1.5f, -1.5f));
        // crown
        const std::vector<Vec2> crown{{-0.85f, 1.12f}, {-0.95f, 1.9f}, {-0.5f, 1.5f}, {0, 2.1f}, {0.5f, 1.5f}, {0.95f, 1.9f}, {0.85f, 1.12f}};
        // The crown starts at y 1.12 while the head reaches 1.5, so it has to follow the head. The
        // band after it spans y 1.05 to 1.35 and x -0.9 to 0.9, which hides the crown's lower
        // edge.
        kit::inkPolygon(c, crown, vertical(Color::hex(0xffe066ff), palette::kGoldDark, 2.1f, 1.1f));
        kit::inkRoundedRect(c, {0, 1.2f}, {1.8f, 0.3f}, 0.1f, Paint::solid(palette::kGold));
        kit::inkCircle(c, {0, 1.22f}, 0.12f, Paint::solid(palette::kCyan), kInk * 0.6f);
        for (int side : {-1, 1}) kit::inkCircle(c, {0.55f * float(side), 1.22f}, 0.08f, Paint::solid(palette::kRed), kInk * 0.6f);
        shine(c, {-0.7f, 0.55f}, 0.32f, 0.14f, 0.35f);
    }
    for (int side : {-1, 1}) {
        const Vec2 eye{0.55f * float(side), 0.3f};
        if (!st.wants(eye)) continue;
        roundEye(c, eye, 0.3f, Color::hex(0xffc21aff), st);
        // The brow shares the eye's wants test, so the two appear or vanish together. Its offset
        // and tilt both take the sign of side, which keeps the pair symmetrical.
        brow(c, eye + Vec2{0.05f * float(side), 0.38f}, 0.8f, 22.0f * float(side), Color::hex(0x3a1020ff));
    }
    if (st.wants({0, -0.15f})) {
        inkEllipse(c, {0, -0.15f}, 0.38f, 0.24f, Paint::solid(deep), kInk * 0.8f);
        for (int side : {-1, 1}) c.circle({0.14f * float(side), -0.2f}, 0.06f, Paint::solid(palette::kInk));
    }
    if (st.wants({0, -0.8f})) {
        // The mouth opens mostly downwards, as its centre sinks while its height grows. At mouth 0
        // it spans y -0.575 to -1.025; at mouth 1 it spans -0.545 to -1.295. The wants test keeps
        // using the fixed point (0, -0.8), whatever the opening.
        const float h = 0.45f + 0.3f * st.mouth;
        kit::inkRoundedRect(c, {0, -0.8f - 0.12f * st.mouth}, {1.5f, h}, 0.22f, Paint::solid(Color::hex(0x4a0a1cff)));
        // This is the lower edge of the mouth, and jaw + h is the upper edge. Rooting the fangs on
        // these two values keeps each pair on its own lip as the mouth moves.
        const float jaw = -0.8f - 0.12f * st.mouth - h * 0.5f;
        fang(c, {-0.45f, jaw}, 0.22f, 0.42f);
        fang(c, {0.45f, jaw}, 0.22f, 0.42f);
        for (float x : {-0.15f, 0.15f}) fang(c, {x, jaw + h}, 0.16f, -0.16f);
    }
}

// ---- Frost Golem ----
void frostGolem(ShapeCanvas& c, const FaceState& st) {
    const Color ice = Color::hex(0x8fd8ffff), deep = Color::hex(0x3a6fc4ff), pale = Color::hex(0xe6f8ffff);
    if (st.base) {
        // The lower two corners of each spike lie inside the rock outline drawn afterwards, which
        // makes the spikes seem to grow out of it. Raising those corners above the rock's top edge
        // would show their flat bases.
        const Vec2 spikes[][3] = {{{-0.7f, 1.1f}, {-0.55f, 2.0f}, {-0.25f, 1.2f}},
                                  {{-0.25f, 1.25f}, {0.05f, 2.3f}, {0.35f, 1.25f}},
                                  {{0.3f, 1.15f}, {0.7f, 1.85f}, {0.8f, 1.0f}}};
        for (const auto& s : spikes) {
            kit::inkPolygon(c, std::vector<Vec2>(std::begin(s), std::end(s)), vertical(pale, palette::kCyan, 2.3f, 1.0f));
            // The glint joins the midpoints of the two slanted sides, so it crosses each spike
            // halfway up whatever its shape. For the first spike it runs from (-0.625, 1.55) to
            // (-0.4, 1.6).
            c.line(s[0] * 0.5f + s[1] * 0.5f, s[1] * 0.5f + s[2] * 0.5f, 0.05f, Paint::solid(Color{1, 1, 1, 0.7f}));
        }
        const std::vector<Vec2> rock{{-0.3f, 1.45f}, {0.6f, 1.35f}, {1.3f, 0.85f}, {1.55f, 0.0f}, {1.35f, -0.9f},
                                     {0.7f, -1.45f}, {-0.4f, -1.5f}, {-1.25f, -1.0f}, {-1.55f, -0.1f}, {-1.3f, 0.85f}};
        kit::inkPolygon(c, rock, vertical(ice, deep, 1.4f, -1.5f));
        // facets
        c.fillPolygon(std::to_array<Vec2>({{-0.3f, 1.45f}, {-1.3f, 0.85f}, {-0.9f, 0.6f}}), Paint::solid(Color{1, 1, 1, 0.35f}));
        // The facets reuse corners of the rock outline, here (1.55, 0) and (1.35, -0.9), so a
        // change to the rock's points has to be repeated in them.
        c.fillPolygon(std::to_array<Vec2>({{1.55f, 0.0f}, {1.35f, -0.9f}, {0.95f, -0.4f}}), Paint::solid(kit::alpha(deep, 0.6f)));
        c.stroke(std::to_array<Vec2>({{0.9f, 1.1f}, {0.75f, 0.75f}, {0.95f, 0.55f}}), false, 0.045f, palette::kInk);
        c.stroke(std::to_array<Vec2>({{-1.3f, -0.55f}, {-0.95f, -0.7f}, {-0.9f, -1.05f}}), false, 0.045f, palette::kInk);
    }
    for (int side : {-1, 1}) {
        const Vec2 eye{0.55f * float(side), 0.25f};
        if (!st.wants(eye)) continue;
        const float s = float(side);
        // Each x offset is scaled by s, so 0.4 points away from the nose on both sides: the upper
        // outer corner lands at x 0.95 on the right and -0.95 on the left. The dark socket goes
        // first because the glowing eye lies on top of it.
        kit::inkPolygon(c, std::to_array<Vec2>({{eye.x - 0.35f * s, eye.y + 0.25f}, {eye.x + 0.4f * s, eye.y + 0.1f},
                                             {eye.x + 0.3f * s, eye.y - 0.25f}, {eye.x - 0.3f * s, eye.y - 0.22f}}),
                        Paint::solid(Color::hex(0x14244aff)));
        glowEye(c, eye, 0.14f, Color::hex(0x9ff6ffff), st);
    }
    if (st.wants({0, -0.75f})) {
        // The corners at x -0.8 and 0.8 stay put while the lower lip drops. Its deepest points are
        // at y -0.95 with mouth 0 and -1.2 with mouth 1. The small gap of 0.1 keeps the closed
        // mouth visible as a jagged slit.
        const float open = 0.1f + 0.25f * st.mouth;
        const std::vector<Vec2> mouth{{-0.8f, -0.7f}, {-0.4f, -0.6f - open * 0.3f}, {0, -0.72f}, {0.4f, -0.6f - open * 0.3f},
                                      {0.8f, -0.7f}, {0.4f, -0.85f - open}, {0, -0.78f - open}, {-0.4f, -0.85f - open}};
        kit::inkPolygon(c, mouth, Paint::solid(Color::hex(0x14244aff)));
        c.fillPolygon(std::to_array<Vec2>({{-0.3f, -0.75f - open * 0.5f}, {0.3f, -0.75f - open * 0.5f}, {0, -0.7f}}),
                      Paint::solid(kit::alpha(palette::kCyan, 0.8f)));
    }
}

// ---- Shadow Shogun ----
void shadowShogun(ShapeCanvas& c, const FaceState& st) {
    const Color steel = Color::hex(0x34386aff), deep = Color::hex(0x1c1d3cff), lacquer = Color::hex(0xb3203aff);
    if (st.base) {
        // crest
        const std::vector<Vec2> crest{{0, 1.1f},  {0.6f, 1.35f}, {1.15f, 1.95f}, {1.35f, 2.45f}, {0.95f, 2.0f}, {0.4f, 1.62f},
                                      {0, 1.55f}, {-0.4f, 1.62f}, {-0.95f, 2.0f}, {-1.35f, 2.45f}, {-1.15f, 1.95f}, {-0.6f, 1.35f}};
        // The crest is drawn before the helmet, whose top at y 1.62 hides the middle of it,
        // leaving the two prongs rising from behind.
        kit::inkPolygon(c, crest, vertical(Color::hex(0xfff08aff), palette::kGoldDark, 2.4f, 1.1f));
        // neck guard plates
        for (int i = 2; i >= 0; --i) {
            const float y = -0.55f - 0.32f * float(i), w = 1.45f + 0.14f * float(i);
            // The loop runs from the widest plate inwards, so each smaller plate overlaps the one
            // before. Outer radii are 1.93, 1.79 and 1.65 with a thickness of 0.36, which leaves a
            // strip of 0.14 showing per step. Even i gives lacquer and odd i steel, so the colours
            // alternate.
            kit::inkArc(c, {0, 0.35f}, w + 0.2f, 0.36f, 195 + 4.0f * float(i), 345 - 4.0f * float(i),
                        Paint::solid(i % 2 ? steel : lacquer));
            (void)y;
        }
        kit::inkCircle(c, {0, 0.2f}, 1.42f, vertical(Color::hex(0x555aa0ff), deep, 1.6f, -1.0f));
        // brim and the shadowed face opening
        kit::inkRoundedRect(c, {0, -0.05f}, {2.2f, 1.3f}, 0.45f, Paint::solid(Color::hex(0x0c0a18ff)));
        // The brim spans y 0.47 to 0.77 and covers the top edge of the dark opening at 0.6. At 2.9
        // wide it also juts slightly past the helmet on both sides.
        kit::inkRoundedRect(c, {0, 0.62f}, {2.9f, 0.3f}, 0.14f, vertical(palette::kGold, palette::kGoldDark, 0.8f, 0.45f));
        kit::inkCircle(c, {0, 0.95f}, 0.2f, Paint::solid(palette::kRed), kInk * 0.7f);
        // mempo mask
        const std::vector<Vec2> mask{{-0.95f, -0.25f}, {-0.35f, -0.15f}, {0, -0.3f}, {0.35f, -0.15f}, {0.95f, -0.25f},
                                     {0.8f, -1.05f},  {0.3f, -1.35f},  {-0.3f, -1.35f}, {-0.8f, -1.05f}};
        // The mask covers the lower part of the opening. What stays dark between it and the brim
        // is the strip in which the eyes, at y 0.18, are drawn.
        kit::inkPolygon(c, mask, vertical(Color::hex(0xe0405aff), Color::hex(0x7a1028ff), -0.2f, -1.35f));
        shine(c, {-0.7f, 1.05f}, 0.32f, 0.12f, 0.3f);
    }
    for (int side : {-1, 1}) {
        const Vec2 eye{0.48f * float(side), 0.18f};
        if (!st.wants(eye)) continue;
        // This eye is built here from plain shapes, so hurt and blink are handled here too. Hurt
        // wins: above 0.5 the squint replaces the whole eye, glow included, and blink is ignored.
        if (st.hurt > 0.5f) {
            squint(c, eye, 0.4f, side < 0);
            continue;
        }
        // The floor keeps a closed eye as a thin line instead of flattening it to nothing: blink
        // 0.4 gives 0.6, while blink 1 gives 0.15.
        const float open = std::max(0.15f, 1 - st.blink), s = float(side);
        kit::glow(c, eye, 0.45f, Color{1, 0.2f, 0.2f, 0.5f});
        // From here to the end of this pass, points are relative to the eye. Placed pops the
        // transform when the pass ends, so the other eye starts from the face's own frame. The
        // glow is drawn before it and therefore keeps its full size during a blink.
        Placed at(c, Affine2::translation(eye) * Affine2::rotationDegrees(-14 * s) * Affine2::scale({1, open}));
        c.fillPolygon(std::to_array<Vec2>({{-0.28f, 0.02f}, {0.28f, 0.08f}, {0.2f, -0.08f}, {-0.22f, -0.06f}}),
                      Paint::solid(Color::hex(0xff5a4aff)));
        c.line({-0.15f, 0.0f}, {0.15f, 0.03f}, 0.04f, Paint::solid(palette::kWhite));
    }
    if (st.wants({0, -0.8f})) {
        // moustache and breathing slits
        kit::inkPolygon(c, std::to_array<Vec2>({{0, -0.45f}, {0.55f, -0.55f}, {0.85f, -0.4f}, {0.6f, -0.7f}, {0, -0.62f},
                                             {-0.6f, -0.7f}, {-0.85f, -0.4f}, {-0.55f, -0.55f}}),
                        Paint::solid(Color::hex(0xf4f0e6ff)), kInk * 0.7f);
        for (int i = 0; i < 3; ++i) {
            // The slits get shorter towards the chin, with half widths 0.35, 0.29 and 0.23 at y
            // -0.88, -1.03 and -1.18. A fully open mouth only shifts them down by 0.05, which
            // keeps them on the mask, whose lower edge is at -1.35.
            const float y = -0.88f - 0.15f * float(i) - 0.05f * st.mouth;
            c.line({-0.35f + 0.06f * float(i), y}, {0.35f - 0.06f * float(i), y}, 0.06f, Paint::solid(palette::kInk),
                   engine::LineCap::Round);
        }
    }
    (void)lacquer;
}

// ---- Lava Dragon ----
void lavaDragon(ShapeCanvas& c, const FaceState& st) {
    const Color scale = Color::hex(0x6a1f2aff), deep = Color::hex(0x2e0c18ff), lava = Color::hex(0xff7a1aff);
    if (st.base) {
        const std::vector<Vec2> horn{{0.55f, 1.05f}, {1.1f, 1.6f}, {1.75f, 2.05f}, {1.25f, 1.3f}, {0.95f, 0.85f}};
        kit::inkPolygon(c, horn, vertical(Color::hex(0x4a3a48ff), Color::hex(0x1a1020ff), 2.0f, 0.9f));
        kit::inkPolygon(c, flippedX(horn), vertical(Color::hex(0x4a3a48ff), Color::hex(0x1a1020ff), 2.0f, 0.9f));
        // Only the right half is listed, from top to bottom as mirrored expects. It starts and
        // ends on x = 0, so the two halves meet without a gap.
        const Vec2 right[] = {{0, 1.4f}, {0.75f, 1.25f}, {1.35f, 0.7f}, {1.55f, 0.05f}, {1.25f, -0.55f},
                              {0.85f, -1.0f}, {0.55f, -1.5f}, {0, -1.62f}};
        kit::inkPolygon(c, kit::mirrored(right), vertical(Color::hex(0x9a2e34ff), deep, 1.4f, -1.6f));
        // lava cracks between the scales
        for (int side : {-1, 1}) {
            // The sign s mirrors the cracks and cheek scales alike. The scales step inwards and
            // down, from (1.0, -0.45) to (0.6, -0.89). Their thickness equals their radius, so
            // each band closes into a solid lower half disc.
            const float s = float(side);
            c.stroke(std::to_array<Vec2>({{0.25f * s, 1.3f}, {0.35f * s, 0.95f}, {0.2f * s, 0.7f}}), false, 0.07f, lava);
            c.stroke(std::to_array<Vec2>({{1.4f * s, 0.35f}, {1.05f * s, 0.2f}, {1.15f * s, -0.2f}}), false, 0.07f, lava);
            // cheek scales
            for (int i = 0; i < 3; ++i)
                kit::inkArc(c, {(1.0f - 0.2f * float(i)) * s, -0.45f - 0.22f * float(i)}, 0.22f, 0.22f, 180, 360,
                            Paint::solid(kit::lighten(scale, 0.15f)), kInk * 0.6f);
        }
        // snout
        kit::inkRoundedRect(c, {0, -0.95f}, {1.2f, 0.85f}, 0.38f, vertical(Color::hex(0xb23a3aff), scale, -0.5f, -1.4f));
        shine(c, {-0.6f, 0.8f}, 0.3f, 0.12f, 0.25f);
    }
    for (int side : {-1, 1}) {
        const Vec2 eye{0.62f * float(side), 0.3f};
        if (!st.wants(eye)) continue;
        if (st.hurt > 0.5f) {
            squint(c, eye, 0.45f, side < 0);
            continue;
        }
        // As in shadowShogun, a floor keeps the shut eye visible. The almond is 0.29 tall, so a
        // full blink leaves about 0.035 before ink.
        const float open = std::max(0.12f, 1 - st.blink), s = float(side);
        kit::glow(c, eye, 0.5f, kit::alpha(lava, 0.5f));
        Placed at(c, Affine2::translation(eye) * Affine2::rotationDegrees(-20 * s) * Affine2::scale({1, open}));
        const std::vector<Vec2> almond{{-0.32f, 0}, {-0.1f, 0.16f}, {0.3f, 0.12f}, {0.36f, 0}, {0.1f, -0.13f}, {-0.2f, -0.1f}};
        kit::inkPolygon(c, almond, Paint::solid(Color::hex(0xffd23aff)), kInk);
        // The slit pupil is drawn under the same transform as the almond, so it tilts and flattens
        // with it.
        c.fillPolygon(std::to_array<Vec2>({{0, 0.13f}, {0.06f, 0}, {0, -0.12f}, {-0.06f, 0}}), Paint::solid(palette::kInk));
    }
    if (st.wants({0, -1.0f})) {
        for (int side : {-1, 1}) inkEllipse(c, {0.25f * float(side), -0.75f}, 0.1f, 0.06f, Paint::solid(deep), kInk * 0.4f);
        // The top edge works out at y -1.13 for every opening, because the centre drops by half of
        // what the height gains. Only the lower edge moves, from -1.31 at mouth 0 to -1.61 at
        // mouth 1. That is why the fangs can hang from a fixed -1.13.
        const float open = 0.08f + 0.3f * st.mouth;
        kit::inkRoundedRect(c, {0, -1.18f - open * 0.5f}, {0.95f, open + 0.1f}, 0.05f, Paint::solid(Color::hex(0xff5a1aff)), kInk * 0.8f);
        for (float x : {-0.35f, 0.35f}) fang(c, {x, -1.13f}, 0.14f, -0.25f);
    }
}

// A row's position is the index that bossDesign looks up, so reordering rows changes which face an
// index gives. The two colours repeat values written inside each drawing function and have to be
// changed in both places.
const FaceDesign kBoss[] = {
    {"Ogre King", Color::hex(0xf0443cff), Color::hex(0xa51c2eff), ogreKing},
    {"Frost Golem", Color::hex(0x8fd8ffff), Color::hex(0x3a6fc4ff), frostGolem},
    {"Shadow Shogun", Color::hex(0x34386aff), Color::hex(0x1c1d3cff), shadowShogun},
    {"Lava Dragon", Color::hex(0x9a2e34ff), Color::hex(0x2e0c18ff), lavaDragon},
};

}  // namespace

// The count comes from the table itself, so a new row is picked up here and in the wrapping below
// without another edit.
int bossDesignCount() { return int(std::size(kBoss)); }
// The index goes through wrapIndex with the table's size before the lookup. The reference points
// into the static table, so callers may keep it.
const FaceDesign& bossDesign(int index) {
    const int n = bossDesignCount();
    return kBoss[engine::wrapIndex(index, n)];
}

}  // namespace art::faces
