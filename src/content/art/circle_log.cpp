// The classic log target: its three looks (wood, frost-blue wood, the iron-bound boss log) baked
// into sprites, the apple on its rim, and the bursts it plays: chips where a knife strikes, a
// puff at the spawn point, splinters when it bursts and juice when an apple is hit.
#include <array>
#include <cmath>

#include "content/art/art.h"
#include "content/art/art_kit.h"
#include "platform/core/context.h"
#include "platform/core/object.h"
#include "platform/render/render_particles.h"

namespace art {

using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;

namespace {

constexpr int kLogPixels = 512;
// Room around the log inside the texture. The ink rim reaches 0.06 past kLogRadius, so a margin
// below that would cut it off at the edges.
constexpr float kLogMargin = 0.12f;

// One set of colours per look, shared by the baked log and by its chips and splinters, so the
// debris matches the wood it comes from.
struct WoodPalette {
    Color bark, barkDark, core, edge, ring, crack;
};

// The palettes are function statics, so the returned reference stays valid after the call. Any
// look without its own case gets the plain wood.
const WoodPalette& paletteOf(LogLook look) {
    static const WoodPalette wood{Color::hex(0x6b3f22ff), Color::hex(0x4a2914ff), Color::hex(0xf2c98aff),
                                  Color::hex(0xd99a55ff), Color::hex(0xb5773dff), Color::hex(0x7a4a26ff)};
    static const WoodPalette blue{Color::hex(0x2c4f8cff), Color::hex(0x1b3262ff), Color::hex(0xc6ecffff),
                                  Color::hex(0x79b9f0ff), Color::hex(0x4f8fd4ff), Color::hex(0x2f5fa3ff)};
    static const WoodPalette boss{Color::hex(0x3b1d1dff), Color::hex(0x240f10ff), Color::hex(0xc77c52ff),
                                  Color::hex(0x8f4a30ff), Color::hex(0x6e3322ff), Color::hex(0x4a1f16ff)};
    switch (look) {
        case LogLook::BlueWood: return blue;
        case LogLook::Boss: return boss;
        default: return wood;
    }
}

// Paints from the outside in, each disc covering the middle of the one before. All variation comes
// from hashes of loop counters, so a look comes out the same on every bake.
void drawLog(ShapeCanvas& c, LogLook look) {
    const WoodPalette& p = paletteOf(look);
    const float r = kLogRadius;
    const float ink = 0.06f;
    // Bark: the ink rim, the bark band and its bumps.
    c.circle({}, r + ink, Paint::solid(palette::kInk));
    c.circle({}, r, Paint::linear(p.bark, {0, r}, p.barkDark, {0, -r}));
    for (int i = 0; i < 30; ++i) {
        // Thirty bumps 12 degrees apart fill the circle. The jitter of at most 3 degrees either
        // way keeps neighbours at least about 6 degrees apart. Angle and size use different seeds
        // so that they do not vary together.
        const float a = 12.0f * float(i) + kit::hashRange(uint32_t(i) * 7u + 3u, -3, 3);
        c.circle(kit::polar(r * 0.93f, a), r * kit::hashRange(uint32_t(i) * 13u + 1u, 0.05f, 0.085f),
                 Paint::solid(kit::darken(p.bark, 0.25f)));
    }
    // The cut face with its growth rings.
    const float face = r * 0.82f;
    c.circle({}, face + 0.035f, Paint::solid(kit::darken(p.barkDark, 0.3f)));
    c.circle({}, face, Paint::radial(p.core, {-0.15f, 0.2f}, p.edge, face * 1.1f));
    for (int ring = 1; ring <= 5; ++ring) {
        // Ring radii run from 0.18 of the face for ring 1 to 0.82 for ring 5, so they stay within
        // the cut face.
        const float radius = face * (0.16f * float(ring) + 0.02f);
        const float wobble = kit::hashRange(uint32_t(ring) * 31u, -0.04f, 0.04f);
        const float start = kit::hashRange(uint32_t(ring) * 17u, 0, 360);
        // Each ring is drawn in two broken arcs, a little off centre, as real rings run.
        c.arc({wobble, -wobble}, radius, 0.035f, start, start + 200, Paint::solid(kit::alpha(p.ring, 0.8f)));
        // The first arc covers 200 degrees and this one 130, leaving two gaps of 15. The opposite
        // wobble keeps the pieces from lining up. With start near 360 the end angle can pass 700.
        c.arc({-wobble, wobble}, radius + 0.01f, 0.03f, start + 215, start + 345, Paint::solid(kit::alpha(p.ring, 0.65f)));
    }
    c.circle({0.04f, -0.03f}, 0.09f, Paint::solid(p.ring));
    // Cracks from the heart outwards.
    const float cracks[] = {35, 160, 250};
    for (float a : cracks) {
        // Each crack bends at 0.55 of the face: the one at 35 degrees heads out at 41, then ends
        // at 31.
        const Vec2 mid = kit::polar(face * 0.55f, a + 6);
        c.line({}, mid, 0.035f, Paint::solid(p.crack));
        c.line(mid, kit::polar(face * 0.92f, a - 4), 0.025f, Paint::solid(p.crack));
    }
    // A knot and the light catching the upper left.
    c.circle(kit::polar(face * 0.6f, 115), 0.13f, Paint::radial(p.ring, {}, kit::alpha(p.crack, 0.9f), 0.13f));
    c.arc({}, face * 0.95f, 0.05f, 100, 165, Paint::solid(Color{1, 1, 1, 0.35f}));
    if (look == LogLook::BlueWood) {
        for (int i = 0; i < 6; ++i)  // frost glints
            c.fillPolygon(kit::starPoints(kit::polar(face * kit::hashRange(uint32_t(i) * 5u + 2u, 0.3f, 0.85f), 60.0f * float(i) + 20),
                                          4, 0.02f, 0.08f),
                          Paint::solid(Color{1, 1, 1, 0.85f}));
    }
    if (look == LogLook::Boss) {
        // An iron band round the cut face, riveted, and a scorched scar across it.
        c.arc({}, face + 0.06f, 0.16f, 0, 360, Paint::solid(palette::kInk));
        // The iron lies over a wider ink band. It runs from face - 0.07 to face + 0.03 and the ink
        // from face - 0.10 to face + 0.06, so 0.03 of ink shows on both sides. The rivets sit at
        // face - 0.02, the middle of the iron.
        c.arc({}, face + 0.03f, 0.1f, 0, 360, Paint::linear(Color::hex(0xb9c0ccff), {0, r}, Color::hex(0x5b6270ff), {0, -r}));
        for (int i = 0; i < 8; ++i) {
            c.circle(kit::polar(face - 0.02f, 45.0f * float(i) + 22.5f), 0.07f, Paint::solid(palette::kInk));
            c.circle(kit::polar(face - 0.02f, 45.0f * float(i) + 22.5f), 0.045f, Paint::solid(Color::hex(0xe8ecf2ff)));
        }
        c.line({-0.9f, 0.55f}, {0.85f, -0.6f}, 0.09f, Paint::solid(kit::alpha(palette::kInk, 0.7f)));
        c.line({-0.9f, 0.55f}, {0.85f, -0.6f}, 0.04f, Paint::solid(Color::hex(0xff6a3aff)));
    }
}

// Sets up what the four effects below share: count particles at time 0 and nothing until something
// plays the emitter, which gives callers time to adjust it. The object is destroyed when the
// emitter stops, so it should be one made just for the effect.
engine::ParticleEmitter& burst(engine::GameObject& object, engine::ParticleEmitter::ParticleShape shape, int count) {
    auto& emitter = object.addComponent<engine::ParticleEmitter>();
    emitter.shape = shape;
    emitter.bursts = {{0, count}};
    emitter.playOnStart = false;
    emitter.sortingLayer = layer::kEffects;
    emitter.stopAction = engine::ParticleEmitter::StopAction::DestroyObject;
    return emitter;
}

}  // namespace

namespace {
/// The engine's baked logs, one per look.
struct LogTextures {
    // Indexed by the numeric value of LogLook, so the enum's values have to stay within 0 to 2
    // unless this array grows.
    std::array<engine::Texture, 3> made;
};
}  // namespace

// Bakes a look on its first request and returns the same texture afterwards. The slot lives in the
// engine's context, so each engine has its own. The lambda copies look because the painting
// happens later, after this call has returned.
const engine::Texture& logTexture(LogLook look) {
    engine::Texture& texture = engine::context().get<LogTextures>().made[size_t(look)];
    if (!texture.valid()) {
        const float extent = (kLogRadius + kLogMargin) * 2;
        texture = kit::bakeCentred(kLogPixels, kLogPixels, {extent, extent}, [look](ShapeCanvas& c) { drawLog(c, look); });
    }
    return texture;
}

// Has to use the same extent as the bake in logTexture; otherwise the log would appear larger or
// smaller than kLogRadius.
engine::Vec2 logSpriteSize() {
    const float extent = (kLogRadius + kLogMargin) * 2;
    return {extent, extent};
}

void attachAppleArt(engine::GameObject& apple) {
    const float r = kAppleRadius;
    kit::ShapeList s;
    // The apple stands on the rim: its bottom towards the log (local -y).
    s.circle({-r * 0.38f, r * 0.05f}, r * 0.78f, Paint::linear(Color::hex(0xff5a5aff), {0, r}, Color::hex(0xb3122aff), {0, -r}), 0.04f);
    s.circle({r * 0.38f, r * 0.05f}, r * 0.78f, Paint::linear(Color::hex(0xff5a5aff), {0, r}, Color::hex(0xb3122aff), {0, -r}), 0.04f);
    // This disc has no ink and hides the outlines where the two lobes cross. Its top at 0.68r
    // stays just below the notch between them at about 0.73r, so the dip at the stem survives.
    s.circle({0, -r * 0.12f}, r * 0.8f, Paint::linear(Color::hex(0xff6b6bff), {0, r}, Color::hex(0xc4162eff), {0, -r}), 0);
    s.line({0, r * 0.55f}, {r * 0.12f, r * 1.15f}, 0.05f, Color::hex(0x6b3f22ff), 0.02f);
    s.polygon({{r * 0.12f, r * 0.95f}, {r * 0.7f, r * 1.25f}, {r * 0.95f, r * 0.95f}, {r * 0.45f, r * 0.78f}},
              Paint::linear(Color::hex(0x8be36bff), {0, r * 1.2f}, Color::hex(0x3d9a3bff), {0, r * 0.8f}), 0.03f);
    s.circle({-r * 0.42f, r * 0.3f}, r * 0.2f, Paint::solid(Color{1, 1, 1, 0.55f}), 0);
    s.attachTo(apple, layer::kRing, 5);
}

void attachLogHitChips(engine::GameObject& object, LogLook look) {
    auto& e = burst(object, engine::ParticleEmitter::ParticleShape::Shard, 12);
    const WoodPalette& p = paletteOf(look);
    e.durationSeconds = 0.4;
    e.lifetimeSeconds = {0.25f, 0.45f};
    e.speed = {2, 5};
    e.directionDegrees = {200, 340};  // down and out from the rim's bottom
    e.size = {0.14f, 0.28f};
    // Fresh chips start paler than the core and darken to the colour of the face's edge.
    e.colorOverLife = {{0, kit::lighten(p.core, 0.3f)}, {1, p.edge}};
}

void attachStrikePuff(engine::GameObject& object) {
    auto& e = burst(object, engine::ParticleEmitter::ParticleShape::Circle, 10);
    e.durationSeconds = 0.35;
    e.lifetimeSeconds = {0.2f, 0.35f};
    e.speed = {1, 2.5f};
    e.size = {0.15f, 0.3f};
    // Without gravity the puff spreads in place. It swells to 1.8 times its size while its alpha
    // falls from 0.7 to 0.
    e.gravity = {0, 0};
    e.endSizeScale = 1.8f;
    e.colorOverLife = {{0, Color{1, 1, 1, 0.7f}}, {1, Color{1, 1, 1, 0}}};
}

void attachLogSplinters(engine::GameObject& object, LogLook look) {
    auto& e = burst(object, engine::ParticleEmitter::ParticleShape::Shard, 64);
    const WoodPalette& p = paletteOf(look);
    e.durationSeconds = 1.2;
    e.lifetimeSeconds = {0.7f, 1.2f};
    e.speed = {4, 10};
    // Pieces start across most of the log's area rather than at one point, so the whole log seems
    // to break up. The strong downward pull then drops them within their life of at most 1.2
    // seconds.
    e.spawnRadius = kLogRadius * 0.8f;
    e.size = {0.35f, 0.85f};
    e.gravity = {0, -18};
    e.colorOverLife = {{0, p.edge}, {0.5f, p.bark}, {1, p.barkDark}};
}

void attachAppleJuice(engine::GameObject& object) {
    auto& e = burst(object, engine::ParticleEmitter::ParticleShape::Circle, 16);
    e.durationSeconds = 0.6;
    e.lifetimeSeconds = {0.3f, 0.6f};
    e.speed = {1.5f, 4};
    e.size = {0.06f, 0.14f};
    // The drops turn from pale flesh to red as they age.
    e.colorOverLife = {{0, Color::hex(0xfff0d0ff)}, {1, Color::hex(0xff4a5cff)}};
}

}  // namespace art
