// The longsword of the second battle: it idles at the lower right and slashes or thrusts through
// the boss kLongswordReach above its origin; and the blow's hit effect.
#include <array>
#include <cmath>
#include <cstdlib>

#include "content/art/art_kit.h"
#include "content/art/longswords_internal.h"

namespace art {

using engine::Affine2;
using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;
using kit::Placed;

namespace {

// Animates the longsword in code: each frame's pose is computed from the animation name and its
// time, then the trail or thrust lines and the sword are drawn from it. One table of swings feeds
// everything, namely the list given to callers, the skeleton's animations and hit events, and the
// key poses used for drawing, so timing and picture stay together. Attaching the art builds the
// shared skeleton data and registers the draw function, which runs for each pose. The hit effect
// is separate, with its own short animation and no link to the swing.
constexpr double kIdleSeconds = 1.6, kHitSeconds = 0.35;
constexpr float kSwordLength = 4.6f;  // world units, pommel to tip

// Where the guard is and which way the blade points (degrees from straight up, counter-clockwise).
struct SwordPose {
    // Seconds since the swing began; it matters in key poses, and idlePose leaves it at 0.
    float t;
    Vec2 guard;
    float angle;
};

// One full sine wave per kIdleSeconds, so the loop closes without a jump. At 0.4 s the guard is at
// y = 0.68 and the blade at -17 degrees.
SwordPose idlePose(float seconds) {
    const float s = std::sin(seconds / float(kIdleSeconds) * 2 * engine::kPi);
    return {0, {1.7f, 0.6f + 0.08f * s}, -20 + 3 * s};
}

struct Swing {
    SwingInfo info;
    // Times must rise from key to key and stay below the duration. A slash needs at least three
    // keys, since its trail reads the first three; a thrust needs two.
    std::vector<SwordPose> keys;  // between the idle pose at 0 and at the end
    bool thrust = false;
};

const std::vector<Swing>& swings() {
    static const std::vector<Swing> all = [] {
        // Strike heights are measured down from the boss, so changing kLongswordReach moves the
        // blows with it.
        const float face = kLongswordReach;
        std::vector<Swing> out;
        // The second key is at 0.15 s, the same as the event time, so the hit fires as the blade
        // stands upright in front of the boss. Move one and the other has to follow.
        out.push_back({{"Swing_01", "hit_01", 0.15, 0.45, 15},
                       {{0.09f, {1.3f, face - 3.8f}, -95}, {0.15f, {0, face - 2.6f}, 0}, {0.22f, {-1.1f, face - 3.1f}, 95}}});
        // The first slash mirrored: the signs of x and of the angles are flipped, the times are
        // the same.
        out.push_back({{"Swing_02", "hit_02", 0.15, 0.45, -15},
                       {{0.09f, {-1.3f, face - 3.8f}, 95}, {0.15f, {0, face - 2.6f}, 0}, {0.22f, {1.1f, face - 3.1f}, -95}}});
        // Every blow lands within 0.15 s of the tap: the first boss takes taps until 0.15 s
        // before its window closes, so a tap it accepts always strikes inside the window.
        out.push_back({{"Swing_03", "hit_03", 0.15, 0.5, 90},
                       {{0.08f, {0.6f, 1.0f}, -5}, {0.15f, {0, face - 2.2f}, 0}, {0.28f, {0, face - 2.8f}, 0}},
                       true});
        return out;
    }();
    return all;
}

SwordPose poseAt(const Swing& swing, float t) {
    std::vector<SwordPose> keys{idlePose(0)};
    keys.insert(keys.end(), swing.keys.begin(), swing.keys.end());
    // Ends on the idle pose of time 0, so an Idle started afterwards carries on without a jump.
    SwordPose end = idlePose(0);
    end.t = float(swing.info.durationSeconds);
    keys.push_back(end);
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const SwordPose &a = keys[i], &b = keys[i + 1];
        // The last segment is never skipped, so a time past the end holds the final pose.
        if (t > b.t && i + 2 < keys.size()) continue;
        const float u = kit::easeInOutSine(kit::progress(a.t, b.t, t));
        return {t, a.guard + (b.guard - a.guard) * u, a.angle + (b.angle - a.angle) * u};
    }
    return end;
}

void drawSword(ShapeCanvas& c, int index, const SwordPose& p) {
    const float s = kSwordLength / longswordLocalLength();
    // Read from right to left: scale, turn about the local origin, then move that origin to the
    // guard position. Another order would swing the sword around the wrong point.
    Placed at(c, Affine2::translation(p.guard) * Affine2::rotationDegrees(p.angle) * Affine2::scale({s, s}));
    drawLongswordLocal(c, index);
}

void drawSlashTrail(ShapeCanvas& c, const Swing& swing, float t) {
    const SwordPose& from = swing.keys[0];
    const SwordPose& to = swing.keys[2];
    // Shown from the first key until 0.1 s after the third, for Swing_01 from 0.09 to 0.32 s.
    if (t < from.t || t > to.t + 0.1f) return;
    const float fade = 1 - kit::progress(to.t, to.t + 0.1f, t);
    // Time stops at the third key, otherwise the trail would shrink as the sword returns to rest
    // while it fades.
    const float now = poseAt(swing, std::min(t, to.t)).angle;
    // Adding 90 turns "degrees from up" into the arc's angles. The min and max are needed because
    // Swing_02 turns the other way: at 0.15 s it spans 90 to 185, Swing_01 -5 to 90.
    const float a0 = 90 + std::min(from.angle, now), a1 = 90 + std::max(from.angle, now);
    // The trail keeps the guard position of the strike as its centre, although the guard itself
    // moves during the swing.
    const Vec2 pivot = swing.keys[1].guard;
    c.arc(pivot, kSwordLength * 0.8f, 2.2f, a0, a1, Paint::solid(Color{0.75f, 0.9f, 1, 0.22f * fade}));
    c.arc(pivot, kSwordLength * 0.8f, 0.55f, a0, a1, Paint::solid(Color{1, 1, 1, 0.65f * fade}));
    c.arc(pivot, kSwordLength * 0.8f + 0.08f, 0.12f, a0, a1, Paint::solid(Color{1, 0.9f, 0.5f, 0.9f * fade}));
}

void drawThrustLines(ShapeCanvas& c, const Swing& swing, float t) {
    const float a = swing.keys[0].t, b = swing.keys[1].t + 0.08f;
    if (t < a || t > b) return;
    // Falls from 1 to 0 over the window, shortening and fading the lines together; their lower
    // ends stay put.
    const float k = 1 - kit::progress(a, b, t);
    for (int i = 0; i < 5; ++i) {
        const float x = -0.6f + 0.3f * float(i), y0 = kLongswordReach - 4.0f + 0.3f * float(i % 2);
        c.line({x, y0}, {x, y0 + 2.2f * k}, 0.06f, Paint::solid(Color{1, 1, 1, 0.6f * k}), engine::LineCap::Round);
    }
}

int swordIndexOfSkin(const std::string& skin) {
    if (skin.rfind("Sword_", 0) != 0) return 0;
    // "Sword_002" gives 1. A name without a number parses as 0, and the max keeps that from
    // becoming -1.
    return std::max(0, std::atoi(skin.c_str() + 6) - 1);
}

void drawLongswordPose(const engine::SkeletonPose& pose, const engine::SkeletonComponent&, engine::SkeletonDrawContext& ctx) {
    const int index = swordIndexOfSkin(pose.skinName);
    const kit::Playing p = kit::playing(pose);
    for (const Swing& swing : swings()) {
        if (!p.is(swing.info.animationName)) continue;
        // Drawn before the sword, so the blade lies on top of its own trail.
        if (swing.thrust) drawThrustLines(ctx.canvas, swing, p.seconds);
        else drawSlashTrail(ctx.canvas, swing, p.seconds);
        drawSword(ctx.canvas, index, poseAt(swing, p.seconds));
        return;
    }
    // Any other animation name shows the sword at rest, in the idle pose of time 0.
    const SwordPose idle = idlePose(p.is("Idle") ? p.seconds : 0);
    // A soft aura behind the resting blade.
    kit::glow(ctx.canvas, idle.guard + kit::rotate({0, 2.0f}, idle.angle), 1.6f, Color{1, 0.9f, 0.5f, 0.25f});
    drawSword(ctx.canvas, index, idle);
}

void drawHit(ShapeCanvas& c, float t) {
    const float u = kit::clamp01(t / float(kHitSeconds));
    // The streak shoots from left to right within the first 0.07 s, a fifth of the effect.
    const float reveal = kit::easeOutCubic(kit::progress(0, 0.07f, t));
    // Full thickness for the first quarter, then narrowing to nothing at the end.
    const float thin = 1 - kit::smoothstep(0.25f, 1.0f, u);
    const float x0 = -2.3f, x1 = x0 + 4.6f * reveal, mid = (x0 + x1) * 0.5f;
    if (thin > 0) {
        c.fillPolygon(std::to_array<Vec2>({{x0, 0}, {mid, 0.42f * thin}, {x1, 0}, {mid, -0.42f * thin}}),
                      Paint::solid(Color{1, 0.78f, 0.25f, 0.6f * thin}));
        c.fillPolygon(std::to_array<Vec2>({{x0 + 0.2f, 0}, {mid, 0.16f * thin}, {x1 - 0.1f, 0}, {mid, -0.16f * thin}}),
                      Paint::solid(Color{1, 1, 1, thin}));
    }
    const float ring = kit::easeOutCubic(u);
    c.arc({}, 0.4f + 1.3f * ring, 0.2f * (1 - u), 0, 360, Paint::solid(Color{1, 1, 1, 0.8f * (1 - u)}));
    for (int i = 0; i < 10; ++i) {
        // Hashing the ray's number gives the same direction on each frame; fresh random numbers
        // would make the rays flicker.
        const float dir = kit::hashRange(uint32_t(i) * 19 + 3, 0, 360);
        const float r0 = 0.3f + 1.6f * ring * kit::hashRange(uint32_t(i) * 5 + 1, 0.6f, 1.0f);
        const float len = 0.5f * (1 - u);
        const Color col = i % 2 ? palette::kGold : palette::kWhite;
        c.line(kit::polar(r0, dir), kit::polar(r0 + len, dir), 0.07f * (1 - u) + 0.01f, Paint::solid(kit::alpha(col, 1 - u)),
               engine::LineCap::Round);
    }
}

}  // namespace

std::vector<SwingInfo> longswordSwings() {
    std::vector<SwingInfo> out;
    for (const Swing& s : swings()) out.push_back(s.info);
    return out;
}

engine::SkeletonAnimation* attachLongswordArt(engine::GameObject& longsword) {
    // Built once and shared by each longsword attached later; skins and animations are fixed from
    // then on.
    static const auto data = [] {
        engine::SkeletonDataBuilder b("Longsword");
        b.slot("sword", "sword");
        for (const std::string& skin : longswordSkinNames()) b.skin(skin);
        b.animation("Idle", kIdleSeconds);
        for (const Swing& s : swings())
            b.animation(s.info.animationName, s.info.durationSeconds,
                        {{.timeSeconds = s.info.eventSeconds, .eventName = s.info.eventName}});
        return b.build();
    }();
    static const auto drawer = kit::makeDrawer(drawLongswordPose);
    return &kit::addWorldSkeleton(longsword, data, drawer, layer::kHand, 0);
}

EffectArt attachLongswordHitEffectArt(engine::GameObject& effect) {
    return kit::worldEffect(effect, "LongswordHit", "Hit", kHitSeconds,
                            [](const engine::SkeletonPose& pose, const engine::SkeletonComponent&,
                               engine::SkeletonDrawContext& ctx) {
                                const kit::Playing p = kit::playing(pose);
                                // Draws nothing once the animation has finished, so no leftover
                                // remains on a held last frame.
                                if (p.is("Hit") && p.fraction < 1) drawHit(ctx.canvas, p.seconds);
                            },
                            5);
}

}  // namespace art
