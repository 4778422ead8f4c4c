// The longsword catalogue and the longsword of the second battle: ten swords, drawn point up
// in a frame 1 unit long (guard at 0, tip at kTip, pommel at kPommel).
#include <cmath>

#include "content/art/art_kit.h"
#include "content/art/longswords_internal.h"
#include "content/art/weapon_looks.h"

namespace art {

using engine::Color;
using engine::Paint;
using engine::Vec2;
using kit::ShapeList;

namespace {

// The two add up to a length of 1. Unlike the knives, the origin is at the guard and not in the
// middle, so code that centres a sword must allow for an offset of 0.28.
constexpr float kTip = 0.78f, kPommel = -0.22f;
constexpr float kInk = 0.012f;

// The blade kind decides the whole sword, as there are no separate guard or pommel choices:
// addGuard() and buildSword() test it too. A new value needs an outline, and gets the plain bar
// guard unless a case is added.
enum Blade { Straight, Claymore, Katana, Flamberge, Frost, DragonFang, Royal, Shadow, CrystalSabre, Zweihander };

struct SwordDesign {
    const char* name;
    Blade blade;
    weapon::Colours colours;  // grip: the hilt; accent: the gem
};

// The position in this table is the sword's index, so add new swords at the end to keep the
// existing indices.
const SwordDesign kSwords[] = {
    {"Iron Longsword", Straight, {0xe4eaf3ff, 0x98a6bcff, 0x6a3a1eff, 0x9aa6b8ff, 0x4a90e0ff}},
    {"Knight's Claymore", Claymore, {0xeef2f8ff, 0xa0acc0ff, 0x2a3a8aff, 0xf2b632ff, 0xff3a5aff}},
    {"Moonlit Katana", Katana, {0xf4f7fbff, 0xaab6c8ff, 0x1a1a2aff, 0xd4a22aff, 0xe8283cff}},
    {"Flamberge", Flamberge, {0xffb84aff, 0xe8461aff, 0x3a1a14ff, 0x2a1a22ff, 0xffd23aff}},
    {"Frost Brand", Frost, {0xcff6ffff, 0x5ab8f0ff, 0x24488aff, 0x9ad8f4ff, 0x5af0ffff}},
    {"Dragon Fang", DragonFang, {0x6ee0a0ff, 0x1a8a5aff, 0x4a2a1aff, 0x2a5a3aff, 0xffc83aff}},
    {"Royal Sunblade", Royal, {0xffe27aff, 0xd09a2aff, 0xfff2d0ff, 0xffffffff, 0x2a8affff}},
    {"Shadow Edge", Shadow, {0x4a3a6aff, 0x221836ff, 0x141020ff, 0x8a4ae0ff, 0xd070ffff}},
    {"Crystal Sabre", CrystalSabre, {0xffa8e8ff, 0xd040b0ff, 0xe8e8f4ff, 0xc8ccdcff, 0x8af0ffff}},
    {"Zweihander", Zweihander, {0xd8dee8ff, 0x7e8aa0ff, 0x7a1a2aff, 0x3a3a4aff, 0xf2b632ff}},
};

// Outlines run between the guard line y = 0 and the tip. Symmetric blades list the right half from
// the tip down and are mirrored; the others go up the left side and down the right.
std::vector<Vec2> bladeOutline(Blade b) {
    const float t = kTip;
    switch (b) {
        case Straight: return kit::mirrored(std::vector<Vec2>{{0, t}, {0.035f, t - 0.07f}, {0.04f, 0.1f}, {0.035f, 0.0f}});
        case Claymore: return kit::mirrored(std::vector<Vec2>{{0, t}, {0.05f, t - 0.1f}, {0.052f, 0.08f}, {0.045f, 0.0f}});
        // Both edges are sampled at 11 heights and shifted right by the same bend, then joined as
        // left side up, point, right side down.
        case Katana: {
            std::vector<Vec2> left, right;
            for (int i = 0; i <= 10; ++i) {
                // The bend grows with the square of the height, so the blade leaves the guard
                // straight and curves mostly near the tip: 0.0125 at half height, 0.05 at the top.
                const float y = t * float(i) / 10, bend = 0.05f * (y / t) * (y / t);
                left.push_back({-0.028f + bend, y});
                // The last right point is pulled in by 0.058 so that it meets the left one: 0.03 +
                // 0.05 - 0.058 = 0.022, the same as -0.028 + 0.05.
                right.push_back({0.03f + bend - (i == 10 ? 0.058f : 0), y});
            }
            std::vector<Vec2> out(left.begin(), left.end());
            // The point itself, 0.02 beyond kTip. The loop after it starts at rbegin() + 1 because
            // the topmost right point repeats the topmost left one.
            out.push_back({0.05f, t + 0.02f});
            for (auto it = right.rbegin() + 1; it != right.rend(); ++it) out.push_back(*it);
            return out;
        }
        case Flamberge: {
            std::vector<Vec2> right;
            for (int i = 0; i <= 16; ++i) {
                // The taper closes the blade over the last 0.12 below the tip. Below that the half
                // width waves between 0.022 and 0.046, a little over four waves along the blade.
                const float y = t - t * float(i) / 16, taper = std::min(1.0f, (t - y) / 0.12f);
                right.push_back({(0.034f + 0.012f * std::sin(float(i) * 1.7f)) * taper, y});
            }
            return kit::mirrored(right);
        }
        case Frost: return kit::mirrored(std::vector<Vec2>{{0, t}, {0.05f, t - 0.12f}, {0.03f, 0.5f}, {0.055f, 0.42f}, {0.035f, 0.2f},
                                                           {0.05f, 0.12f}, {0.035f, 0.0f}});
        case DragonFang: {
            std::vector<Vec2> pts{{-0.04f, 0.0f}};
            // The jagged back: points every 0.1 from y = 0.1 to 0.6, alternating between x =
            // -0.045 and -0.065.
            for (int i = 0; i < 6; ++i) pts.push_back({-0.045f - (i % 2) * 0.02f, 0.1f + 0.1f * float(i)});
            pts.push_back({0.02f, t});
            pts.push_back({0.07f, t - 0.2f});
            pts.push_back({0.05f, 0.2f});
            pts.push_back({0.04f, 0.0f});
            return pts;
        }
        case Royal: return kit::mirrored(std::vector<Vec2>{{0, t}, {0.06f, t - 0.1f}, {0.055f, 0.25f}, {0.065f, 0.12f}, {0.045f, 0.0f}});
        case Shadow: return {{-0.04f, 0.0f}, {-0.05f, 0.25f}, {-0.03f, 0.3f}, {-0.055f, 0.5f}, {0.0f, t}, {0.05f, 0.55f}, {0.03f, 0.48f},
                             {0.055f, 0.3f}, {0.035f, 0.2f}, {0.045f, 0.0f}};
        case CrystalSabre: return {{-0.03f, 0.0f}, {-0.05f, 0.3f}, {-0.02f, t}, {0.04f, 0.6f}, {0.06f, 0.3f}, {0.035f, 0.0f}};
        case Zweihander: return kit::mirrored(std::vector<Vec2>{{0, t}, {0.04f, t - 0.08f}, {0.04f, 0.14f}, {0.06f, 0.12f}, {0.055f, 0.09f},
                                                                {0.03f, 0.08f}, {0.03f, 0.0f}});
    }
    // A value with no case gives an empty outline.
    return {};
}

// Chosen by blade kind. Straight, Flamberge, DragonFang and CrystalSabre have no case of their own
// and share the plain bar.
void addGuard(ShapeList& s, const SwordDesign& k) {
    const Paint guard = Paint::solid(Color::hex(k.colours.guard)), gem = Paint::solid(Color::hex(k.colours.accent));
    switch (k.blade) {
        case Katana: s.roundedRect({0, 0}, {0.12f, 0.03f}, 0.015f, guard, kInk); break;
        case Claymore:
        case Zweihander:
            s.polygon({{-0.17f, -0.04f}, {-0.14f, 0.005f}, {0, 0.02f}, {0.14f, 0.005f}, {0.17f, -0.04f}, {0.13f, -0.015f}, {0, -0.02f},
                       {-0.13f, -0.015f}},
                      guard, kInk);
            break;
        case Frost:
            s.polygon({{-0.15f, 0.05f}, {-0.05f, -0.02f}, {0, -0.03f}, {0.05f, -0.02f}, {0.15f, 0.05f}, {0.05f, 0.02f}, {0, 0.025f},
                       {-0.05f, 0.02f}},
                      guard, kInk);
            break;
        case Royal:
        case Shadow:
            s.polygon({{-0.14f, 0.03f}, {-0.1f, -0.02f}, {0, -0.03f}, {0.1f, -0.02f}, {0.14f, 0.03f}, {0.06f, 0.012f}, {0, 0.02f},
                       {-0.06f, 0.012f}},
                      guard, kInk);
            break;
        default: s.roundedRect({0, 0}, {0.22f, 0.03f}, 0.015f, guard, kInk); break;
    }
    // The gem sits on the origin, over whichever guard was drawn, with slightly thinner ink to
    // suit its size.
    s.circle({0, 0}, 0.022f, gem, kInk * 0.8f);
}

// Draws back to front: grip, wraps, pommel, blade colours, blade ink, and the guard last so that
// it hides the blade's flat lower end.
void buildSword(ShapeList& s, const SwordDesign& k) {
    const Color hilt = Color::hex(k.colours.grip);
    // With the usual 0.17 the round pommel is centred at -0.19 and its radius of 0.028 takes it to
    // -0.218, just about kPommel.
    const float gripLength = k.blade == Zweihander ? 0.2f : 0.17f;
    s.roundedRect({0, -gripLength * 0.5f}, {0.04f, gripLength}, 0.012f, Paint::solid(hilt), kInk);
    // The spacing is a share of the grip length, so the four wraps fit either grip. For 0.17 the
    // last one starts at y = -0.137, well inside the end.
    for (int i = 0; i < 4; ++i) {
        const float y = -0.025f - gripLength * 0.22f * float(i);
        s.line({-0.014f, y}, {0.014f, y - 0.012f}, 0.008f, kit::darken(hilt, 0.4f));
    }
    if (k.blade == Katana) s.roundedRect({0, kPommel + 0.03f}, {0.05f, 0.02f}, 0.008f, Paint::solid(Color::hex(k.colours.guard)), kInk);
    else s.circle({0, -gripLength - 0.02f}, 0.028f, Paint::solid(Color::hex(k.colours.guard)), kInk);
    const std::vector<Vec2> outline = bladeOutline(k.blade);
    s.polygon(outline, Paint::solid(Color::hex(k.colours.blade)), 0);
    // the bevel: the right half of the blade in the edge colour
    const std::vector<Vec2> right = weapon::clipRightOf(outline, [&](Vec2 a) {
        // The katana's dividing line must use the same bend as its outline. With a fixed x of 0
        // the edge colour would spread over nearly the full width towards the tip, where the blade
        // has moved 0.05 to the right.
        return k.blade == Katana ? 0.05f * (a.y / kTip) * (a.y / kTip) : 0.0f;
    });
    // Fewer than three points enclose no area, so there is nothing to fill.
    if (right.size() >= 3) s.polygon(right, Paint::solid(Color::hex(k.colours.edge)), 0);
    // The groove is a straight line on x = 0, from 0.06 up to 0.62, which suits these symmetric
    // blades.
    if (k.blade == Straight || k.blade == Claymore || k.blade == Royal || k.blade == Zweihander)
        s.line({0, 0.06f}, {0, kTip - 0.16f}, 0.012f, kit::darken(Color::hex(k.colours.edge), 0.2f));
    // A half transparent stroke in the gem's colour. It is 0.02 wide against the ink's 0.012, so a
    // thin coloured rim still shows when the ink is drawn over it.
    if (k.blade == Shadow || k.blade == Flamberge || k.blade == Frost)
        s.polygon(outline, Paint::solid(Color::clear()), 0.02f, kit::alpha(Color::hex(k.colours.accent), 0.5f));
    s.polygon(outline, Paint::solid(Color::clear()), kInk);
    addGuard(s, k);
}

}  // namespace

// Made on the first call and shared afterwards; it holds buildSword to turn a row into shapes.
const weapon::Catalogue& weapon::longswords() {
    static const CatalogueOf<SwordDesign> catalogue{kSwords, "Sword", Kind::Longsword, buildSword};
    return catalogue;
}

void drawLongswordLocal(engine::ShapeCanvas& canvas, int index) { weapon::longswords().shapes(index).drawTo(canvas); }

float longswordLocalLength() { return kTip - kPommel; }
// (0.78 - 0.22) / 2 = 0.28 above the guard.
float longswordLocalCentreY() { return (kTip + kPommel) * 0.5f; }

// The rightmost transform applies first: the sword's middle is moved to the origin, then scaled,
// turned and put at centre. That makes it turn about its middle and not its guard. For a height of
// 2 the tip goes from 0.78 to 0.52 - 0.02 = 0.5 and ends up 1 above centre.
void drawLongsword(engine::ShapeCanvas& canvas, int index, Vec2 centre, float height, float rotationDeg) {
    const float s = height / longswordLocalLength();
    kit::Placed at(canvas, engine::Affine2::trs(centre, rotationDeg, {s, s}) *
                               engine::Affine2::translation({0, -longswordLocalCentreY()}));
    drawLongswordLocal(canvas, index);
}

}  // namespace art
