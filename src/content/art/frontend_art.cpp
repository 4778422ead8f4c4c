// The front end's art: the logo, the home backgrounds and character, and the UI looks of the
// home screen and its overlays.
#include "content/art/frontend_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "content/art/art_kit.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_canvas.h"

namespace art {

using engine::Affine2;
using engine::Color;
using engine::Paint;
using engine::Rect;
using engine::ShapeCanvas;
using engine::Vec2;
using kit::Placed;
using kit::Tinted;

namespace {

// At the logo's scale of 100 canvas units to one skeleton unit (a 9 x 6 frame in a 900 x 600 rect)
// this comes to 6, so skeleton drawings and looks get outlines of equal weight.
constexpr float kInkUi = 0.06f;  // skeleton units
constexpr float kInkLook = 6;    // canvas units
constexpr Color kNinjaSuit = Color::hex(0x2b3366ff);
constexpr Color kNinjaSuitDark = Color::hex(0x1d2247ff);
constexpr Color kSkin = Color::hex(0xf4c9a0ff);
constexpr Color kHeadband = Color::hex(0xff4a5cff);

// ---- the logo (skeleton units, a 9 x 6 frame) ----

constexpr Color kRingWood = Color::hex(0xc98a4bff);
constexpr Color kRingWoodDark = Color::hex(0x8a5530ff);

// Draws eight arcs on a 45 degree pitch, each 39 degrees long, which leaves 6 degree gaps: the
// first runs from 3 to 42, the next starts at 48. The dark groove inside each is 4 degrees shorter
// at both ends.
void drawLogoRing(ShapeCanvas& c, float scale, float spinDeg) {
    // The entrance starts from scale 0, which has nothing to show and would flatten the transform
    // to a point.
    if (scale <= 0) return;
    // Read from right to left: the ring spins about its own centre, grows there, and only then
    // moves up by 0.35. Another order would swing it around the origin.
    Placed at(c, Affine2::translation({0, 0.35f}) * Affine2::scale({scale, scale}) * Affine2::rotationDegrees(spinDeg));
    constexpr int kSegments = 8;
    for (int i = 0; i < kSegments; ++i) {
        const float start = float(i) * 45 + 3;
        const Color fill = i % 2 ? kRingWood : kit::lighten(kRingWood, 0.15f);
        kit::inkArc(c, {}, 2.2f, 0.55f, start, start + 39, Paint::solid(fill), kInkUi);
        kit::inkArc(c, {}, 1.8f, 0.1f, start + 4, start + 35, Paint::solid(kRingWoodDark), 0);
    }
}

// Every part derives its state from t alone, so any moment can be drawn without the ones before
// it. Later parts cover earlier ones: rays, ring, knife, word, flash. With still set, each part
// takes its finished value and t only sets the angle of the rays.
void drawLogo(ShapeCanvas& c, float t, bool still) {
    const float ringIn = still ? 1 : kit::easeOutBack(kit::progress(0, 0.5f, t));
    // Turns from -240 degrees to 0 over a full second, so the ring is still settling after its
    // growth ends at 0.5 s.
    const float spin = still ? 0 : (1 - kit::easeOutCubic(kit::progress(0, 1.0f, t))) * -240;
    const float raysIn = still ? 1 : kit::progress(0.8f, 1.4f, t);
    if (raysIn > 0) {
        kit::glow(c, {0, 0.35f}, 3.6f * raysIn, kit::alpha(palette::kGold, 0.35f));
        kit::rays(c, {0, 0.35f}, 4.2f * raysIn, 14, t * 20, kit::alpha(palette::kGold, 0.18f));
    }
    drawLogoRing(c, ringIn, spin);
    // The knife flies up and sticks in the ring's bottom.
    const float fly = still ? 1 : kit::easeInCubic(kit::progress(0.45f, 0.75f, t));
    // Before 0.45 s the flight progress is 0, which would leave the knife waiting in view at y =
    // -5, so it is not drawn until it moves.
    if (still || t > 0.45f) {
        // Travels from -5 to -2.7. The cubic ease makes it speed up: halfway through the flight,
        // at 0.6 s, fly is 0.125 and y is about -4.71.
        const float y = -5.0f + fly * (5.0f - 2.7f);
        // The impact wobble starts as the flight ends and fades linearly from 4 degrees to none:
        // at 0.85 s the swing is at most 2 degrees. The sine takes radians, so 120 gives about 19
        // swings a second.
        const float shake = (!still && t > 0.75f && t < 0.95f) ? std::sin(t * 120) * 4 * (1 - kit::progress(0.75f, 0.95f, t)) : 0;
        drawKnife(c, 0, {0, y}, 1.9f, shake);
    }
    const float word = still ? 1 : kit::easeOutBack(kit::progress(0.8f, 1.2f, t), 2.2f);
    if (word > 0) {
        kit::drawWord(c, "RINGBLADE", {0, 0.2f}, 1.5f * word, {palette::kWhite, palette::kGold, palette::kInk}, -4);
    }
    // This is 1 all the time before 0.8 s, so the t test on the next line is what keeps the white
    // sheet from covering the start of the animation. After that its opacity falls from 0.45 to 0
    // by 1.1 s.
    const float flash = still ? 0 : 1 - kit::progress(0.8f, 1.1f, t);
    if (!still && t > 0.8f && flash > 0) c.rect({0, 0.2f}, {9, 6}, Paint::solid(Color{1, 1, 1, 0.45f * flash}));
}

// ---- the home backgrounds (skeleton units over the whole 10.8 x 19.2 canvas) ----

struct HomeSkin {
    const char* name;
    // Passed to seasonBackgroundTexture to choose the sky picture.
    int season;
    // hillFar is painted first and hill over its lower part; particle tints the motes.
    Color hill, hillFar, particle;
    // Chooses between a gold orb with a gold glow and a pale one with a white glow.
    bool sun;
};
// This table feeds the name lookup, the skeleton's skins and the public name list, so a new row
// reaches all three. The first row is also the fallback for unknown names.
constexpr HomeSkin kHomeSkins[] = {
    {"home_spring", 0, Color::hex(0x3f9d5aff), Color::hex(0x2d6e58ff), Color::hex(0xffb3d1ff), false},
    {"home_summer", 1, Color::hex(0x2f8f4aff), Color::hex(0x246a52ff), Color::hex(0xfff59aff), true},
    {"home_autumn", 2, Color::hex(0xb8612eff), Color::hex(0x7d3f2eff), Color::hex(0xffa23aff), false},
    {"home_winter", 3, Color::hex(0xd9e6f5ff), Color::hex(0x8fa6c9ff), Color::hex(0xffffffff), false},
};

// An unknown or empty name gives the first skin, so callers get a valid reference into the
// constant table and need no check.
const HomeSkin& homeSkinNamed(std::string_view name) {
    for (const HomeSkin& skin : kHomeSkins)
        if (name == skin.name) return skin;
    return kHomeSkins[0];
}

// Around the view (a screen of another shape) the ridges, the sky picture and the motes reach
// the screen's edges: the ridge at the same spacing, the picture mirrored side by side and
// repeated along its height, the motes repeated every view's width and every loop's height.
void drawHills(ShapeCanvas& c, float baseY, float amplitude, float phase, Color fill) {
    // 24 steps span -5.6 to 5.6, which is 0.2 past the view's edges at 5.4 on both sides and keeps
    // the outline of the polygon's sides out of sight.
    constexpr float kStep = 11.2f / 24;
    const std::optional<engine::Rect> cover = c.screenCover();
    // Extra points are added in whole steps from the same start, so the ridge inside the view
    // keeps its shape on every screen. A cover starting at -6.5 gives -1.93, floored to -2, which
    // puts the first point at about -6.53. The min keeps the view covered if the screen is
    // narrower.
    const int first = cover ? std::min(0, int(std::floor((cover->x + 5.6f) / kStep))) : 0;
    const int last = cover ? std::max(24, int(std::ceil((cover->xMax() + 5.6f) / kStep))) : 24;
    // Stays 0.2 below whichever reaches lower, the view or the screen, so the bottom outline is
    // not seen.
    const float bottom = cover ? std::min(-9.8f, cover->y - 0.2f) : -9.8f;
    std::vector<Vec2> points;
    for (int i = first; i <= last; ++i) {
        const float x = -5.6f + float(i) * (11.2f / 24);
        // The second, faster wave breaks up the regular look of the first. Together they stay
        // within 1.4 times amplitude of baseY: for the near hills, -4.4 plus or minus 0.63.
        points.push_back({x, baseY + amplitude * std::sin(x * 0.7f + phase) + amplitude * 0.4f * std::sin(x * 1.9f + phase * 2)});
    }
    // The ridge runs left to right, so the lower right corner must come before the lower left one;
    // swapped, the outline would cross itself.
    points.push_back({cover ? points.back().x : 5.6f, bottom});
    points.push_back({cover ? points.front().x : -5.6f, bottom});
    kit::inkPolygon(c, points, Paint::solid(fill), kInkUi);
}

void drawHomeSky(ShapeCanvas& c, const engine::Texture& sky) {
    const std::optional<engine::Rect> cover = c.screenCover();
    if (!cover) {
        c.image(sky, {-5.4f, 9.6f}, {5.4f, 9.6f}, {5.4f, -9.6f}, {-5.4f, -9.6f}, {}, Color::white());
        return;
    }
    const float top = std::max(9.6f, cover->yMax()), bottom = std::min(-9.6f, cover->y);
    // One picture height is 19.2 units, and v runs past 0 and 1 by the extra height. A top of 12
    // gives v = -0.125 and a bottom of -12 gives 1.125. The repeat relies on the texture wrapping
    // vertically.
    const engine::UvRect tall{0, -(top - 9.6f) / 19.2f, 1, 1 + (-9.6f - bottom) / 19.2f};
    // Column 0 is the view itself, from -5.4 to 5.4. A screen from -8 to 8 gives columns -1 to 1.
    for (int column = int(std::floor((cover->x + 5.4f) / 10.8f)); column <= int(std::floor((cover->xMax() + 5.4f) / 10.8f)); ++column) {
        engine::UvRect uv = tall;
        // Flipping every second column makes neighbours meet at the same picture edge, so no seam
        // shows. The test is against 0 because -1 % 2 is -1 in C++, and comparing with 1 would
        // miss the odd columns on the left.
        if (column % 2 != 0) std::swap(uv.u0, uv.u1);
        const float x0 = -5.4f + 10.8f * float(column), x1 = x0 + 10.8f;
        c.image(sky, {x0, top}, {x1, top}, {x1, bottom}, {x0, bottom}, uv, Color::white());
    }
}

// The motes have no stored state: index and time give each position, so nothing needs updating
// between frames. Without a screen cover just the one tile at row 0, column 0 is drawn.
void drawHomeMotes(ShapeCanvas& c, const HomeSkin& skin, float t) {
    const std::optional<engine::Rect> cover = c.screenCover();
    const int firstColumn = cover ? int(std::floor((cover->x + 5.2f) / 10.4f)) : 0;
    const int lastColumn = cover ? int(std::floor((cover->xMax() + 5.2f) / 10.4f)) : 0;
    const int firstRow = cover ? int(std::floor((cover->y + 10.0f) / 20.0f)) : 0;
    const int lastRow = cover ? int(std::floor((cover->yMax() + 10.0f) / 20.0f)) : 0;
    for (int i = 0; i < 26; ++i) {
        // The wide stride keeps the four consecutive seeds a mote uses apart from those of the
        // other motes, and the fixed value gives it the same traits in each frame.
        const uint32_t seed = uint32_t(i) * 7919u + 17u;
        const float speed = kit::hashRange(seed, 0.25f, 0.6f);
        // Falls at 0.625 to 1.5 units a second and wraps over 20 units. Starting offset 5 and
        // speed 0.4 after 20 s give 25, which wraps to 5, so y = 5. The jump from -10 back to 10
        // happens outside the view, which ends at 9.6.
        const float y = 10.0f - std::fmod(kit::hashRange(seed + 1, 0, 20) + t * speed * 2.5f, 20.0f);
        // The index shifts the phase of the sway, so the motes do not swing in step.
        const float x = kit::hashRange(seed + 2, -5.2f, 5.2f) + 0.4f * std::sin(t * 0.8f + float(i));
        const float size = kit::hashRange(seed + 3, 0.06f, 0.14f);
        // Copies lie exactly one wrap height and one spawn width apart, so a mote leaving one tile
        // at the bottom continues in the tile below.
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column)
                c.circle({x + 10.4f * float(column), y + 20.0f * float(row)}, size, Paint::solid(kit::alpha(skin.particle, 0.75f)));
    }
}

// Paints from back to front; the motes come last and drift in front of the hills and the stone.
void drawHomeBackground(const engine::SkeletonPose& pose, const engine::SkeletonComponent&, engine::SkeletonDrawContext& ctx) {
    ShapeCanvas& c = ctx.canvas;
    const HomeSkin& skin = homeSkinNamed(pose.skinName);
    const kit::Playing p = kit::playing(pose);
    // Without a running animation the time is held at 0, so the scene is still complete, with its
    // motes at rest.
    const float t = p.playing ? p.seconds : 0;
    drawHomeSky(c, seasonBackgroundTexture(skin.season));
    const Vec2 orb{2.7f, 6.6f};
    kit::glow(c, orb, 2.6f, kit::alpha(skin.sun ? palette::kGold : palette::kWhite, 0.35f));
    kit::inkCircle(c, orb, 1.05f, Paint::solid(skin.sun ? Color::hex(0xffe27aff) : Color::hex(0xfff4d6ff)), kInkUi);
    drawHills(c, -2.2f, 0.6f, 0.4f, skin.hillFar);
    drawHills(c, -4.4f, 0.45f, 2.2f, skin.hill);
    // The stone the character stands on.
    kit::inkRoundedRect(c, {0, -5.3f}, {5.2f, 0.9f}, 0.4f, Paint::solid(Color::hex(0x6b6488ff)), kInkUi);
    // The stone's top is at -4.85 and this strip's at -4.91, so the shine stays inside the
    // outline. A corner of half the height rounds its ends fully.
    c.roundedRect({0, -5.05f}, {4.6f, 0.28f}, 0.14f, Paint::solid(Color{1, 1, 1, 0.18f}));
    // Drifting petals, leaves, fireflies or snow.
    drawHomeMotes(c, skin, t);
}

// ---- the home character (skeleton units in a 6.4 x 8.2 rect) ----

int skinIndex(std::string_view skin, std::string_view prefix) {
    // A skin of another family falls back to the first design.
    if (skin.substr(0, prefix.size()) != prefix) return 0;
    // Skin names count from 1 and designs from 0: with prefix "Dagger_", "Dagger_3" gives 2. Text
    // that is no number reads as 0 and the max lifts the resulting -1 to 0. The copy is needed
    // because atoi wants a terminated string, which a string_view does not promise.
    return std::max(0, std::atoi(std::string(skin.substr(prefix.size())).c_str()) - 1);
}

// One sine wave over 2 s, from -1 to 1, with its peak at 0.5 s. The idle animations last 2.0 s
// too, so the loop closes without a jump; change both together. A character at rest gets 0.
float idleBob(const engine::SkeletonPose& pose) {
    const kit::Playing p = kit::playing(pose);
    return p.playing ? std::sin(p.seconds / 2.0f * 2 * engine::kPi) : 0;
}

void drawNinja(const engine::SkeletonPose& pose, const engine::SkeletonComponent&, engine::SkeletonDrawContext& ctx) {
    ShapeCanvas& c = ctx.canvas;
    const float bob = idleBob(pose);
    const int knife = skinIndex(pose.skinName, "Dagger_");
    // Legs and feet.
    for (int side : {-1, 1}) {
        kit::inkRoundedRect(c, {0.42f * float(side), -2.75f}, {0.62f, 1.9f}, 0.28f, Paint::solid(kNinjaSuitDark), kInkUi);
        kit::inkRoundedRect(c, {0.5f * float(side), -3.72f}, {0.86f, 0.38f}, 0.18f, Paint::solid(palette::kInk), kInkUi);
    }
    // Affects all that is drawn from here to the end of the function. The legs come before it, so
    // the feet stay planted while the upper body rises and sinks by 0.06.
    Placed breathe(c, Affine2::translation({0, 0.06f * bob}));
    // The free arm hangs at the side.
    kit::inkLine(c, {-1.0f, -0.2f}, {-1.35f, -1.55f}, 0.42f, kNinjaSuit, kInkUi);
    kit::inkCircle(c, {-1.38f, -1.7f}, 0.27f, Paint::solid(kSkin), kInkUi);
    // Body with its belt.
    kit::inkRoundedRect(c, {0, -0.75f}, {2.1f, 2.5f}, 0.6f, Paint::linear(kit::lighten(kNinjaSuit, 0.12f), {0, 0.5f}, kNinjaSuit, {0, -2}), kInkUi);
    // Slightly wider than the body, 2.16 against 2.1, so the belt covers the body's side outlines.
    kit::inkRoundedRect(c, {0, -1.55f}, {2.16f, 0.34f}, 0.12f, Paint::solid(kHeadband), kInkUi);
    c.line({-0.6f, 0.45f}, {0.5f, -1.3f}, 0.1f, Paint::solid(kit::alpha(palette::kInk, 0.35f)));
    // Head: hood, eye band, eyes and the headband with its tails.
    const Vec2 head{0, 1.45f};
    // Built from bob, so it loops with the body. It peaks when bob is about 0.71 and eases back to
    // 0.81 at the top of the breath, which keeps the tails from moving stiffly with the head.
    const float wave = std::sin(bob * 2.2f);
    // The tails are drawn before the hood, whose circle hides their starting ends. The second one
    // starts lower, reaches further and droops more.
    for (int i = 0; i < 2; ++i) {
        const float y = head.y + 0.25f - 0.22f * float(i);
        kit::inkLine(c, {-0.85f, y}, {-2.0f - 0.2f * float(i), y + 0.25f * wave - 0.35f * float(i)}, 0.2f, kHeadband, kInkUi);
    }
    kit::inkCircle(c, head, 1.0f, Paint::solid(kNinjaSuit), kInkUi);
    kit::inkRoundedRect(c, head + Vec2{0.05f, 0.02f}, {1.7f, 0.62f}, 0.3f, Paint::solid(kSkin), kInkUi * 0.8f);
    for (int side : {-1, 1}) {
        // The extra 0.08 moves both eyes to the right, towards the raised dagger.
        const Vec2 eye = head + Vec2{0.38f * float(side) + 0.08f, 0.02f};
        c.circle(eye, 0.14f, Paint::solid(palette::kInk));
        c.circle(eye + Vec2{0.05f, 0.05f}, 0.045f, Paint::solid(palette::kWhite));
        c.line(eye + Vec2{-0.2f * float(side) * -1 - 0.12f, 0.26f}, eye + Vec2{0.16f, 0.2f + 0.06f * float(side)}, 0.07f,
               Paint::solid(palette::kInk), engine::LineCap::Round);
    }
    kit::inkRoundedRect(c, head + Vec2{0, 0.48f}, {1.9f, 0.3f}, 0.12f, Paint::solid(kHeadband), kInkUi);
    // The throwing arm holds the dagger up, ready.
    const Vec2 shoulder{0.85f, -0.05f}, hand{1.75f, 0.55f + 0.05f * bob};
    kit::inkLine(c, shoulder, hand, 0.44f, kNinjaSuit, kInkUi);
    // Placed relative to the hand so that it follows the arm. The hand is drawn after it and
    // covers part of it, which makes the grip.
    drawKnife(c, knife, hand + Vec2{0.22f, 0.85f}, 2.2f, -12);
    kit::inkCircle(c, hand, 0.3f, Paint::solid(kSkin), kInkUi);
}

// The sword is a skeleton of its own but uses the same bob and the same 0.06 lift, so it stays
// level with the ninja when both animations start together.
void drawNinjaSword(const engine::SkeletonPose& pose, const engine::SkeletonComponent&, engine::SkeletonDrawContext& ctx) {
    const float bob = idleBob(pose);
    const int sword = skinIndex(pose.skinName, "Sword_");
    drawLongsword(ctx.canvas, sword, {-0.35f, 0.1f + 0.06f * bob}, 5.4f, 38);
}

// ---- UI looks ----

using Look = std::function<void(ShapeCanvas&, const Rect&)>;

// The key has to change with every captured value that alters the picture, as "switch_on" and
// "switch_off" do, so that two different drawings do not share a name.
int lookId(const std::string& key, Look look) { return kit::registeredLookId(key, std::move(look)); }

/// A rounded box with a dark rim, drawn as two fills (no stroke seam on the software renderer).
void rimmedBox(ShapeCanvas& c, Vec2 centre, Vec2 size, float corner, const Paint& fill, float rim = kInkLook) {
    c.roundedRect(centre, size, corner, Paint::solid(palette::kInk));
    // The rim takes its width from inside the given size. Reducing the corner by the same amount
    // keeps the rim even around the bends: corner 28 with rim 6 leaves 22. The max covers corners
    // smaller than the rim.
    c.roundedRect(centre, size - Vec2{2 * rim, 2 * rim}, std::max(0.0f, corner - rim), fill);
}

/// Icons are drawn in a unit box (-1 … 1) fitted to the rect.
void inUnitBox(ShapeCanvas& c, const Rect& r, const std::function<void(ShapeCanvas&)>& draw) {
    // The shorter side decides, so icons keep their proportions: a 120 x 80 rect gives a scale of
    // 40, centred, with room left at the sides.
    const float s = std::min(r.width, r.height) * 0.5f;
    Placed at(c, Affine2::translation(r.center()) * Affine2::scale({s, s}));
    draw(c);
}

// In unit box units, so the outline grows with the icon: 2.8 canvas units in an 80 unit square.
constexpr float kIconInk = 0.07f;

// Each icon is layered from back to front, and the order within a case hides the joints. There is
// no default case, so a value without a case draws nothing.
void drawIcon(ShapeCanvas& c, FrontIcon icon) {
    const Paint white = Paint::solid(palette::kWhite);
    switch (icon) {
        case FrontIcon::Gift:
            kit::inkRoundedRect(c, {0, -0.28f}, {1.5f, 1.1f}, 0.12f, Paint::solid(kHeadband), kIconInk);
            kit::inkRoundedRect(c, {0, 0.38f}, {1.75f, 0.42f}, 0.1f, Paint::solid(kit::lighten(kHeadband, 0.15f)), kIconInk);
            // Drawn after box and lid so that one ribbon runs across both.
            c.rect({0, -0.1f}, {0.32f, 1.5f}, Paint::solid(palette::kGold));
            for (int side : {-1, 1})
                kit::inkCircle(c, {0.3f * float(side), 0.78f}, 0.26f, Paint::solid(palette::kGold), kIconInk);
            break;
        case FrontIcon::Gear: {
            // A star with eight points and little difference between its two radii reads as a
            // toothed wheel.
            std::vector<Vec2> teeth = kit::starPoints({}, 8, 0.72f, 0.98f, 0);
            kit::inkPolygon(c, teeth, white, kIconInk);
            kit::inkCircle(c, {}, 0.36f, Paint::solid(Color::hex(0x3aa0ffff)), kIconInk);
            break;
        }
        case FrontIcon::Star:
            kit::inkPolygon(c, kit::starPoints({0, 0.02f}, 5, 0.42f, 0.98f), Paint::solid(palette::kGold), kIconInk);
            break;
        case FrontIcon::Shop:
            kit::inkRoundedRect(c, {0, -0.2f}, {1.5f, 1.3f}, 0.2f, Paint::solid(palette::kWhite), kIconInk);
            kit::inkArc(c, {0, 0.45f}, 0.5f, 0.14f, 0, 180, Paint::solid(palette::kWhite), kIconInk);
            drawKnife(c, 0, {0, -0.2f}, 1.1f, -35);
            break;
        case FrontIcon::Video:
            kit::inkRoundedRect(c, {-0.18f, 0}, {1.3f, 1.0f}, 0.18f, white, kIconInk);
            kit::inkPolygon(c, std::to_array<Vec2>({{0.45f, 0}, {0.98f, 0.42f}, {0.98f, -0.42f}}), white, kIconInk);
            kit::inkPolygon(c, std::to_array<Vec2>({{-0.42f, 0.3f}, {-0.42f, -0.3f}, {0.12f, 0}}), Paint::solid(kHeadband), 0);
            break;
        case FrontIcon::Music:
            kit::inkLine(c, {0.3f, -0.55f}, {0.3f, 0.85f}, 0.16f, palette::kWhite, kIconInk);
            kit::inkLine(c, {0.3f, 0.85f}, {0.85f, 0.55f}, 0.16f, palette::kWhite, kIconInk);
            kit::inkCircle(c, {0.02f, -0.6f}, 0.36f, white, kIconInk);
            break;
        case FrontIcon::Sound:
            kit::inkPolygon(c, std::to_array<Vec2>({{-0.9f, 0.3f}, {-0.45f, 0.3f}, {0.1f, 0.75f}, {0.1f, -0.75f}, {-0.45f, -0.3f}, {-0.9f, -0.3f}}),
                            white, kIconInk);
            // Two sound waves with radii 0.5 and 0.82, each a quarter circle open to the right.
            for (int i = 0; i < 2; ++i)
                c.arc({0.1f, 0}, 0.5f + 0.32f * float(i), 0.12f, -45, 45, white);
            break;
        case FrontIcon::Vibration:
            kit::inkRoundedRect(c, {0, 0}, {0.8f, 1.5f}, 0.14f, white, kIconInk);
            c.roundedRect({0, 0.05f}, {0.56f, 1.05f}, 0.06f, Paint::solid(Color::hex(0x3aa0ffff)));
            for (int side : {-1, 1})
                for (int i = 0; i < 2; ++i)
                    c.line({float(side) * (0.62f + 0.2f * float(i)), 0.35f}, {float(side) * (0.62f + 0.2f * float(i)), -0.35f}, 0.09f,
                           white, engine::LineCap::Round);
            break;
        case FrontIcon::Home:
            kit::inkPolygon(c, std::to_array<Vec2>({{0, 0.95f}, {0.95f, 0.05f}, {0.62f, 0.05f}, {0.62f, -0.8f}, {-0.62f, -0.8f}, {-0.62f, 0.05f},
                                                 {-0.95f, 0.05f}}),
                            white, kIconInk);
            c.roundedRect({0, -0.45f}, {0.36f, 0.7f}, 0.08f, Paint::solid(palette::kInk));
            break;
        case FrontIcon::Trophy:
            kit::inkPolygon(c, std::to_array<Vec2>({{-0.7f, 0.85f}, {0.7f, 0.85f}, {0.5f, 0.0f}, {0.15f, -0.2f}, {-0.15f, -0.2f}, {-0.5f, 0.0f}}),
                            Paint::solid(palette::kGold), kIconInk);
            kit::inkRoundedRect(c, {0, -0.45f}, {0.3f, 0.5f}, 0.05f, Paint::solid(palette::kGoldDark), kIconInk);
            kit::inkRoundedRect(c, {0, -0.8f}, {0.9f, 0.26f}, 0.08f, Paint::solid(palette::kGoldDark), kIconInk);
            break;
        case FrontIcon::Share: {
            const std::array<Vec2, 3> nodes{Vec2{0.55f, 0.62f}, Vec2{-0.55f, 0}, Vec2{0.55f, -0.62f}};
            // The links come first so that the circles cover their ends.
            kit::inkLine(c, nodes[0], nodes[1], 0.14f, palette::kWhite, kIconInk);
            kit::inkLine(c, nodes[1], nodes[2], 0.14f, palette::kWhite, kIconInk);
            for (const Vec2 node : nodes) kit::inkCircle(c, node, 0.3f, white, kIconInk);
            break;
        }
        case FrontIcon::Cart:
            kit::inkLine(c, {-0.95f, 0.72f}, {-0.7f, 0.45f}, 0.14f, palette::kWhite, kIconInk);
            kit::inkPolygon(c, std::to_array<Vec2>({{-0.78f, 0.5f}, {0.92f, 0.5f}, {0.62f, -0.3f}, {-0.55f, -0.3f}}), white, kIconInk);
            for (int i = 0; i < 2; ++i) c.line({-0.25f + 0.45f * float(i), 0.38f}, {-0.2f + 0.4f * float(i), -0.18f}, 0.08f, Paint::solid(palette::kInk), engine::LineCap::Round);
            for (const float x : {-0.38f, 0.45f}) kit::inkCircle(c, {x, -0.65f}, 0.2f, Paint::solid(palette::kGold), kIconInk);
            break;
        case FrontIcon::Spinner:
            // The missing quarter makes a rotation visible. The look itself is still, since no
            // time enters the drawing.
            kit::inkArc(c, {}, 0.9f, 0.3f, 0, 270, white, kIconInk);
            break;
        case FrontIcon::PointingHand: {
            const Paint skin = Paint::solid(kSkin);
            kit::inkRoundedRect(c, {-0.14f, 0.32f}, {0.38f, 1.2f}, 0.19f, skin, kIconInk);
            kit::inkRoundedRect(c, {0.1f, -0.38f}, {1.0f, 0.9f}, 0.3f, skin, kIconInk);
            // The folded fingers step 0.2 to the right and 0.04 down, over the palm's upper edge.
            for (int i = 0; i < 3; ++i) kit::inkCircle(c, {0.16f + 0.2f * float(i), -0.02f - 0.04f * float(i)}, 0.16f, skin, kIconInk);
            kit::inkRoundedRect(c, {-0.5f, -0.3f}, {0.34f, 0.62f}, 0.17f, skin, kIconInk);
            // The cuff overlaps the palm's lower edge at -0.83 and hides it.
            kit::inkRoundedRect(c, {0.1f, -0.9f}, {0.9f, 0.26f}, 0.08f, Paint::solid(kHeadband), kIconInk);
            break;
        }
    }
}

}  // namespace

// ---- the logo ----

EffectArt attachLogoArt(engine::GameObject& o) {
    return kit::uiEffect(
        o, "Logo", "animation", kLogoSeconds,
        [](const engine::SkeletonPose& pose, const engine::SkeletonComponent&, engine::SkeletonDrawContext& ctx) {
            const kit::Playing p = kit::playing(pose);
            // The home drawings fall back to a resting picture, but here nothing is drawn unless
            // this animation is playing.
            if (p.is("animation")) drawLogo(ctx.canvas, p.seconds, false);
        },
        {900, 600});
}

int logoLookId() {
    return lookId("logo", [](ShapeCanvas& c, const Rect& r) {
        // Fits the whole 9 x 6 frame: a 900 x 300 rect gives the smaller of 100 and 50, so the
        // logo is centred at half size and not cut off.
        const float s = std::min(r.width / 9, r.height / 6);
        Placed at(c, Affine2::translation(r.center()) * Affine2::scale({s, s}));
        drawLogo(c, float(kLogoSeconds), true);
    });
}

// ---- home ----

std::vector<std::string> homeBackgroundSkinNames() {
    std::vector<std::string> names;
    for (const HomeSkin& skin : kHomeSkins) names.emplace_back(skin.name);
    return names;
}

// The skeleton data and the drawer are built on the first call and shared by all later ones; only
// the component is made per object. It is returned so that the caller can go on to set it up, for
// instance with a skin.
engine::SkeletonGraphic& attachHomeBackgroundArt(engine::GameObject& o) {
    static const auto data = [] {
        engine::SkeletonDataBuilder b("HomeBackground");
        // Registers the same names that homeSkinNamed looks up when drawing.
        for (const HomeSkin& skin : kHomeSkins) b.skin(skin.name);
        b.animation(kHomeBackgroundAnimation, 20.0);
        return b.build();
    }();
    static const auto drawer = kit::makeDrawer(drawHomeBackground);
    auto& skeleton = kit::addUiSkeleton(o, data, drawer, {engine::kCanvasWidth, engine::kCanvasHeight});
    skeleton.startingAnimation = kHomeBackgroundAnimation;
    skeleton.startingLoop = true;
    return skeleton;
}

engine::SkeletonGraphic& attachNinjaDaggerArt(engine::GameObject& o) {
    static const auto data = [] {
        engine::SkeletonDataBuilder b("NinjaDagger");
        // drawNinja reads the design number out of these names, so they need the form "Dagger_"
        // plus a number counted from 1; others show the first knife.
        for (const std::string& skin : knifeSkinNames()) b.skin(skin);
        b.animation(kNinjaIdleAnimation, 2.0);
        return b.build();
    }();
    static const auto drawer = kit::makeDrawer(drawNinja);
    auto& skeleton = kit::addUiSkeleton(o, data, drawer, kNinjaRectSize);
    skeleton.startingAnimation = kNinjaIdleAnimation;
    skeleton.startingLoop = true;
    return skeleton;
}

engine::SkeletonGraphic& attachNinjaSwordArt(engine::GameObject& o) {
    static const auto data = [] {
        engine::SkeletonDataBuilder b("NinjaSword");
        for (const std::string& skin : longswordSkinNames()) b.skin(skin);
        // Must equal the ninja's idle length and the period in idleBob, or the sword would drift
        // out of step with the body.
        b.animation(kNinjaIdleAnimation, 2.0);
        return b.build();
    }();
    static const auto drawer = kit::makeDrawer(drawNinjaSword);
    // The same rect size as the ninja's gives both drawings one scale, so equal coordinates match
    // when the rects coincide.
    auto& skeleton = kit::addUiSkeleton(o, data, drawer, kNinjaRectSize);
    skeleton.startingAnimation = kNinjaIdleAnimation;
    skeleton.startingLoop = true;
    return skeleton;
}

// ---- looks ----

int frontIconLookId(FrontIcon icon) {
    // The enum's number makes the key, so each icon gets its own look. The icon is captured by
    // value because the look is kept and called after this function returns.
    return lookId("icon" + std::to_string(int(icon)), [icon](ShapeCanvas& c, const Rect& r) { inUnitBox(c, r, [icon](ShapeCanvas& u) { drawIcon(u, icon); }); });
}

int switchLookId(bool on) {
    return lookId(on ? "switch_on" : "switch_off", [on](ShapeCanvas& c, const Rect& r) {
        const Vec2 size = r.size() - Vec2{kInkLook, kInkLook};
        const Color track = on ? Color::hex(0x3ed67aff) : Color::hex(0x5a5478ff);
        rimmedBox(c, r.center(), size, size.y * 0.5f, Paint::solid(track));
        // The knob keeps 8 units from the track's edge on all sides. A 120 x 60 rect gives a 114 x
        // 54 track, radius 19 and a knob 30 from the centre, so its far side is at 49 of 57.
        const float radius = size.y * 0.5f - 8;
        const Vec2 knob = r.center() + Vec2{(on ? 1 : -1) * (size.x * 0.5f - radius - 8), 0};
        kit::inkCircle(c, knob, radius, Paint::solid(palette::kWhite), kInkLook);
    });
}

int checkBoxLookId() {
    return lookId("check_box", [](ShapeCanvas& c, const Rect& r) {
        // The shorter side decides, so the box stays square in any rect.
        const float s = std::min(r.width, r.height) - kInkLook;
        rimmedBox(c, r.center(), {s, s}, s * 0.2f, Paint::solid(palette::kWhite));
    });
}

int checkMarkLookId() {
    return lookId("check_mark", [](ShapeCanvas& c, const Rect& r) {
        inUnitBox(c, r, [](ShapeCanvas& u) {
            // The two strokes share the point (-0.15, -0.4), and the longer one is drawn second,
            // over the joint.
            kit::inkLine(u, {-0.55f, 0.05f}, {-0.15f, -0.4f}, 0.24f, Color::hex(0x3ed67aff), kIconInk);
            kit::inkLine(u, {-0.15f, -0.4f}, {0.6f, 0.55f}, 0.24f, Color::hex(0x3ed67aff), kIconInk);
        });
    });
}

int loadingBarBackLookId() {
    return lookId("loading_back", [](ShapeCanvas& c, const Rect& r) {
        const Vec2 size = r.size() - Vec2{kInkLook, kInkLook};
        rimmedBox(c, r.center(), size, size.y * 0.5f, Paint::solid(Color::hex(0x1c1538ff)));
    });
}

int loadingBarFillLookId() {
    return lookId("loading_fill", [](ShapeCanvas& c, const Rect& r) {
        // Matches the inside of the bar's back in the same rect: 3 units of margin plus a 6 unit
        // rim make 9 on each side. In a 300 x 48 rect both measure 282 x 30.
        const Vec2 size = r.size() - Vec2{kInkLook * 3, kInkLook * 3};
        const Vec2 centre = r.center();
        c.roundedRect(centre, size, size.y * 0.5f,
                      Paint::linear(Color::hex(0xfff2a0ff), centre + Vec2{0, size.y * 0.5f}, palette::kGold, centre - Vec2{0, size.y * 0.5f}));
        // The shine is as long as the straight part between the round ends, 252 in that example,
        // so it does not run out over the curves.
        c.roundedRect(centre + Vec2{0, size.y * 0.18f}, {size.x - size.y, size.y * 0.25f}, size.y * 0.12f, Paint::solid(Color{1, 1, 1, 0.35f}));
    });
}

int cardLookId() {
    return lookId("card", [](ShapeCanvas& c, const Rect& r) {
        const Vec2 size = r.size() - Vec2{kInkLook, kInkLook};
        // The corner follows the height up to a limit: a card 100 high inside its margin gets 20,
        // one 200 high gets 28 instead of 40.
        rimmedBox(c, r.center(), size, std::min(28.0f, size.y * 0.2f), Paint::solid(Color::hex(0x3b2f70ff)));
    });
}

}  // namespace art
