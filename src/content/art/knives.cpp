// The knife catalogue: 24 knives, each a blade outline family with its own guard, handle,
// pommel and palette, drawn point up in a frame 1 unit tall centred on the origin.
#include <cmath>

#include "content/art/art_kit.h"
#include "content/art/knives_internal.h"
#include "content/art/weapon_looks.h"
#include "platform/core/object.h"

namespace art {

using engine::Color;
using engine::Paint;
using engine::Vec2;
using kit::ShapeList;

namespace {

// The nominal frame height: blade tips sit at y = 0.5 and the pommels end near y = -0.5.
// drawKnife() divides by it, so a design must keep to this span for a requested height to come out
// right.
constexpr float kHeight = 1.0f;
constexpr float kInk = 0.028f;  // local units; 0.045 world units at the thrown size
// Blade outlines are cut off at kGuardY, and the handle runs from 0.025 below it down to
// kHandleBottom. Guards are placed relative to kGuardY and pommels relative to kHandleBottom, so
// moving either constant moves the parts that hang on it.
constexpr float kGuardY = -0.08f, kHandleBottom = -0.41f;

// Picks the outline in bladeShape(), so a new value needs a case there or its knife gets no blade.
// Two values have effects elsewhere: Stiletto widens the Bar guard and Crystal adds a facet line
// in addBlade().
enum Blade { Dagger, Kunai, Chef, Tanto, Kris, Bowie, Cleaver, Stiletto, Scimitar, Sawback, Crystal, Fang, Flame, Leaf, Bolt };
// NoGuard still draws something: a small collar over the joint between blade and handle.
enum Guard { NoGuard, Bar, Disc, Crescent, Winged };
enum Pommel { Cap, Ring, Ball, Gem, Spike };

// One row of the catalogue. The parts are chosen independently, so a new knife is normally a new
// mix of blade, guard, pommel and colours with no new drawing code.
struct KnifeDesign {
    const char* name;
    Blade blade;
    Guard guard;
    Pommel pommel;
    weapon::Colours colours;  // grip: the handle
    // Both styles are drawn in the accent colour, which a Gem pommel uses as well.
    bool wrapped;  // cord wrap on the handle, or plain with rivets
};

// clang-format off
const KnifeDesign kKnives[] = {
    {"Steel Dagger",      Dagger,   Bar,      Ball,  {0xe6ecf5ff, 0x98a6bcff, 0x8a4a24ff, 0xf2b632ff, 0x5a2a14ff}, true},
    {"Kunai",             Kunai,    NoGuard,  Ring,  {0x6c7590ff, 0x3c435aff, 0xd8283cff, 0x3c435aff, 0x7a0c1cff}, true},
    {"Chef's Knife",      Chef,     NoGuard,  Cap,   {0xf4f7fbff, 0xa8b4c6ff, 0x2a2230ff, 0xc0c8d4ff, 0xd8dde6ff}, false},
    {"Tanto",             Tanto,    Disc,     Cap,   {0xeef2f8ff, 0xa4b0c2ff, 0x24306aff, 0xd4a22aff, 0xeef2f8ff}, true},
    {"Serpent Kris",      Kris,     Crescent, Gem,   {0xffd95aff, 0xd08a1eff, 0x6a3a1eff, 0xd08a1eff, 0xff3a5aff}, false},
    {"Bowie",             Bowie,    Bar,      Cap,   {0xe2e8f2ff, 0x8e9cb2ff, 0x9a5a2cff, 0xc89a3aff, 0x6a3a1aff}, false},
    {"Cleaver",           Cleaver,  NoGuard,  Cap,   {0xd8dee8ff, 0x8a96aaff, 0xa0602eff, 0x8a96aaff, 0xe8e8e8ff}, false},
    {"Stiletto",          Stiletto, Bar,      Spike, {0x3a3550ff, 0x1e1a30ff, 0x1e1a30ff, 0xc8ced8ff, 0xc8ced8ff}, false},
    {"Scimitar",          Scimitar, Crescent, Ball,  {0xe8eef6ff, 0x96a4baff, 0xc0203aff, 0xf2b632ff, 0xf2b632ff}, true},
    {"Sawback",           Sawback,  Bar,      Ring,  {0xc8d2c0ff, 0x7a8a6aff, 0x4a6a2aff, 0x3a4a2aff, 0x2a3a1aff}, true},
    {"Amethyst Shard",    Crystal,  NoGuard,  Gem,   {0xd4a4ffff, 0x8a4ae0ff, 0xd0d6e2ff, 0xd0d6e2ff, 0xb070ffff}, false},
    {"Bone Fang",         Fang,     NoGuard,  Spike, {0xf6ecd2ff, 0xcab68cff, 0x6a4428ff, 0xcab68cff, 0x3a2414ff}, true},
    {"Flame Tongue",      Flame,    Winged,   Gem,   {0xffb02aff, 0xf0461aff, 0x2a1a22ff, 0x3a2a34ff, 0xffd23aff}, false},
    {"Leafblade",         Leaf,     Crescent, Ball,  {0x6ee88aff, 0x1e9a5aff, 0x7a5030ff, 0x9a6a3aff, 0x2ac06aff}, true},
    {"Thunder Edge",      Bolt,     Winged,   Gem,   {0xfff05aff, 0x3a8affff, 0x2448a8ff, 0x1a2a6aff, 0x5af0ffff}, true},
    {"Ruby Dagger",       Dagger,   Bar,      Gem,   {0xff5a7aff, 0xb81a44ff, 0xf2b632ff, 0xf2b632ff, 0xff2a4aff}, false},
    {"Frost Kunai",       Kunai,    NoGuard,  Ring,  {0xcff6ffff, 0x6ac6f0ff, 0xf4fbffff, 0x9ad8f4ff, 0x6ac6f0ff}, true},
    {"Royal Tanto",       Tanto,    Disc,     Gem,   {0xffe27aff, 0xd09a2aff, 0x5a2a8aff, 0x2a1a3aff, 0xb070ffff}, true},
    {"Jade Kris",         Kris,     Crescent, Ball,  {0x8ef0c8ff, 0x22a880ff, 0x2a3a3aff, 0xd0d6e2ff, 0x22a880ff}, false},
    {"Shadow Bowie",      Bowie,    Winged,   Spike, {0x4a3a6aff, 0x241a3aff, 0x141020ff, 0x8a4ae0ff, 0xb070ffff}, false},
    {"Candy Cleaver",     Cleaver,  NoGuard,  Ball,  {0xffb6dcff, 0xff5aa8ff, 0x5ad0ffff, 0xffffffff, 0xffffffff}, true},
    {"Venom Stiletto",    Stiletto, Bar,      Spike, {0x9aff5aff, 0x3ab82aff, 0x2a1a3aff, 0x5a2a8aff, 0xc8ff5aff}, true},
    {"Sapphire Scimitar", Scimitar, Crescent, Gem,   {0x8ad0ffff, 0x2a6ae0ff, 0xe8eef6ff, 0xd0d6e2ff, 0x2a6ae0ff}, false},
    {"Neon Shard",        Crystal,  NoGuard,  Gem,   {0xff8ae6ff, 0xd02aa8ff, 0x2a2240ff, 0x2a2240ff, 0x5af0ffff}, true},
};
// clang-format on

// The blade outline from the tip (y = 0.5) round to the guard, and where its bevel starts:
// points to the right of splitX are drawn in the edge colour.
struct BladeShape {
    // Symmetric blades give just their right half to kit::mirrored(). The others list the whole
    // outline, starting at the left guard corner, except Sawback, which starts at the right one
    // and runs the other way round.
    std::vector<Vec2> outline;
    float splitX = 0;
};

// Every outline finishes at y = kGuardY on both sides, leaving a flat cut that addGuard() later
// covers. A splitX of 0 puts the bevel on the centre line; Chef, Cleaver and Scimitar move it
// right, so that their edge colour forms a narrower strip.
BladeShape bladeShape(Blade b) {
    const float g = kGuardY;
    switch (b) {
        case Dagger: return {kit::mirrored(std::vector<Vec2>{{0, 0.5f}, {0.07f, 0.38f}, {0.115f, 0.18f}, {0.12f, 0.0f}, {0.085f, g}}), 0};
        case Kunai: return {kit::mirrored(std::vector<Vec2>{{0, 0.5f}, {0.125f, 0.12f}, {0.05f, -0.02f}, {0.045f, g}}), 0};
        case Chef: return {{{-0.07f, g}, {-0.07f, 0.44f}, {-0.05f, 0.5f}, {0.02f, 0.43f}, {0.11f, 0.22f}, {0.13f, 0.02f}, {0.12f, g}}, 0.02f};
        case Tanto: return {{{-0.09f, g}, {-0.09f, 0.43f}, {-0.04f, 0.5f}, {0.09f, 0.33f}, {0.09f, g}}, 0.0f};
        // A wavy half outline sampled at 13 heights from the tip to the guard, about 0.048 apart.
        // The sine advances 1.6 radians a step, so one wave takes roughly four steps and the blade
        // shows about three of them.
        case Kris: {
            std::vector<Vec2> right;
            for (int i = 0; i <= 12; ++i) {
                const float y = 0.5f - (0.5f - g) * float(i) / 12;
                // Brings the width to zero at the tip and lets it reach its full value 0.18 below.
                // At i = 3 the drop is 0.145, giving a taper of 0.81; from i = 4 on it is 1.
                const float taper = std::min(1.0f, (0.5f - y) / 0.18f);
                // At full taper the half width swings between 0.04 and 0.11. Near the tip it is
                // much less: at i = 1 it is 0.11 * 0.27, about 0.03.
                right.push_back({(0.075f + 0.035f * std::sin(float(i) * 1.6f)) * taper, y});
            }
            return {kit::mirrored(right), 0};
        }
        case Bowie: return {{{-0.08f, g}, {-0.08f, 0.28f}, {-0.03f, 0.36f}, {0.02f, 0.5f}, {0.1f, 0.32f}, {0.125f, 0.12f}, {0.115f, g}}, 0.0f};
        case Cleaver: return {{{-0.11f, g}, {-0.11f, 0.44f}, {0.125f, 0.5f}, {0.125f, 0.06f}, {0.1f, g}}, 0.05f};
        case Stiletto: return {kit::mirrored(std::vector<Vec2>{{0, 0.5f}, {0.04f, 0.2f}, {0.045f, g}}), 0};
        case Scimitar: return {{{-0.05f, g}, {-0.03f, 0.2f}, {0.04f, 0.4f}, {0.12f, 0.5f}, {0.14f, 0.3f}, {0.12f, 0.08f}, {0.09f, g}}, 0.05f};
        case Sawback: {
            // The smooth right side from the guard up to the tip; the loop then comes down the
            // left side with the teeth.
            std::vector<Vec2> pts{{0.085f, g}, {0.11f, 0.1f}, {0.09f, 0.32f}, {0, 0.5f}};
            // Each pass adds a notch at x = -0.09 and a tooth point at x = -0.12, halfway down to
            // the next notch. The first pair is at y = 0.36 and 0.325, the last at 0.01 and
            // -0.025, which leaves room above the guard corner at -0.08.
            for (int i = 0; i < 6; ++i) {
                const float y = 0.36f - 0.07f * float(i);
                pts.push_back({-0.09f, y});
                pts.push_back({-0.12f, y - 0.035f});
            }
            pts.push_back({-0.085f, g});
            return {pts, 0};
        }
        case Crystal: return {{{-0.06f, g}, {-0.11f, 0.12f}, {-0.04f, 0.5f}, {0.03f, 0.36f}, {0.12f, 0.2f}, {0.07f, g}}, 0.0f};
        case Fang: return {{{-0.09f, g}, {-0.1f, 0.15f}, {-0.06f, 0.35f}, {0.06f, 0.5f}, {0.04f, 0.32f}, {0.08f, 0.1f}, {0.09f, g}}, 0.0f};
        case Flame: return {{{-0.08f, g}, {-0.12f, 0.08f}, {-0.06f, 0.18f}, {-0.1f, 0.3f}, {0.0f, 0.5f}, {0.04f, 0.36f}, {0.11f, 0.3f},
                             {0.07f, 0.18f}, {0.125f, 0.05f}, {0.08f, g}}, 0.0f};
        case Leaf: return {kit::mirrored(std::vector<Vec2>{{0, 0.5f}, {0.09f, 0.4f}, {0.125f, 0.24f}, {0.1f, 0.06f}, {0.05f, g}}), 0};
        case Bolt: return {{{-0.07f, g}, {-0.11f, 0.12f}, {-0.02f, 0.2f}, {-0.09f, 0.34f}, {0.0f, 0.5f}, {0.1f, 0.3f}, {0.02f, 0.25f},
                            {0.11f, 0.1f}, {0.07f, g}}, 0.0f};
    }
    // Reached just for a value with no case; the outline is then empty.
    return {};
}

// Paints in layers: the body, the bevel over its right part, the highlights, then the ink. The
// body and bevel are drawn with no ink of their own, because the bevel would otherwise cover part
// of the outline.
void addBlade(ShapeList& s, const KnifeDesign& k) {
    const Color blade = Color::hex(k.colours.blade), edge = Color::hex(k.colours.edge);
    const BladeShape shape = bladeShape(k.blade);
    s.polygon(shape.outline, Paint::solid(blade), 0);
    // clipRightOf() asks for the split x at a given point. Here it is the same at every height, so
    // the bevel line is vertical; the longswords use a varying one for the curved katana.
    s.polygon(weapon::clipRightOf(shape.outline, [&](Vec2) { return shape.splitX; }), Paint::solid(edge), 0);
    // A glint along the spine side.
    s.line({shape.splitX - 0.035f, kGuardY + 0.06f}, {shape.splitX - 0.035f, 0.3f}, 0.018f, kit::lighten(blade, 0.6f));
    // The ends of this facet line repeat the Crystal outline's tip (-0.04, 0.5) and right guard
    // corner (0.07, kGuardY), so change them together.
    if (k.blade == Crystal)
        s.polyline({{-0.04f, 0.5f}, {0.0f, 0.15f}, {0.07f, kGuardY}}, 0.012f, kit::lighten(blade, 0.5f));
    // The clear fill leaves the colours below visible and adds just the ink, on top of the bevel
    // and the highlights.
    s.polygon(shape.outline, Paint::solid(Color::clear()), kInk);
}

// Everything is placed relative to kGuardY and centred on x = 0, also for blades whose own outline
// is lopsided.
void addGuard(ShapeList& s, const KnifeDesign& k) {
    const Paint fill = Paint::solid(Color::hex(k.colours.guard));
    switch (k.guard) {
        case NoGuard: s.roundedRect({0, kGuardY}, {0.13f, 0.045f}, 0.015f, fill, kInk); break;
        // The Stiletto is just 0.09 wide at the guard and carries a longer crossbar than other
        // blades, 0.36 instead of 0.3.
        case Bar: s.roundedRect({0, kGuardY}, {k.blade == Stiletto ? 0.36f : 0.3f, 0.06f}, 0.03f, fill, kInk); break;
        case Disc: s.roundedRect({0, kGuardY}, {0.24f, 0.07f}, 0.035f, fill, kInk); break;
        // The horns rise 0.07 above the guard line, towards the tip. Winged bends the other way,
        // with its ends 0.06 below the line.
        case Crescent:
            s.polygon({{-0.16f, kGuardY + 0.07f}, {-0.1f, kGuardY - 0.01f}, {0, kGuardY - 0.035f}, {0.1f, kGuardY - 0.01f},
                       {0.16f, kGuardY + 0.07f}, {0.08f, kGuardY + 0.03f}, {0, kGuardY + 0.02f}, {-0.08f, kGuardY + 0.03f}},
                      fill, kInk);
            break;
        // The wing tips at x = -0.19 and 0.19 are the widest points of any knife before ink, and
        // give the 0.38 of knifeArtWidth().
        case Winged:
            s.polygon({{-0.19f, kGuardY - 0.06f}, {-0.08f, kGuardY + 0.03f}, {0, kGuardY + 0.035f}, {0.08f, kGuardY + 0.03f},
                       {0.19f, kGuardY - 0.06f}, {0.07f, kGuardY - 0.035f}, {0, kGuardY - 0.045f}, {-0.07f, kGuardY - 0.035f}},
                      fill, kInk);
            break;
    }
}

// The handle spans y = -0.105 to -0.41, so it is 0.305 long and 0.1 wide.
void addHandle(ShapeList& s, const KnifeDesign& k) {
    const Color handle = Color::hex(k.colours.grip), accent = Color::hex(k.colours.accent);
    const float top = kGuardY - 0.025f, h = top - kHandleBottom, w = 0.1f;
    const Vec2 centre{0, (top + kHandleBottom) * 0.5f};
    s.roundedRect(centre, {w, h}, 0.03f, Paint::solid(handle), kInk);
    if (k.wrapped) {
        // The wraps start at y = -0.14 and step down by 0.06. The fifth starts at -0.38 and slants
        // to -0.41, exactly the handle's bottom, so a sixth would run off the end.
        for (int i = 0; i < 5; ++i) {
            const float y = top - 0.035f - 0.06f * float(i);
            s.line({-w * 0.38f, y}, {w * 0.38f, y - 0.03f}, 0.018f, accent);
        }
    } else {
        s.line({w * 0.2f, top - 0.03f}, {w * 0.2f, kHandleBottom + 0.03f}, 0.014f, kit::lighten(handle, 0.3f));
        // The two rivets land at y = -0.175 and -0.32.
        for (float y : {top - 0.07f, kHandleBottom + 0.09f}) s.circle({-0.005f, y}, 0.016f, Paint::solid(accent), 0);
    }
}

// Works from a point 0.02 below the handle's end, so that the shapes meet or overlap the handle.
// They take the guard's colour, apart from the Gem, which takes the accent.
void addPommel(ShapeList& s, const KnifeDesign& k) {
    const Paint guard = Paint::solid(Color::hex(k.colours.guard)), accent = Paint::solid(Color::hex(k.colours.accent));
    const float y = kHandleBottom - 0.02f;
    switch (k.pommel) {
        case Cap: s.roundedRect({0, y + 0.01f}, {0.13f, 0.05f}, 0.02f, guard, kInk); break;
        // A full 360 degree arc instead of a circle, which leaves the middle open.
        case Ring: s.arc({0, y - 0.035f}, 0.065f, 0.028f, 0, 360, guard, kInk); break;
        case Ball: s.circle({0, y - 0.02f}, 0.055f, guard, kInk); break;
        case Gem:
            s.polygon({{0, y - 0.08f}, {0.06f, y - 0.02f}, {0, y + 0.03f}, {-0.06f, y - 0.02f}}, accent, kInk);
            s.polygon({{0, y + 0.02f}, {0.03f, y - 0.02f}, {-0.01f, y - 0.03f}}, Paint::solid(Color{1, 1, 1, 0.7f}), 0);
            break;
        case Spike: s.polygon({{-0.055f, y + 0.02f}, {0.055f, y + 0.02f}, {0, y - 0.08f}}, guard, kInk); break;
    }
}

// The order is the stacking order. The pommel goes over the end of the handle, and the guard comes
// last because blade and handle stop 0.025 apart and it has to cover that gap.
void buildKnife(ShapeList& s, const KnifeDesign& k) {
    addHandle(s, k);
    addPommel(s, k);
    addBlade(s, k);
    addGuard(s, k);
}

}  // namespace

// Built on the first call and shared from then on. The order of the rows in kKnives matters: the
// hand turns the skin "Dagger_003" into index 2, so inserting a row in the middle changes which
// knife an existing skin shows. Append new knives at the end.
const weapon::Catalogue& weapon::knives() {
    static const CatalogueOf<KnifeDesign> catalogue{kKnives, "Dagger", Kind::Knife, buildKnife};
    return catalogue;
}

// The hand divides its wanted knife height by this to get the scale for drawKnifeLocal().
float knifeArtHeight() { return kHeight; }
float knifeArtWidth() { return 0.38f; }
// The widest blades, Kunai and Leaf, reach 0.125 to each side of the centre. Keep this in step if
// a wider outline is added.
float knifeBladeWidth() { return 0.25f; }

// Attaches the shapes on the knife layer. The built-in variant below puts the same shapes on the
// ring's layer at order 3, so they sort with the ring's parts.
void attachKnifeArt(engine::GameObject& knife, int index) {
    weapon::knives().shapes(index).attachTo(knife, layer::kKnife, 0);
}

void attachBuiltInKnifeArt(engine::GameObject& knife, int knifeIndex) {
    weapon::knives().shapes(knifeIndex).attachTo(knife, layer::kRing, 3);
}

// The ink scales along with the knife: at height 2 the scale is 2 and the 0.028 line becomes
// 0.056. The placement lasts as long as the local variable, so it has to be named and stay alive
// until the shapes are drawn.
void drawKnife(engine::ShapeCanvas& canvas, int index, Vec2 centre, float height, float rotationDeg) {
    kit::Placed at(canvas, engine::Affine2::trs(centre, rotationDeg, {height / kHeight, height / kHeight}));
    weapon::knives().shapes(index).drawTo(canvas);
}

// Applies no placement of its own; the caller sets one first, as the hand does with its scale.
void drawKnifeLocal(engine::ShapeCanvas& canvas, int index) { weapon::knives().shapes(index).drawTo(canvas); }

}  // namespace art
