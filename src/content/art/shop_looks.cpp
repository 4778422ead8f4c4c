// The weapon shop's looks: grid cells, the selection frame, the padlock, page dots, tabs, the
// large previews and the glow behind a drawn weapon. Each fills the image's rect (canvas units)
// and is tinted by the image's colour.
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "content/art/art.h"
#include "content/art/art_kit.h"
#include "platform/render/render_system.h"

namespace art {

using engine::Color;
using engine::Paint;
using engine::Rect;
using engine::ShapeCanvas;
using engine::Vec2;

namespace {

constexpr float kInk = 6;  // canvas units

using Look = std::function<void(ShapeCanvas&, const Rect&)>;

// The key stands for the drawing, so each different drawing needs its own: hence the separate tab
// keys and the weapon index within the icon keys.
int shopLookId(const std::string& key, Look look) { return kit::registeredLookId(key, std::move(look)); }

// Measuring by the shorter side keeps discs and corners inside a rect that isn't square.
float shortSide(const Rect& r) { return std::min(r.width, r.height); }

// A detailed look drawn once into a texture and shown as an image from then on: the shop shows
// dozens of icons at once, which tessellated every frame would cost several times a game frame.
// The look is drawn into a bakeSize rect; the image shows it fitted into its own rect, centred.
int bakedLookId(const std::string& key, Vec2 bakeSize, Look draw) {
    // Held by pointer because std::function copies its captures: every copy of the look then
    // shares one texture, and a bake made through one serves them all.
    const auto texture = std::make_shared<engine::Texture>();
    return shopLookId(key, [texture, bakeSize, draw = std::move(draw)](ShapeCanvas& c, const Rect& r) {
        // The bake waits for the first draw, so asking for an id costs no drawing. It runs again
        // whenever the texture is not valid.
        if (!texture->valid())
            *texture = kit::bakeCentred(int(bakeSize.x), int(bakeSize.y), bakeSize, [bakeSize, draw](ShapeCanvas& canvas) {
                // The rect is centred on the origin to match the centred bake, so draw functions
                // must place things by the rect's centre and not assume a corner at zero.
                draw(canvas, Rect{-bakeSize.x * 0.5f, -bakeSize.y * 0.5f, bakeSize.x, bakeSize.y});
            });
        // The smaller ratio keeps the proportions and fits both ways. A 224 x 320 bake in a 448 x
        // 320 rect gets min(2, 1) = 1 and leaves 112 units free on the left and right.
        const float scale = std::min(r.width / bakeSize.x, r.height / bakeSize.y);
        const Vec2 half = bakeSize * (0.5f * scale), centre = r.center();
        // The corners go top left, top right, bottom right, bottom left, with y pointing up.
        c.image(*texture, centre + Vec2{-half.x, half.y}, centre + half, centre + Vec2{half.x, -half.y}, centre - half, {},
                Color::white());
    });
}

constexpr Vec2 kIconBake{256, 256};

void drawCell(ShapeCanvas& c, const Rect& r) {
    const Vec2 size = r.size() - Vec2{10, 10}, centre = r.center();
    const float corner = shortSide(r) * 0.18f;
    kit::inkRoundedRect(c, centre, size, corner, Paint::solid(Color::hex(0x3b2f6eff)), kInk * 0.7f);
    // The inner panel is 14 narrower and 18 lower than the cell and sits 3 units down, so the
    // lighter body shows 7 at the sides, 12 at the top and 6 at the bottom, like a raised rim.
    c.roundedRect(centre - Vec2{0, 3}, size - Vec2{14, 18}, corner * 0.8f,
                  Paint::linear(Color::hex(0x2a2152ff), centre + Vec2{0, size.y * 0.5f}, Color::hex(0x18122eff),
                                centre - Vec2{0, size.y * 0.5f}));
}

void drawSelection(ShapeCanvas& c, const Rect& r) {
    const Vec2 size = r.size() - Vec2{4, 4}, centre = r.center();
    const float corner = shortSide(r) * 0.18f;
    std::vector<Vec2> outline;
    ShapeCanvas::roundedRectPath(outline, centre, size, corner, 1);
    c.stroke(outline, true, 10, palette::kGold);
    ShapeCanvas::roundedRectPath(outline, centre, size - Vec2{16, 16}, corner * 0.8f, 1);
    c.stroke(outline, true, 3, Color{1, 0.95f, 0.7f, 0.8f});
}

/// The equipped weapon's mark: a green disc with a white tick, filling its own rect.
void drawEquippedBadge(ShapeCanvas& c, const Rect& r) {
    const float badge = shortSide(r) * 0.5f - 3;
    const Vec2 at = r.center();
    kit::inkCircle(c, at, badge, Paint::solid(Color::hex(0x3ed67aff)), 4);
    // The tick's two strokes meet at the same point, (-0.1, -0.4) of the radius, and their round
    // caps close the joint. Change that point in both lines together.
    c.line(at + Vec2{-badge * 0.45f, 0}, at + Vec2{-badge * 0.1f, -badge * 0.4f}, badge * 0.25f, Paint::solid(palette::kWhite),
           engine::LineCap::Round);
    c.line(at + Vec2{-badge * 0.1f, -badge * 0.4f}, at + Vec2{badge * 0.5f, badge * 0.35f}, badge * 0.25f,
           Paint::solid(palette::kWhite), engine::LineCap::Round);
}

void drawPadlock(ShapeCanvas& c, const Rect& r) {
    // The body sits below the middle to make room for the shackle. With s as the short side, the
    // lock spans from -0.38 s to +0.36 s around the rect's centre, nearly balanced.
    const float s = shortSide(r), centreY = r.center().y - s * 0.12f;
    const Vec2 body{r.center().x, centreY};
    // Drawn before the body, which hides its ends: they stop 0.18 s above the body's centre, while
    // the body's top is at 0.26 s.
    kit::inkArc(c, body + Vec2{0, s * 0.18f}, s * 0.3f, s * 0.1f, 0, 180, Paint::solid(Color::hex(0xc8ccdcff)), 4);
    kit::inkRoundedRect(c, body, {s * 0.72f, s * 0.52f}, s * 0.08f,
                        Paint::linear(palette::kGold, body + Vec2{0, s * 0.26f}, palette::kGoldDark, body - Vec2{0, s * 0.26f}), 4);
    // The keyhole's disc reaches down to -0.03 s and the slot below starts at the body's centre,
    // so they overlap and read as one shape.
    c.circle(body + Vec2{0, s * 0.04f}, s * 0.07f, Paint::solid(palette::kInk));
    c.rect(body - Vec2{0, s * 0.08f}, {s * 0.05f, s * 0.16f}, Paint::solid(palette::kInk));
}

void drawPageDot(ShapeCanvas& c, const Rect& r) {
    const float radius = shortSide(r) * 0.5f - 4;
    kit::inkCircle(c, r.center(), radius, Paint::solid(palette::kWhite), 5);
}

void drawTab(ShapeCanvas& c, const Rect& r, bool on) {
    const Vec2 size = r.size() - Vec2{kInk, kInk}, centre = r.center();
    // 0.45 of the height stays under half, so the corners on one side never meet, and 40 caps tall
    // tabs: a height of 60 gives 27, a height of 100 gives 40 instead of 45.
    const float corner = std::min(size.y * 0.45f, 40.0f);
    const Color base = on ? Color::hex(0xffb62aff) : Color::hex(0x4a3d84ff);
    kit::inkRoundedRect(c, centre, size, corner, Paint::linear(kit::lighten(base, 0.2f), centre + Vec2{0, size.y * 0.5f}, base,
                                                               centre - Vec2{0, size.y * 0.5f}),
                        kInk);
}

void drawGlow(ShapeCanvas& c, const Rect& r) {
    const float radius = shortSide(r) * 0.5f;
    kit::glow(c, r.center(), radius, Color{1, 0.85f, 0.35f, 0.55f});
    // The rays go over the glow and end at 95% of its radius, so their tips stay within it.
    kit::rays(c, r.center(), radius * 0.95f, 14, 0, Color{1, 0.9f, 0.5f, 0.22f});
}

}  // namespace

// Looks registered directly are drawn to the image's own rect, so a cell, frame or tab can take
// any proportions with its ink at full width. A baked look keeps the proportions of its bake size.
int shopCellLookId() { return shopLookId("shop_cell", drawCell); }
int shopSelectionLookId() { return shopLookId("shop_selection", drawSelection); }
int shopEquippedBadgeLookId() { return bakedLookId("shop_equipped", {64, 64}, drawEquippedBadge); }
int padlockLookId() { return bakedLookId("padlock", {96, 96}, drawPadlock); }
int pageDotLookId() { return shopLookId("page_dot", drawPageDot); }
int shopTabLookId(bool on) {
    // The state is captured by value because the look is called long after this function returns.
    return shopLookId(on ? "tab_on" : "tab_off", [on](ShapeCanvas& c, const Rect& r) { drawTab(c, r, on); });
}
int rewardGlowLookId() { return bakedLookId("reward_glow", kIconBake, drawGlow); }

int shopKnifeIconLookId(int knifeIndex) {
    // The index is both in the key and in the capture, so each knife is baked into a texture of
    // its own.
    return bakedLookId("shop_knife" + std::to_string(knifeIndex), kIconBake, [knifeIndex](ShapeCanvas& c, const Rect& r) {
        drawKnifeIcon(c, r, knifeIndex, Color::white());
    });
}

int shopLongswordIconLookId(int longswordIndex) {
    return bakedLookId("shop_sword" + std::to_string(longswordIndex), kIconBake, [longswordIndex](ShapeCanvas& c, const Rect& r) {
        drawLongswordIcon(c, r, longswordIndex, Color::white());
    });
}

int longswordPreviewLookId(int longswordIndex) {
    return bakedLookId("sword_preview" + std::to_string(longswordIndex), {224, 320}, [longswordIndex](ShapeCanvas& c, const Rect& r) {
        // The rect here is always the 224 x 320 bake rect, so the height decides: min(320, 716.8)
        // * 0.95 = 304. The width would limit it only in a bake more than 3.2 times as high as
        // wide.
        drawLongsword(c, longswordIndex, r.center(), std::min(r.height, r.width * 3.2f) * 0.95f, -35);
    });
}

}  // namespace art
