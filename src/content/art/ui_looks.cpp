// HUD and UI looks: procedural image draws registered with the renderer, each filling the
// image's rect (canvas units, pivot at the origin, y up) and tinted by the image's colour.
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "content/art/art_kit.h"
#include "content/art/knives_internal.h"
#include "content/art/longswords_internal.h"
#include "platform/render/render_system.h"

namespace art {

using engine::Color;
using engine::Paint;
using engine::Rect;
using engine::ShapeCanvas;
using engine::Vec2;
using kit::Placed;

namespace {

// Registers the HUD's pictures as draw functions and returns their ids. Each look function builds
// a key from the values its lambda captures, such as a role or an index, and passes both through
// lookId. The drawing runs with the rect of the image being shown and takes its sizes mainly from
// that rect, with ink and caps in canvas units, so one look serves images of many sizes.
// drawKnifeIcon and drawLongswordIcon are shared with the shop, which draws them into textures.
constexpr float kInk = 6;  // canvas units

using Look = std::function<void(ShapeCanvas&, const Rect&)>;

int lookId(const std::string& key, Look look) { return kit::registeredLookId(key, std::move(look)); }

Vec2 centreOf(const Rect& r) { return r.center(); }
Vec2 sizeOf(const Rect& r) { return r.size(); }

// A chunky button: a darker lip under it, a gradient face, a gloss across the top.
void drawButton(ShapeCanvas& c, const Rect& r, Color base) {
    const Vec2 size = sizeOf(r), centre = centreOf(r);
    // 12% of the height up to 14: a button 100 high gets 12, one 200 high gets 14.
    const float lip = std::min(14.0f, size.y * 0.12f);
    const float corner = std::min(size.y * 0.5f, 46.0f);
    const Vec2 face{size.x - kInk, size.y - lip - kInk};
    // Raising the face by half the lip puts its top level with the base's top, so the whole lip
    // shows at the bottom.
    const Vec2 faceCentre = centre + Vec2{0, lip * 0.5f};
    kit::inkRoundedRect(c, centre, size - Vec2{kInk, kInk}, corner, Paint::solid(kit::darken(base, 0.35f)), kInk);
    c.roundedRect(faceCentre, face, corner, Paint::linear(kit::lighten(base, 0.25f), faceCentre + Vec2{0, face.y * 0.5f},
                                                          base, faceCentre - Vec2{0, face.y * 0.5f}));
    c.roundedRect(faceCentre + Vec2{0, face.y * 0.22f}, {face.x - corner * 0.8f, face.y * 0.34f}, corner * 0.4f,
                  Paint::solid(Color{1, 1, 1, 0.22f}));
}

Color roleColor(ButtonRole role) {
    // No default case, so a compiler can warn when a new role has no colour. The white after the
    // switch serves values outside the enum.
    switch (role) {
        case ButtonRole::Primary: return Color::hex(0x3ed67aff);
        case ButtonRole::Secondary: return Color::hex(0x3aa0ffff);
        case ButtonRole::Reward: return Color::hex(0xffb62aff);
        case ButtonRole::Danger: return Color::hex(0xff4a5cff);
        case ButtonRole::Neutral: return Color::hex(0x7a6aa8ff);
    }
    return palette::kWhite;
}

void drawPanel(ShapeCanvas& c, const Rect& r) {
    const Vec2 size = sizeOf(r), centre = centreOf(r);
    const float corner = std::min(48.0f, std::min(size.x, size.y) * 0.2f);
    kit::inkRoundedRect(c, centre, size - Vec2{kInk, kInk}, corner, Paint::solid(Color::hex(0x4a3a8aff)), kInk);
    // Narrower than the base by 12, shorter by 20 and lowered by 4, so the lighter rim is 6 at the
    // sides and bottom and 14 at the top.
    c.roundedRect(centre - Vec2{0, 4}, size - Vec2{kInk * 3, kInk * 3 + 8}, corner * 0.85f,
                  Paint::linear(Color::hex(0x2e2458ff), centre + Vec2{0, size.y * 0.5f}, Color::hex(0x1c1538ff),
                                centre - Vec2{0, size.y * 0.5f}));
}

// The parts scale with size and reach from 0.44 of it above centre to 0.34 below. The sockets and
// nose come last because they are dark shapes laid over the bone.
void drawSkull(ShapeCanvas& c, Vec2 centre, float size, Color bone) {
    c.circle(centre + Vec2{0, size * 0.08f}, size * 0.36f, Paint::solid(bone));
    c.roundedRect(centre + Vec2{0, -size * 0.22f}, {size * 0.4f, size * 0.24f}, size * 0.06f, Paint::solid(bone));
    for (int side : {-1, 1}) c.circle(centre + Vec2{size * 0.14f * float(side), size * 0.06f}, size * 0.1f, Paint::solid(palette::kInk));
    c.fillPolygon(std::to_array<Vec2>({centre + Vec2{0, -size * 0.04f}, centre + Vec2{size * 0.05f, -size * 0.13f},
                                    centre + Vec2{-size * 0.05f, -size * 0.13f}}),
                  Paint::solid(palette::kInk));
}

void drawStageIcon(ShapeCanvas& c, const Rect& r, StageIcon icon) {
    const Vec2 centre = centreOf(r);
    // Leaves room for the ink, so the short side must exceed 12.
    const float radius = std::min(sizeOf(r).x, sizeOf(r).y) * 0.5f - kInk;
    const bool boss = icon == StageIcon::Boss || icon == StageIcon::BossReached;
    // The glow goes first so the disc covers its middle and only a halo shows.
    if (icon == StageIcon::Current) kit::glow(c, centre, radius * 1.35f, Color{1, 0.85f, 0.3f, 0.8f});
    Color fill = Color::hex(0x3a2e5eff);
    if (icon == StageIcon::Reached || icon == StageIcon::Current) fill = palette::kGold;
    if (boss) fill = icon == StageIcon::BossReached ? palette::kRed : Color::hex(0x6a2a3aff);
    // Ordinary stages are smaller: a 100 square gives radius 44, so a boss disc of 44 and others
    // of about 34.
    kit::inkCircle(c, centre, radius * (boss ? 1.0f : 0.78f), Paint::solid(fill), kInk);
    if (boss) drawSkull(c, centre, radius * 1.4f, icon == StageIcon::BossReached ? palette::kWhite : Color::hex(0xc8a8b0ff));
    else if (icon != StageIcon::NotReached) c.circle(centre + Vec2{-radius * 0.2f, radius * 0.2f}, radius * 0.22f, Paint::solid(Color{1, 1, 1, 0.6f}));
}

// The knife counter's icon: a simple knife silhouette, bright for a knife to come.
void drawCounterKnife(ShapeCanvas& c, const Rect& r, bool thrown) {
    const Vec2 centre = centreOf(r), size = sizeOf(r);
    // The width times 3 limits the height in a narrow rect: 20 by 90 gives a knife 57 high and
    // about 16 wide, not one 85.5 high.
    const float h = std::min(size.y, size.x * 3.0f) * 0.95f, w = h * 0.28f;
    const Color fill = thrown ? Color{0.15f, 0.1f, 0.25f, 0.55f} : palette::kWhite;
    const float ink = thrown ? 0 : std::max(2.0f, h * 0.06f);
    const Vec2 tip = centre + Vec2{0, h * 0.5f}, guardY = centre + Vec2{0, -h * 0.05f};
    // guardY is a point, not a height. The blade runs from 0.5h down to -0.05h and is widest at
    // 0.07h.
    kit::inkPolygon(c, std::to_array<Vec2>({tip, {guardY.x + w * 0.5f, guardY.y + h * 0.12f}, {guardY.x + w * 0.32f, guardY.y},
                                        {guardY.x - w * 0.32f, guardY.y}, {guardY.x - w * 0.5f, guardY.y + h * 0.12f}}),
                    Paint::solid(fill), ink);
    // The handle runs from -0.07h to -0.49h, clear of the blade, so the translucent parts of a
    // thrown knife don't overlap and darken.
    kit::inkRoundedRect(c, centre + Vec2{0, -h * 0.28f}, {w * 0.42f, h * 0.42f}, w * 0.15f,
                        Paint::solid(thrown ? fill : Color::hex(0x8a4a24ff)), ink);
}

}  // namespace

int buttonLookId(ButtonRole role) {
    return lookId("button" + std::to_string(int(role)), [role](ShapeCanvas& c, const Rect& r) { drawButton(c, r, roleColor(role)); });
}

int panelLookId() { return lookId("panel", drawPanel); }

int hpBarBackLookId() {
    return lookId("hp_back", [](ShapeCanvas& c, const Rect& r) {
        c.roundedRect(centreOf(r), sizeOf(r), sizeOf(r).y * 0.3f, Paint::solid(palette::kInk));
    });
}

int hpBarPortionLookId() {
    return lookId("hp_portion", [](ShapeCanvas& c, const Rect& r) {
        const Vec2 size = sizeOf(r) - Vec2{6, 6};
        c.roundedRect(centreOf(r), size, std::min(size.x, size.y) * 0.3f, Paint::solid(Color::hex(0x3a2a5aff)));
        c.roundedRect(centreOf(r), size - Vec2{6, 6}, std::min(size.x, size.y) * 0.25f, Paint::solid(Color::hex(0x1e1434ff)));
    });
}

int hpBarInnerLookId() {
    return lookId("hp_inner", [](ShapeCanvas& c, const Rect& r) {
        // Takes off the same 12 as the dark well of the hp_portion look, so over an equal rect it
        // fills that well exactly. The rect must exceed 12 both ways.
        const Vec2 size = sizeOf(r) - Vec2{12, 12}, centre = centreOf(r);
        c.roundedRect(centre, size, std::min(size.x, size.y) * 0.25f,
                      Paint::linear(Color::hex(0xff8a9aff), centre + Vec2{0, size.y * 0.5f}, Color::hex(0xe0203cff), centre - Vec2{0, size.y * 0.5f}));
        c.roundedRect(centre + Vec2{0, size.y * 0.22f}, {size.x * 0.7f, size.y * 0.22f}, size.y * 0.1f, Paint::solid(Color{1, 1, 1, 0.45f}));
    });
}

int hpBarCapLookId() {
    return lookId("hp_cap", [](ShapeCanvas& c, const Rect& r) {
        const Vec2 centre = centreOf(r), size = sizeOf(r);
        c.roundedRect(centre, size, std::min(size.x, size.y) * 0.35f, Paint::solid(palette::kInk));
        const float s = std::min(size.x, size.y) * 0.32f;
        // a small heart
        c.circle(centre + Vec2{-s * 0.5f, s * 0.25f}, s * 0.55f, Paint::solid(palette::kRed));
        c.circle(centre + Vec2{s * 0.5f, s * 0.25f}, s * 0.55f, Paint::solid(palette::kRed));
        // The upper corners at 1.02s lie just inside the circles, which reach about 1.03s at that
        // height, so the outline runs on without a notch.
        c.fillPolygon(std::to_array<Vec2>({centre + Vec2{-s * 1.02f, s * 0.1f}, centre + Vec2{s * 1.02f, s * 0.1f}, centre + Vec2{0, -s * 1.05f}}),
                      Paint::solid(palette::kRed));
    });
}

int stageIconLookId(StageIcon icon) {
    return lookId("stage" + std::to_string(int(icon)), [icon](ShapeCanvas& c, const Rect& r) { drawStageIcon(c, r, icon); });
}

int knifeCounterIconLookId(bool thrown) {
    return lookId(thrown ? "counter_thrown" : "counter_ready", [thrown](ShapeCanvas& c, const Rect& r) { drawCounterKnife(c, r, thrown); });
}

int coinIconLookId() {
    return lookId("coin", [](ShapeCanvas& c, const Rect& r) {
        const float radius = std::min(sizeOf(r).x, sizeOf(r).y) * 0.5f - kInk;
        kit::coin(c, centreOf(r), radius, 1, kInk);
    });
}

void drawKnifeIcon(ShapeCanvas& c, const Rect& r, int knifeIndex, Color tint) {
    // The tint holds until t goes out of scope, so it covers the whole knife and nothing after it.
    kit::Tinted t(c, tint);
    // Longer than the short side because the knife is tilted: at 40 degrees, 1.2 sides span about
    // 0.92 up and 0.77 across.
    const float h = std::min(sizeOf(r).x, sizeOf(r).y) * 1.2f;
    drawKnife(c, knifeIndex, centreOf(r), h, -40);
}

void drawLongswordIcon(ShapeCanvas& c, const Rect& r, int longswordIndex, Color tint) {
    kit::Tinted t(c, tint);
    // 1.3 sides at 42 degrees span about 0.97 up and 0.87 across, so the sword's length still fits
    // the square.
    const float h = std::min(sizeOf(r).x, sizeOf(r).y) * 1.3f;
    drawLongsword(c, longswordIndex, centreOf(r), h, -42);
}

int knifeIconLookId(int knifeIndex) {
    return lookId("knife" + std::to_string(knifeIndex),
                  [knifeIndex](ShapeCanvas& c, const Rect& r) { drawKnifeIcon(c, r, knifeIndex, Color::white()); });
}

// The prefix separates ordinary and boss faces with the same index: face2 and boss_face2.
int faceIconLookId(int faceIndex, bool boss) {
    return lookId(std::string(boss ? "boss_face" : "face") + std::to_string(faceIndex), [faceIndex, boss](ShapeCanvas& c, const Rect& r) {
        drawFaceIcon(c, centreOf(r), std::min(sizeOf(r).x, sizeOf(r).y), faceIndex, boss);
    });
}

int longswordIconLookId(int longswordIndex) {
    return lookId("sword" + std::to_string(longswordIndex),
                  [longswordIndex](ShapeCanvas& c, const Rect& r) { drawLongswordIcon(c, r, longswordIndex, Color::white()); });
}

}  // namespace art
