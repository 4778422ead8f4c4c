// World effects: each a skeleton playing one animation once, drawn from its time alone.
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "content/art/art_kit.h"
#include "platform/render/render_skeleton.h"

namespace art {

using engine::Affine2;
using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;
using kit::Placed;
using kit::Tinted;

namespace {

// Runs draw(canvas, seconds) while the named animation plays and has not reached its end.
kit::DrawFn whilePlaying(std::string animation, void (*draw)(ShapeCanvas&, float)) {
    // The lambda keeps its own copy of the name and a plain function pointer, so the drawer
    // depends on nothing that ends when this function returns.
    return [animation, draw](const engine::SkeletonPose& pose, const engine::SkeletonComponent&, engine::SkeletonDrawContext& ctx) {
        const kit::Playing p = kit::playing(pose);
        // The fraction test clears the effect at its end. Without it the last frame would stay on
        // screen for as long as the animation remained current.
        if (p.is(animation) && p.fraction < 1) draw(ctx.canvas, p.seconds);
    };
}

// Sparks: round-capped streaks flying out along directions from lo to hi degrees.
void sparks(ShapeCanvas& c, Vec2 from, int count, float u, float lo, float hi, float reach, uint32_t seed, Color a, Color b,
            float gravity = 0) {
    // Here u is the effect's progress from 0 to 1, and directions are in degrees with 270 pointing
    // down.
    for (int i = 0; i < count; ++i) {
        // Each spark reads keys s and s + 1, so a stride of 23 keeps neighbours from sharing
        // values. The keys depend on the seed and index alone, so a spark keeps its direction and
        // reach from frame to frame.
        const uint32_t s = seed + uint32_t(i) * 23;
        const float dir = kit::hashRange(s, lo, hi), dist = reach * kit::hashRange(s + 1, 0.5f, 1.0f) * kit::easeOutCubic(u);
        // The fall grows with the square of u: with gravity 0.6 the head has dropped 0.15 at u =
        // 0.5 and 0.6 at the end.
        const Vec2 head = from + kit::polar(dist, dir) + Vec2{0, -gravity * u * u};
        // Both the distance and the fall are taken at 0.6 of the head's, so the tail lies on the
        // straight line from the origin to the head and the streak points away from where it
        // started, even while falling.
        const Vec2 tail = from + kit::polar(dist * 0.6f, dir) + Vec2{0, -gravity * u * u * 0.6f};
        // The width goes from 0.085 down to 0.015 while the alpha goes to zero, so a streak thins
        // out before it vanishes.
        c.line(tail, head, 0.07f * (1 - u) + 0.015f, Paint::solid(kit::alpha(i % 2 ? a : b, 1 - u)), engine::LineCap::Round);
    }
}

void flashStar(ShapeCanvas& c, Vec2 at, float u, float size) {
    // Callers speed the star up by passing u times a factor, which runs past 1. Stopping here
    // keeps the size and alpha below from going negative.
    if (u >= 1) return;
    // The star pops to full size over the first third of u while the second factor shrinks it
    // throughout, so at u = 1/3 the scale is about 2/3.
    const float k = kit::easeOutBack(kit::clamp01(u * 3)) * (1 - u);
    c.fillPolygon(kit::starPoints(at, 8, size * 0.3f * k, size * k, 90 + 40 * u), Paint::solid(Color{1, 0.9f, 0.45f, 1 - u}));
    // The white core uses the same angle as the yellow star, so its points stay lined up with the
    // outer ones as both turn by 40 degrees.
    c.fillPolygon(kit::starPoints(at, 8, size * 0.18f * k, size * 0.55f * k, 90 + 40 * u), Paint::solid(Color{1, 1, 1, 1 - u}));
}

// ---- damage flash, on the face ----
constexpr double kDamageSeconds = 0.3;
void drawDamage(ShapeCanvas& c, float t) {
    const float u = kit::clamp01(t / float(kDamageSeconds));
    // The blow lands at the bottom of the face, just inside the rim. The effect's own origin is
    // the face's centre.
    const Vec2 impact{0, -kFaceRadius * 0.95f};
    // The ring starts 0.1 outside the face and widens by another 0.55 while its thickness and
    // alpha both run down to zero.
    c.arc({}, kFaceRadius + 0.1f + 0.55f * kit::easeOutCubic(u), 0.2f * (1 - u), 0, 360, Paint::solid(Color{1, 1, 1, 0.9f * (1 - u)}));
    kit::glow(c, impact, 1.0f * (1 - 0.5f * u), Color{1, 0.75f, 0.3f, 0.7f * (1 - u)});
    flashStar(c, impact, u, 0.75f);
    // Directions from 200 to 340 degrees centre on straight down, so the sparks leave the face and
    // do not cross it.
    sparks(c, impact, 9, u, 200, 340, 1.1f, 7, palette::kGold, palette::kWhite, 0.6f);
}

// ---- a knife sticking in a segment ----
constexpr double kProtectorSeconds = 0.35;
void drawProtectorHit(ShapeCanvas& c, float t) {
    const float u = kit::clamp01(t / float(kProtectorSeconds));
    // At 1.6 times the speed the star is over at u = 0.625, about 0.22 s in, and the splinters
    // finish alone.
    flashStar(c, {}, u * 1.6f, 0.6f);
    sparks(c, {}, 8, u, 195, 345, 1.2f, 31, palette::kWhite, palette::kGold, 0.4f);
    // The tint holds until the function returns, so it must come after the star and sparks, which
    // carry their own fade. The splinters stay opaque up to u = 0.6.
    Tinted fade(c, Color{1, 1, 1, 1 - kit::smoothstep(0.6f, 1.0f, u)});
    for (int i = 0; i < 8; ++i) {
        // A splinter reads the four keys s to s + 3, well inside the stride of 41.
        const uint32_t s = uint32_t(i) * 41 + 9;
        const float dir = kit::hashRange(s, 200, 340), dist = kit::hashRange(s + 1, 0.4f, 1.0f) * kit::easeOutCubic(u);
        const Vec2 at = kit::polar(dist, dir) + Vec2{0, -1.8f * u * u};
        // The rotation applies before the translation, so a splinter spins about its own centre.
        // The placement ends with each pass of the loop, so the transforms do not pile up.
        Placed p(c, Affine2::translation(at) * Affine2::rotationDegrees(kit::hashRange(s + 2, 0, 360) + 600 * u));
        const float len = kit::hashRange(s + 3, 0.14f, 0.26f);
        kit::inkRoundedRect(c, {}, {len, len * 0.32f}, 0.01f, Paint::solid(i % 2 ? Color::hex(0xe0a060ff) : Color::hex(0xfff2d0ff)),
                            0.025f);
    }
}

// ---- a knife striking a marble ----
constexpr double kMarbleSeconds = 0.4;
void drawMarbleHit(ShapeCanvas& c, float t) {
    const float u = kit::clamp01(t / float(kMarbleSeconds));
    // The same eased value drives the ring and the crystals, so they spread at a matching pace.
    const float ring = kit::easeOutCubic(u);
    kit::glow(c, {}, 0.9f, Color{0.4f, 0.95f, 1, 0.6f * (1 - u)});
    c.arc({}, 0.3f + 0.8f * ring, 0.16f * (1 - u), 0, 360, Paint::solid(kit::alpha(palette::kCyan, 1 - u)));
    // The star ends at u = 1/1.3, roughly 0.31 s into the 0.4 s effect.
    flashStar(c, {}, u * 1.3f, 0.55f);
    Tinted fade(c, Color{1, 1, 1, 1 - kit::smoothstep(0.55f, 1.0f, u)});
    for (int i = 0; i < 8; ++i) {
        const uint32_t s = uint32_t(i) * 29 + 3;
        // The crystals sit 45 degrees apart with at most 15 degrees of jitter each way, so two
        // neighbours never come closer than 15 degrees and the burst stays even.
        const float dir = 45.0f * float(i) + kit::hashRange(s, -15, 15);
        // The crystals start 0.25 from the centre, not on one point, and drop by 0.8 by the end.
        const Vec2 at = kit::polar(0.25f + 0.9f * ring * kit::hashRange(s + 1, 0.7f, 1.0f), dir) + Vec2{0, -0.8f * u * u};
        const float k = 0.09f * (1 - 0.5f * u);
        Placed p(c, Affine2::translation(at) * Affine2::rotationDegrees(dir + 300 * u));
        kit::inkPolygon(c, std::to_array<Vec2>({{0, k * 1.4f}, {k, 0}, {0, -k * 1.4f}, {-k, 0}}),
                        Paint::solid(i % 2 ? palette::kCyan : palette::kWhite), 0.025f);
    }
}

// ---- praise words over the face ----
constexpr double kPraiseSeconds = 0.8;
void drawPraise(ShapeCanvas& c, float t, const std::string& word, const kit::WordStyle& style, bool rays) {
    // Three overlapping stages run on t in seconds: the word pops in by 0.16 s, rises from 0.1 s
    // to the end, and fades from 0.55 s. The larger second argument gives the pop more overshoot.
    const float pop = kit::easeOutBack(kit::progress(0, 0.16f, t), 2.2f);
    const float out = kit::progress(0.55f, float(kPraiseSeconds), t);
    const float rise = 0.5f * kit::easeOutCubic(kit::progress(0.1f, float(kPraiseSeconds), t));
    // Declared before the rays and the word so that both fade together.
    Tinted fade(c, Color{1, 1, 1, 1 - out});
    if (rays) kit::rays(c, {0, rise}, 2.0f * pop, 12, 30 * t, Color{1, 0.85f, 0.3f, 0.35f});
    // While fading, the word also swells by up to 15 percent, so it seems to dissolve outwards.
    kit::drawWord(c, word, {0, rise}, 1.0f * pop * (1 + 0.15f * out), style, -4);
}
void drawNice(ShapeCanvas& c, float t) {
    drawPraise(c, t, "NICE!", {palette::kWhite, Color::hex(0xff9a1aff), palette::kInk}, true);
}
void drawGood(ShapeCanvas& c, float t) {
    drawPraise(c, t, "GOOD", {palette::kWhite, Color::hex(0x3ab0ffff), palette::kInk}, false);
}

// ---- the run fails: the face cracks from the ring's foot and shatters ----
constexpr double kCrackSeconds = 0.9;
constexpr float kShatterStart = 0.28f;
/// The red wash over the whole screen as the run fails.
Color crackWash(float t) {
    // The flash climbs to 1 in 0.08 s, then sinks to one half by 0.4 s. The alpha therefore peaks
    // at 0.28 and settles at 0.14. The view and the area around it both take their wash from here,
    // which keeps them the same red at the same time.
    const float flash = t < 0.08f ? t / 0.08f : 1 - 0.5f * kit::progress(0.08f, 0.4f, t);
    return Color{0.9f, 0.1f, 0.15f, 0.28f * flash};
}

/// A jagged crack across the face from its foot: up to five kinks, stopping at the rim.
std::vector<Vec2> crackLine(Vec2 face, Vec2 from, float dir, float length, uint32_t seed) {
    // The start point is in the line from the beginning, so a crack with no room for its first
    // step comes back with one point. Callers check for fewer than two before stroking.
    std::vector<Vec2> line{from};
    Vec2 p = from;
    for (int k = 1; k <= 5; ++k) {
        // The turn adds to the direction already reached, so the crack wanders, by at most 80
        // degrees after five kinks. The keys do not depend on length, so a growing crack keeps its
        // shape.
        dir += kit::hashRange(seed + uint32_t(k), -16, 16);
        const Vec2 next = p + kit::polar(length / 5, dir);
        const Vec2 d = next - face;
        // The point past 97 percent of the radius is dropped, not clipped, so a crack may stop a
        // little short of the rim but does not cross it.
        if (std::sqrt(d.x * d.x + d.y * d.y) > kFaceRadius * 0.97f) break;
        p = next;
        line.push_back(p);
    }
    return line;
}

void drawBreak(ShapeCanvas& c, float t, Vec2 face) {
    const float u = kit::clamp01(t / float(kCrackSeconds));
    // A red flash over the view and a dark red vignette rising round its edges.
    const Vec2 view = Vec2{0, 0} - face;
    c.rect(view, {9.4f, 16.4f}, Paint::solid(crackWash(t)));
    // The vignette is at full strength from u = 0.6, which is 0.54 s, and stays there for the held
    // last frame.
    const float v = kit::smoothstep(0.0f, 0.6f, u);
    // The clear end has the same red as the dark end and differs in alpha alone, so the gradient
    // fades without shifting in hue.
    const Color edge{0.35f, 0.0f, 0.05f, 0.75f * v}, none{0.35f, 0.0f, 0.05f, 0};
    // The band is 2.0 high about 7.2, so it spans 6.2 to 8.2, and the gradient runs between
    // exactly those two edges. Its inner edge is fully clear and leaves no visible seam.
    c.rect(view + Vec2{0, 7.2f}, {9.4f, 2.0f}, Paint::linear(edge, view + Vec2{0, 8.2f}, none, view + Vec2{0, 6.2f}));
    c.rect(view + Vec2{0, -7.2f}, {9.4f, 2.0f}, Paint::linear(edge, view + Vec2{0, -8.2f}, none, view + Vec2{0, -6.2f}));
    // The side bands span 3.2 to 4.8 from the middle and are clear at 3.2 for the same reason.
    c.rect(view + Vec2{-4.0f, 0}, {1.6f, 16.4f}, Paint::linear(edge, view + Vec2{-4.7f, 0}, none, view + Vec2{-3.2f, 0}));
    c.rect(view + Vec2{4.0f, 0}, {1.6f, 16.4f}, Paint::linear(edge, view + Vec2{4.7f, 0}, none, view + Vec2{3.2f, 0}));

    // Cracks run up the face from its foot, where the knives met, and stay once the shards fly.
    const Vec2 foot = face + Vec2{0, -kFaceRadius * 0.45f};
    // The cracks are fully grown at 0.22 s, before the shards start at 0.28 s.
    const float grow = kit::easeOutCubic(kit::progress(0, 0.22f, t));
    // The cracks dim to 65 percent and no further, since they must still show when the animation
    // has ended.
    const float settle = 1 - 0.35f * kit::progress(kShatterStart, 0.9f, t);
    for (int i = 0; i < 7; ++i) {
        const uint32_t s = uint32_t(i) * 53 + 11;
        // Seven directions about 51 degrees apart, the first pointing down, each shifted by up to
        // 14 degrees so that they do not look evenly spaced.
        const float dir = -90 + 360.0f * float(i) / 7 + kit::hashRange(s, -14, 14);
        const std::vector<Vec2> line = crackLine(face, foot, dir, kit::hashRange(s + 1, 1.3f, 2.4f) * grow, s);
        if (line.size() < 2) continue;
        // A wide ink stroke goes down first and a thin pale one over it, so each crack reads as a
        // lit gap with dark edges.
        c.stroke(line, false, 0.15f, kit::alpha(palette::kInk, 0.95f * settle));
        c.stroke(line, false, 0.045f, Color{1, 0.95f, 0.9f, 0.9f * settle});
        // One branch from its middle.
        const Vec2 mid = line[line.size() / 2];
        // The branch starts from a point already on the crack. Its keys begin past s + 40, beyond
        // those of the main crack and below the next crack's, which start at s + 53.
        const std::vector<Vec2> branch = crackLine(face, mid, dir + kit::hashRange(s + 9, -70, 70), 0.9f * grow, s + 40);
        if (branch.size() >= 2) {
            c.stroke(branch, false, 0.09f, kit::alpha(palette::kInk, 0.9f * settle));
            c.stroke(branch, false, 0.03f, Color{1, 0.95f, 0.9f, 0.8f * settle});
        }
    }
    flashStar(c, foot, kit::clamp01(t / 0.3f), 0.9f);

    // Then it shatters: a ring of light and inked shards bursting off the face and falling.
    if (t < kShatterStart) return;
    // The shatter runs on its own clock: su covers the 0.62 s left after the start, so t = 0.59
    // gives su = 0.5.
    const float st = t - kShatterStart, su = kit::clamp01(st / float(kCrackSeconds - kShatterStart));
    c.arc(face, kFaceRadius * (1 + 0.6f * kit::easeOutCubic(su)), 0.22f * (1 - su), 0, 360,
          Paint::solid(Color{1, 0.95f, 0.9f, 0.85f * (1 - su)}));
    // This fade covers the shards and the sparks below. The cracks, wash and vignette were drawn
    // before it and so remain when su reaches 1.
    Tinted fade(c, Color{1, 1, 1, 1 - kit::smoothstep(0.65f, 1.0f, su)});
    for (int i = 0; i < 16; ++i) {
        const uint32_t s = uint32_t(i) * 37 + 5;
        const float dir = 360.0f * float(i) / 16 + kit::hashRange(s, -10, 10);
        // The shards start inside the face, between 45 and 95 percent of its radius, and fly on
        // along the same direction, so they seem to come off its surface.
        const Vec2 start = face + kit::polar(kFaceRadius * kit::hashRange(s + 1, 0.45f, 0.95f), dir);
        const float fly = kit::hashRange(s + 2, 1.2f, 2.6f) * kit::easeOutCubic(su);
        const Vec2 at = start + kit::polar(fly, dir) + Vec2{0, -2.4f * su * su};
        const float k = kit::hashRange(s + 3, 0.22f, 0.4f) * (1 - 0.4f * su);
        Placed p(c, Affine2::translation(at) * Affine2::rotationDegrees(dir + kit::hashRange(s + 4, 200, 520) * su));
        const Color fill = i % 3 == 0 ? Color{1, 0.93f, 0.85f, 1} : i % 3 == 1 ? Color{0.9f, 0.86f, 1, 1} : Color{1, 0.7f, 0.55f, 1};
        kit::inkPolygon(c, std::to_array<Vec2>({{0, k * 1.3f}, {k * 0.9f, -k * 0.6f}, {-k * 0.7f, -k * 0.8f}}), Paint::solid(fill), 0.03f);
    }
    sparks(c, face, 10, su, 0, 360, 2.4f, 91, palette::kWhite, palette::kGold, 1.2f);
}

// ---- inner mark struck in the second battle ----
constexpr double kInnerSeconds = 0.45;
void drawInnerHit(ShapeCanvas& c, float t) {
    const float u = kit::clamp01(t / float(kInnerSeconds));
    // The star is at full size at u = 0.4, which is 0.18 s. The glow, rays and both stars share
    // this scale and pop as one.
    const float k = kit::easeOutBack(kit::clamp01(u * 2.5f), 2.0f);
    kit::glow(c, {}, 1.8f * k, Color{1, 0.85f, 0.3f, 0.6f * (1 - u)});
    kit::rays(c, {}, 2.4f * k, 16, 60 * u, Color{1, 0.95f, 0.6f, 0.45f * (1 - u)});
    // The glow and rays above fade by their own alpha. The stars, ring and sparks below take this
    // tint, the ring and sparks on top of their own fade.
    Tinted fade(c, Color{1, 1, 1, 1 - kit::smoothstep(0.6f, 1.0f, u)});
    kit::inkPolygon(c, kit::starPoints({}, 5, 0.35f * k, 0.8f * k, 90 + 90 * u), Paint::solid(palette::kGold), 0.05f);
    c.fillPolygon(kit::starPoints({}, 5, 0.18f * k, 0.4f * k, 90 + 90 * u), Paint::solid(palette::kWhite));
    c.arc({}, 0.8f + 1.4f * kit::easeOutCubic(u), 0.14f * (1 - u), 0, 360, Paint::solid(Color{1, 1, 1, 1 - u}));
    sparks(c, {}, 12, u, 0, 360, 2.2f, 77, palette::kGold, palette::kWhite);
}

}  // namespace

EffectArt attachDamageFlashArt(engine::GameObject& effect) {
    // The animation name given to whilePlaying must match the one given to the skeleton, or
    // nothing is drawn. The length is the constant drawDamage divides by, so u reaches 1 just as
    // the animation ends. The other effects here follow the same two rules.
    return kit::worldEffect(effect, "DamageFlash", "damage", kDamageSeconds, whilePlaying("damage", drawDamage));
}

EffectArt attachProtectorHitArt(engine::GameObject& effect) {
    return kit::worldEffect(effect, "ProtectorHit", "hit", kProtectorSeconds, whilePlaying("hit", drawProtectorHit));
}

EffectArt attachMarbleHitArt(engine::GameObject& effect) {
    return kit::worldEffect(effect, "MarbleHit", "burst", kMarbleSeconds, whilePlaying("burst", drawMarbleHit));
}

PraiseArt attachPraiseArt(engine::GameObject& effect) {
    // Data and drawer are made on the first call and shared by later praise effects. One skeleton
    // carries both words as two animations, and whichever is playing decides the word drawn.
    static const auto data = engine::SkeletonDataBuilder("Praise")
                                 .animation("NinChar", kPraiseSeconds)
                                 .animation("NotPerfect", kPraiseSeconds)
                                 .build();
    static const auto drawer = kit::makeDrawer([](const engine::SkeletonPose& pose, const engine::SkeletonComponent&,
                                                  engine::SkeletonDrawContext& ctx) {
        const kit::Playing p = kit::playing(pose);
        if (!p.playing || p.fraction >= 1) return;
        if (p.is("NinChar")) drawNice(ctx.canvas, p.seconds);
        else if (p.is("NotPerfect")) drawGood(ctx.canvas, p.seconds);
    });
    PraiseArt art;
    art.skeleton = &kit::addWorldSkeleton(effect, data, drawer, layer::kEffects, 10);
    return art;
}

// With no offset the cracks and shards are centred on the effect object itself.
EffectArt attachGameOverArt(engine::GameObject& effect) { return attachGameOverArt(effect, {0, 0}); }

EffectArt attachGameOverArt(engine::GameObject& effect, Vec2 faceOffset) {
    // The drawer is written out here because whilePlaying stops drawing at the end, and this
    // effect has to stay.
    EffectArt art = kit::worldEffect(
        effect, "GameOverCrack", "crack", kCrackSeconds,
        [faceOffset](const engine::SkeletonPose& pose, const engine::SkeletonComponent&, engine::SkeletonDrawContext& ctx) {
            // Holds its last frame (the cracks): the result screen comes over it.
            const kit::Playing p = kit::playing(pose);
            if (!p.is("crack")) return;
            // Around the 9:16 view only the wash reaches out, to the screen's edges.
            if (const std::optional<engine::Rect> cover = ctx.canvas.screenCover())
                ctx.canvas.rect(cover->center(), cover->size(), Paint::solid(crackWash(p.seconds)));
            else
                drawBreak(ctx.canvas, p.seconds, faceOffset);
        },
        20);
    // Set after worldEffect, which attaches the skeleton, and only if a renderer is found on the
    // object.
    if (auto* renderer = effect.getComponent<engine::SkeletonRenderer>()) renderer->fillsScreen = true;
    return art;
}

EffectArt attachInnerHitArt(engine::GameObject& effect) {
    return kit::worldEffect(effect, "InnerHit", "inner_hit", kInnerSeconds, whilePlaying("inner_hit", drawInnerHit), 8);
}

}  // namespace art
