// Ring parts: segments of six materials, empty slots, coins and marbles.
#include <cmath>

#include "content/art/art_kit.h"
#include "platform/core/object.h"

namespace art {

using engine::Color;
using engine::Paint;
using engine::Vec2;
using kit::ShapeList;

namespace {

// Draws the parts of a ring as layered shape lists and attaches each list to a game object on the
// ring layer. A segment is built in passes: shaded bands common to all materials, then a detail
// routine chosen by material, then one ink outline over the whole. The detail routines work in
// polar terms, an angle and a radius between ri and ro, and take their irregularities from hashes
// of the index and start angle, so a segment looks the same whenever it is rebuilt. Empty slots,
// coins and marbles have fixed designs.
constexpr int kSegmentOrder = 4, kCoinOrder = 5, kMarbleOrder = 6;

struct Material {
    const char* name;
    uint32_t base, light, dark, detail;
};

// Indexed by the numeric value of SegmentMaterial, so the rows must keep the order of that enum.
const Material kMaterials[] = {
    {"Wood", 0xc97f3cff, 0xeeaa62ff, 0x8a4a22ff, 0x6a3416ff},
    {"Stone", 0x8c96acff, 0xbcc5d6ff, 0x5c6480ff, 0x3e4560ff},
    {"Metal", 0xa9b5c8ff, 0xeef4fbff, 0x66728aff, 0x4a5468ff},
    {"Ice", 0x9ee4ffff, 0xeafaffff, 0x4fa8e0ff, 0xffffffff},
    {"Crystal", 0xb46cffff, 0xe6c2ffff, 0x6a2cc4ff, 0xffffffff},
    {"Candy", 0xff6fb4ff, 0xffb2d8ff, 0xc8337aff, 0xffffffff},
};

// A value past the last row gives Candy, which agrees with the default branch in attachSegmentArt.
const Material& material(SegmentMaterial m) {
    const int i = std::clamp(int(m), 0, int(std::size(kMaterials)) - 1);
    return kMaterials[i];
}

// A point of the band at a radius and angle.
Vec2 at(Vec2 c, float r, float deg) { return c + kit::polar(r, deg); }

void woodDetail(ShapeList& s, Vec2 c, float ri, float ro, float a0, float a1, const Material& m) {
    const Color line = Color::hex(m.detail);
    const float sweep = a1 - a0, width = ro - ri;
    // One plank for about every 16 degrees, and at least one: a sweep of 60 rounds 3.75 up to 4
    // planks, which gives three seams 15 degrees apart.
    const int planks = std::max(1, int(std::round(sweep / 16)));
    for (int i = 1; i < planks; ++i) {
        const float a = a0 + sweep * float(i) / float(planks);
        s.line(at(c, ri + width * 0.08f, a), at(c, ro - width * 0.08f, a), 0.035f, line);
    }
    for (int i = 0; i < planks; ++i) {
        const float mid = a0 + sweep * (float(i) + 0.5f) / float(planks);
        // The start angle is part of the seed, so segments at different places on the ring get
        // different grain, while the range keeps the mark near the middle of the band.
        const float r = ri + width * kit::hashRange(uint32_t(i) * 3 + uint32_t(a0 * 7), 0.35f, 0.65f);
        // An arc takes its outer radius and grows inwards, so adding half the thickness centres
        // the stroke on r.
        s.arc(c, r + 0.012f, 0.024f, mid - 4, mid + 4, Paint::solid(kit::alpha(line, 0.7f)), 0);
    }
    for (float a : {a0 + 3.5f, a1 - 3.5f}) s.circle(at(c, (ri + ro) * 0.5f, a), 0.04f, Paint::solid(line), 0);
}

void stoneDetail(ShapeList& s, Vec2 c, float ri, float ro, float a0, float a1, const Material& m) {
    const Color line = Color::hex(m.detail);
    const float sweep = a1 - a0, width = ro - ri;
    const int blocks = std::max(1, int(std::round(sweep / 20)));
    for (int i = 1; i < blocks; ++i) {
        const float a = a0 + sweep * float(i) / float(blocks);
        // The outer end is turned 1.5 degrees further than the inner one, so the joints lean
        // instead of pointing straight at the centre.
        s.line(at(c, ri + width * 0.05f, a), at(c, ro - width * 0.05f, a + 1.5f), 0.04f, line);
    }
    for (int i = 0; i < blocks * 3; ++i) {
        // Each speck uses seed, seed + 1 and seed + 2; the step of 11 keeps those from overlapping
        // the next speck's values.
        const uint32_t seed = uint32_t(i) * 11 + uint32_t(a0 * 13);
        const float a = a0 + sweep * kit::hashRange(seed, 0.1f, 0.9f), r = ri + width * kit::hashRange(seed + 1, 0.25f, 0.75f);
        s.circle(at(c, r, a), kit::hashRange(seed + 2, 0.02f, 0.045f), Paint::solid(kit::alpha(line, 0.6f)), 0);
    }
    const float mid = (a0 + a1) * 0.5f;
    s.polyline({at(c, ro - width * 0.1f, mid - 3), at(c, ri + width * 0.55f, mid + 1), at(c, ri + width * 0.35f, mid - 2)},
               0.03f, line);
}

void metalDetail(ShapeList& s, Vec2 c, float ri, float ro, float a0, float a1, const Material& m) {
    const Color dark = Color::hex(m.detail), light = Color::hex(m.light);
    const float width = ro - ri, mid = (ri + ro) * 0.5f;
    s.arc(c, ro - width * 0.28f, 0.03f, a0 + 2, a1 - 2, Paint::solid(kit::alpha(palette::kWhite, 0.8f)), 0);
    // The minimum of two also keeps rivets - 1 from being zero below. A sweep of 60 gives 5
    // rivets, set 13 degrees apart and 4 degrees in from both ends.
    const int rivets = std::max(2, int(std::round((a1 - a0) / 14)) + 1);
    for (int i = 0; i < rivets; ++i) {
        const float a = a0 + 4 + (a1 - a0 - 8) * float(i) / float(rivets - 1);
        s.circle(at(c, mid, a), 0.055f, Paint::solid(dark), 0);
        // The offset is in x and y, not along the band, so the highlights face the same way on
        // every rivet of the segment.
        s.circle(at(c, mid, a) + Vec2{-0.012f, 0.012f}, 0.028f, Paint::solid(light), 0);
    }
}

void iceDetail(ShapeList& s, Vec2 c, float ri, float ro, float a0, float a1, const Material&) {
    const float sweep = a1 - a0, width = ro - ri;
    // The division is truncated, not rounded: a sweep of 60 gives 4 chips, and anything below 45
    // gives 2.
    for (int i = 0; i < std::max(2, int(sweep / 15)); ++i) {
        const uint32_t seed = uint32_t(i) * 17 + uint32_t(a0 * 3);
        const float a = a0 + sweep * kit::hashRange(seed, 0.12f, 0.88f), r = ri + width * kit::hashRange(seed + 1, 0.3f, 0.8f);
        const Vec2 p = at(c, r, a);
        const float k = kit::hashRange(seed + 2, 0.05f, 0.09f);
        s.polygon({p + Vec2{0, k}, p + Vec2{k * 0.35f, 0}, p + Vec2{0, -k}, p + Vec2{-k * 0.35f, 0}},
                  Paint::solid(Color{1, 1, 1, 0.9f}), 0);
    }
    s.line(at(c, ri + width * 0.3f, a0 + sweep * 0.2f), at(c, ri + width * 0.75f, a0 + sweep * 0.32f), 0.03f,
           Color{1, 1, 1, 0.7f});
}

// Even zigzag points lie near the inner edge and odd ones near the outer edge. The pale triangles
// reuse those points, so the facets meet the line exactly.
void crystalDetail(ShapeList& s, Vec2 c, float ri, float ro, float a0, float a1, const Material& m) {
    const Color light = Color::hex(m.light);
    const float sweep = a1 - a0, width = ro - ri;
    const int facets = std::max(2, int(std::round(sweep / 10)));
    std::vector<Vec2> zig;
    for (int i = 0; i <= facets; ++i)
        zig.push_back(at(c, i % 2 ? ro - width * 0.12f : ri + width * 0.12f, a0 + 1 + (sweep - 2) * float(i) / float(facets)));
    s.polyline(zig, 0.028f, kit::alpha(light, 0.9f));
    // Stepping by two starts every triangle at an inner point. The zigzag holds facets + 1 points,
    // so i + 1 is in range even for the last one.
    for (int i = 0; i < facets; i += 2) {
        const Vec2 a = zig[size_t(i)], b = zig[size_t(i) + 1], d = at(c, ro - width * 0.06f, a0 + 1 + (sweep - 2) * float(i) / float(facets));
        s.polygon({a, b, d}, Paint::solid(Color{1, 1, 1, 0.22f}), 0);
    }
    const Vec2 star = at(c, ri + width * 0.62f, a0 + sweep * 0.7f);
    s.polygon(kit::starPoints(star, 4, 0.025f, 0.09f), Paint::solid(palette::kWhite), 0);
}

void candyDetail(ShapeList& s, Vec2 c, float ri, float ro, float a0, float a1, const Material&) {
    const float sweep = a1 - a0;
    const float step = 12, w = 5, slant = 6;
    // A stripe covers 5 degrees plus 6 of slant, and the test drops any that would cross the end.
    // From 0 to 60 the stripes start at 2, 14, 26 and 38; one at 50 would reach 61. A sweep of 13
    // or less gets none.
    for (float a = a0 + 2; a + w + slant < a1; a += step)
        s.polygon({at(c, ri + 0.04f, a), at(c, ri + 0.04f, a + w), at(c, ro - 0.04f, a + w + slant), at(c, ro - 0.04f, a + slant)},
                  Paint::solid(Color{1, 1, 1, 0.85f}), 0);
    (void)sweep;
}

}  // namespace

int segmentMaterialCount() { return int(SegmentMaterial::Count); }

const char* segmentMaterialName(SegmentMaterial m) { return material(m).name; }

void attachSegmentArt(engine::GameObject& segment, SegmentMaterial which, float ri, float ro, float a0, float sweep,
                      Vec2 c) {
    const Material& m = material(which);
    const float a1 = a0 + sweep, width = ro - ri;
    // The gap is taken off both ends. A sweep of 60 loses 1.2 degrees at each end, while a sweep
    // of 10 loses only 0.5, so short segments are not eaten up by it.
    const float gap = std::min(1.2f, sweep * 0.05f);  // a hairline between neighbours
    const float s0 = a0 + gap, s1 = a1 - gap;
    ShapeList s;
    s.arc(c, ro, width, s0, s1, Paint::solid(Color::hex(m.base)), 0);
    s.arc(c, ro, width * 0.26f, s0, s1, Paint::solid(Color::hex(m.light)), 0);
    // With ri = 2 and ro = 3 the dark band covers 2 to 2.2 and the light one above 2.74 to 3,
    // leaving the base colour between them.
    s.arc(c, ri + width * 0.2f, width * 0.2f, s0, s1, Paint::solid(Color::hex(m.dark)), 0);
    switch (which) {
        case SegmentMaterial::Wood: woodDetail(s, c, ri, ro, s0, s1, m); break;
        case SegmentMaterial::Stone: stoneDetail(s, c, ri, ro, s0, s1, m); break;
        case SegmentMaterial::Metal: metalDetail(s, c, ri, ro, s0, s1, m); break;
        case SegmentMaterial::Ice: iceDetail(s, c, ri, ro, s0, s1, m); break;
        case SegmentMaterial::Crystal: crystalDetail(s, c, ri, ro, s0, s1, m); break;
        default: candyDetail(s, c, ri, ro, s0, s1, m); break;
    }
    // Transparent fill, ink only: drawn last so that neither the bands nor the details cover the
    // outline.
    s.arc(c, ro, width, s0, s1, Paint::solid(Color::clear()), kit::kInkWorld);
    s.attachTo(segment, layer::kRing, kSegmentOrder);
}

void attachEmptySlotArt(engine::GameObject& slot, float ri, float ro, float a0, float sweep, Vec2 c) {
    const float width = ro - ri;
    ShapeList s;
    // Fills the middle of the band, from 30 to 70 percent of its width, and stops 2 degrees short
    // of both ends. The sort order is one below that of a segment in the same place.
    s.arc(c, ro - width * 0.3f, width * 0.4f, a0 + 2, a0 + sweep - 2, Paint::solid(kit::alpha(palette::kInk, 0.22f)), 0);
    s.attachTo(slot, layer::kRing, kSegmentOrder - 1);
}

void attachCoinArt(engine::GameObject& coin) {
    const float r = kCoinDiameter * 0.5f;
    ShapeList s;
    s.circle({}, r, Paint::linear(Color::hex(0xffe27aff), {0, r}, palette::kGoldDark, {0, -r}), 0.035f);
    // This ring covers 0.66 to 0.78 of the radius. The star reaches 0.52, so it fits inside, and
    // the shine below starts at 0.78, just outside.
    s.arc({}, r * 0.78f, r * 0.12f, 0, 360, Paint::solid(kit::alpha(palette::kGoldDark, 0.9f)), 0);
    s.polygon(kit::starPoints({0, -0.005f}, 5, r * 0.24f, r * 0.52f), Paint::solid(Color::hex(0xfff2b0ff)), 0.018f,
              palette::kGoldDark);
    s.arc({}, r * 0.92f, r * 0.14f, 100, 160, Paint::solid(Color{1, 1, 1, 0.75f}), 0);
    s.attachTo(coin, layer::kRing, kCoinOrder);
}

// Both states are built at once on separate objects, from the same gem outline, so showing one in
// place of the other does not change the silhouette.
void attachMarbleArt(engine::GameObject& on, engine::GameObject& off) {
    const float r = kMarbleRadius;
    const auto gem = [r](Vec2 c) { return kit::circlePoints(c, r, 8, 22.5f); };
    {
        ShapeList s;
        // Drawn first, behind the gem, and faded to zero alpha at exactly its own radius so that
        // the halo has no visible rim.
        s.circle({}, r * 1.9f, Paint::radial(Color{0.3f, 0.95f, 1, 0.55f}, {}, Color{0.3f, 0.95f, 1, 0}, r * 1.9f), 0);
        s.polygon(gem({}), Paint::linear(Color::hex(0xb8fbffff), {0, r}, Color::hex(0x1a7ae0ff), {0, -r}), 0.045f);
        s.polygon(kit::circlePoints({0, 0.02f}, r * 0.55f, 8, 22.5f), Paint::solid(Color::hex(0x7ff0ffff)), 0);
        // Uses the gem's 22.5 degree offset, so the four lines point at every other corner.
        for (int i = 0; i < 8; i += 2) s.line(kit::polar(r * 0.55f, 22.5f + 45.0f * float(i)), kit::polar(r * 0.92f, 22.5f + 45.0f * float(i)), 0.018f, Color{1, 1, 1, 0.55f});
        s.polygon(kit::starPoints({-r * 0.32f, r * 0.35f}, 4, 0.02f, 0.085f), Paint::solid(palette::kWhite), 0);
        s.attachTo(on, layer::kRing, kMarbleOrder);
    }
    {
        ShapeList s;
        s.polygon(gem({}), Paint::linear(Color::hex(0x77728cff), {0, r}, Color::hex(0x3e3a52ff), {0, -r}), 0.045f);
        s.polygon(kit::circlePoints({0, 0.02f}, r * 0.55f, 8, 22.5f), Paint::solid(Color::hex(0x5e5a74ff)), 0);
        s.polyline({{-r * 0.7f, r * 0.45f}, {-r * 0.15f, r * 0.05f}, {-r * 0.3f, -r * 0.35f}, {r * 0.2f, -r * 0.75f}}, 0.035f,
                   palette::kInk);
        // Starts at the second point of the crack above, so the two lines read as one branching
        // crack.
        s.polyline({{-r * 0.15f, r * 0.05f}, {r * 0.5f, r * 0.2f}}, 0.03f, palette::kInk);
        s.attachTo(off, layer::kRing, kMarbleOrder);
    }
}

}  // namespace art
