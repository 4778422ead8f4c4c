// The timing target of the second battle, as sprites whose colours the battle tweens: the
// shrinking outer ring, its fading full-size outline, the inner circle and the inner mark.
#include "content/art/art_kit.h"
#include "platform/core/object.h"

namespace art {

using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;

namespace {

// Both sides of a baked texture get this many pixels, which suits the square sizes below: a texel
// is as wide as it is high.
constexpr int kPixels = 512;
// The rim an ink band shows on each side of the band drawn over it, in the same units as the
// radii.
constexpr float kInk = 0.06f;

struct SpriteLook {
    engine::Texture texture;
    Vec2 size;
};

// The reference lets a caller adjust the new sprite further, as the inner mark does with its
// colour; the other three keep the renderer's own starting colour.
engine::SpriteRenderer& addSprite(engine::GameObject& o, const SpriteLook& look, int order) {
    auto& sprite = o.addComponent<engine::SpriteRenderer>();
    sprite.texture = look.texture;
    sprite.size = look.size;
    sprite.sortingLayer = layer::kEffects;
    sprite.orderInLayer = order;
    return sprite;
}

// Baked by the static's initialiser at the first call and kept for the rest of the run, so later
// targets share the one texture. The looks below work the same way.
const SpriteLook& outerRing() {
    static const SpriteLook look = [] {
        // Half the sprite's side, measured from the centre. It has to exceed the outermost
        // drawing, here the ink at radius + 0.06, or the bake would cut it off.
        const float extent = kTimingOuterRadius + 0.15f;
        const Vec2 size{extent * 2, extent * 2};
        return SpriteLook{kit::bakeCentred(kPixels, kPixels, size,
                                           [](ShapeCanvas& c) {
                                               const float r = kTimingOuterRadius;
                                               // An arc's band runs inwards from its radius. The
                                               // ink covers r - 0.36 to r + 0.06 and the red band r
                                               // - 0.3 to r, which leaves 0.06 of ink showing on
                                               // both edges. The ink has to be drawn first.
                                               c.arc({}, r + kInk, 0.3f + 2 * kInk, 0, 360, Paint::solid(palette::kInk));
                                               c.arc({}, r, 0.3f, 0, 360, Paint::solid(Color::hex(0xff5a3aff)));
                                               c.arc({}, r, 0.1f, 0, 360, Paint::solid(Color::hex(0xffc04aff)));
                                               // Four stars on the diagonals, at 45, 135, 225 and
                                               // 315 degrees. r - 0.15 is the middle of the 0.3
                                               // wide band.
                                               for (int i = 0; i < 4; ++i)
                                                   c.fillPolygon(kit::starPoints(kit::polar(r - 0.15f, 45.0f + 90.0f * float(i)), 4,
                                                                                 0.05f, 0.2f),
                                                                 Paint::solid(palette::kWhite));
                                           }),
                          size};
    }();
    return look;
}

const SpriteLook& outline() {
    static const SpriteLook look = [] {
        const float extent = kTimingOuterRadius + 0.1f;
        const Vec2 size{extent * 2, extent * 2};
        return SpriteLook{kit::bakeCentred(kPixels, kPixels, size,
                                           [](ShapeCanvas& c) {
                                               const float r = kTimingOuterRadius;
                                               // 24 steps of 15 degrees close the circle exactly.
                                               // Each dash covers 9 degrees and leaves a gap of 6:
                                               // the first runs from 2 to 11, the next from 17 to
                                               // 26. A new count needs a new step.
                                               for (int i = 0; i < 24; ++i) {
                                                   const float a = 15.0f * float(i);
                                                   // The dashes lie between r - 0.16 and r - 0.08,
                                                   // within the band the outer ring covers at full
                                                   // size. White leaves the hue to the sprite's colour.
                                                   c.arc({}, r - 0.08f, 0.08f, a + 2, a + 11, Paint::solid(Color{1, 1, 1, 0.9f}));
                                               }
                                           }),
                          size};
    }();
    return look;
}

// The aim and the lit mark are rings just outside the face, so that nothing hides the face.
const SpriteLook& innerCircle() {
    static const SpriteLook look = [] {
        // The margin has to hold the ticks, which reach r + 0.1, further than the ink at r + 0.06.
        // They point straight at the sides of the texture, where room is tightest.
        const float extent = kTimingFaceRingRadius + 0.12f;
        const Vec2 size{extent * 2, extent * 2};
        return SpriteLook{kit::bakeCentred(kPixels, kPixels, size,
                                           [](ShapeCanvas& c) {
                                               const float r = kTimingFaceRingRadius;
                                               c.arc({}, r + kInk, 0.1f + 2 * kInk, 0, 360, Paint::solid(palette::kInk));
                                               c.arc({}, r, 0.1f, 0, 360, Paint::solid(Color{1, 1, 1, 0.85f}));
                                               for (int i = 0; i < 4; ++i) {
                                                   const float a = 90.0f * float(i);
                                                   // Each tick starts 0.04 outside the ink and ends
                                                   // 0.02 inside the white band, so it joins the ring
                                                   // without crossing it towards the face.
                                                   c.line(kit::polar(r + 0.1f, a), kit::polar(r - 0.02f, a), 0.06f,
                                                          Paint::solid(Color{1, 1, 1, 0.9f}));
                                               }
                                           }),
                          size};
    }();
    return look;
}

const SpriteLook& innerMark() {
    static const SpriteLook look = [] {
        // This equals the radius of the widest arc below, so the pale band just touches the
        // texture's sides. Widening that arc means raising this too.
        const float extent = kTimingFaceRingRadius + 0.4f;
        const Vec2 size{extent * 2, extent * 2};
        // Drawn at full strength; the battle shows it at about half alpha when the window opens.
        return SpriteLook{kit::bakeCentred(kPixels, kPixels, size,
                                           [](ShapeCanvas& c) {
                                               const float r = kTimingFaceRingRadius;
                                               c.arc({}, r + 0.4f, 0.4f, 0, 360, Paint::solid(Color{1, 0.9f, 0.35f, 0.35f}));
                                               // Gold from r - 0.02 to r + 0.22 over the pale band
                                               // from r to r + 0.4, so the pale band is left
                                               // showing as a halo on the outside. The stars at r +
                                               // 0.1 sit in the middle of the gold.
                                               c.arc({}, r + 0.22f, 0.24f, 0, 360, Paint::solid(Color::hex(0xffd23aff)));
                                               for (int i = 0; i < 4; ++i)
                                                   c.fillPolygon(kit::starPoints(kit::polar(r + 0.1f, 45.0f + 90.0f * float(i)), 5,
                                                                                 0.07f, 0.18f),
                                                                 Paint::solid(palette::kWhite));
                                           }),
                          size};
    }();
    return look;
}

}  // namespace

// The four orders stack the target within one layer: inner circle 1, inner mark 2, outline 3,
// outer ring 4. The shrinking ring thus stays above the parts it closes in on.
void attachTimingOuterRingArt(engine::GameObject& ring) { addSprite(ring, outerRing(), 4); }
void attachTimingOutlineArt(engine::GameObject& o) { addSprite(o, outline(), 3); }
void attachTimingInnerCircleArt(engine::GameObject& inner) { addSprite(inner, innerCircle(), 1); }
// Starts fully transparent, so the mark is unseen until its alpha is raised.
void attachTimingInnerMarkArt(engine::GameObject& mark) { addSprite(mark, innerMark(), 2).color = Color{1, 1, 1, 0}; }

}  // namespace art
