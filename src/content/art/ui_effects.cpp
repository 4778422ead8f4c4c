// UI skeletons: the boss intro banner, the boss defeat, the coin reward burst, the continue
// countdown and the flying coin. Skeleton units: 1 = 100 canvas units, origin at the rect pivot.
#include <array>
#include <cmath>
#include <string>

#include "content/art/art_kit.h"

namespace art {

using engine::Affine2;
using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;
using kit::Placed;
using kit::Tinted;

namespace {

// Draws six short UI animations as functions of time alone. Each attach function gives
// kit::uiEffect a name, a length, a canvas size and a draw callback; onlyWhile builds that
// callback, which reads the playing animation from the pose and passes its seconds to a draw
// function. Nothing is kept between frames: scattered values come from hashes of an index, so the
// same time gives the same picture. The animation name must be the same in both places of an
// attach function, or nothing is drawn.
constexpr float kInkUi = 0.06f;  // skeleton units (6 canvas units)
const Vec2 kFullScreen{1080, 1920};

kit::DrawFn onlyWhile(std::string animation, void (*draw)(ShapeCanvas&, float), bool holdLastFrame = false) {
    return [animation, draw, holdLastFrame](const engine::SkeletonPose& pose, const engine::SkeletonComponent&,
                                            engine::SkeletonDrawContext& ctx) {
        const kit::Playing p = kit::playing(pose);
        // At fraction 1 the picture vanishes unless the last frame is held, so a held draw
        // function must cope with its end time.
        if (p.is(animation) && (holdLastFrame || p.fraction < 1)) draw(ctx.canvas, p.seconds);
    };
}

// ---- boss intro ----
constexpr double kIntroSeconds = 2.0;
void hazardStrip(ShapeCanvas& c, float y, float scroll) {
    c.rect({0, y}, {12, 0.32f}, Paint::solid(palette::kGold));
    for (int i = -12; i < 11; ++i) {
        // The remainder shifts the stripes by less than their 0.5 spacing, so the pattern repeats
        // without a seam. A scroll of 0.7 shifts by 0.2; a negative scroll shifts left.
        const float x = float(i) * 0.5f + std::fmod(scroll, 0.5f);
        if (x < -5.9f || x > 5.5f) continue;
        c.fillPolygon(std::to_array<Vec2>({{x, y - 0.16f}, {x + 0.22f, y - 0.16f}, {x + 0.36f, y + 0.16f}, {x + 0.14f, y + 0.16f}}),
                      Paint::solid(palette::kInk));
    }
}
void drawBossIntro(ShapeCanvas& c, float t) {
    const float in = kit::easeOutCubic(kit::progress(0, 0.25f, t)), out = kit::easeInCubic(kit::progress(1.7f, 2.0f, t));
    // Runs from -12 to 0 during the entry, stays at 0, then goes to 12 in the last 0.3 seconds: in
    // from the left, out to the right.
    const float slide = (1 - in) * -12 + out * 12;
    c.rect({}, {10.8f, 19.2f}, Paint::solid(Color{0.05f, 0, 0.08f, 0.45f * in * (1 - out)}));
    {
        // The block ends this placement before the title, which applies its own slide and tilt.
        Placed band(c, Affine2::translation({slide, 0}) * Affine2::rotationDegrees(-6));
        c.rect({0, 0}, {12, 2.9f}, Paint::linear(Color::hex(0x8c0f2aff), {0, 1.45f}, Color::hex(0x3a0418ff), {0, -1.45f}));
        hazardStrip(c, 1.45f, t * 2);
        hazardStrip(c, -1.45f, -t * 2);
        if (t > 0.22f && t < 0.45f) c.rect({}, {12, 2.9f}, Paint::solid(Color{1, 1, 1, 0.7f * (1 - kit::progress(0.22f, 0.45f, t))}));
    }
    const float pop = kit::easeOutBack(kit::progress(0.22f, 0.5f, t), 2.0f);
    // Starts when the pop ends at 0.5 and shrinks to nothing by 0.8, so the title comes to rest
    // without a jump.
    const float shake = t > 0.5f && t < 0.8f ? 0.08f * std::sin(t * 90) * (1 - kit::progress(0.5f, 0.8f, t)) : 0;
    Tinted fade(c, Color{1, 1, 1, 1 - out});
    kit::drawWord(c, "BOSS FIGHT", {shake + slide * 0.3f, 0.05f}, 1.7f * pop, {Color::hex(0xfff2a0ff), Color::hex(0xff3a2aff), palette::kInk}, -6);
}

// ---- boss defeat ----
constexpr double kDefeatSeconds = 2.4;
void drawBossDefeat(ShapeCanvas& c, float t) {
    const float in = kit::progress(0, 0.3f, t), out = kit::progress(2.0f, float(kDefeatSeconds), t);
    const float alpha = in * (1 - out);
    kit::rays(c, {0, 1.0f}, 8, 14, 20 * t, Color{1, 0.85f, 0.3f, 0.28f * alpha});
    kit::glow(c, {0, 1.0f}, 4, Color{1, 0.9f, 0.5f, 0.45f * alpha});
    for (int i = 0; i < 36; ++i) {
        const uint32_t s = uint32_t(i) * 37 + 5;
        const float start = kit::hashRange(s, 0.15f, 1.5f), fall = kit::progress(start, start + 1.0f, t);
        if (fall <= 0 || fall >= 1) continue;
        const float x = kit::hashRange(s + 1, -5, 5) + 0.4f * std::sin(fall * 6 + float(i));
        // The fall runs from 10.5 to -10.5, past the screen's edges at 9.6 both ways, so a coin
        // that completes its fall appears and vanishes out of sight.
        const float y = 10.5f - 21 * kit::easeInCubic(fall * 0.6f + 0.4f * fall);
        kit::coin(c, {x, y}, kit::hashRange(s + 2, 0.28f, 0.45f), std::cos((t + float(i)) * 9), kInkUi);
    }
    // A dark banner under the words, so that they stand out over every season's sky.
    const float unroll = kit::easeOutCubic(kit::progress(0.05f, 0.3f, t));
    c.roundedRect({0, 0.35f}, Vec2{9.8f * unroll, 3.5f}, 0.5f, Paint::solid(Color{0.1f, 0.06f, 0.19f, 0.8f * alpha}));
    c.roundedRect({0, 2.05f}, Vec2{9.8f * unroll, 0.12f}, 0.06f, Paint::solid(Color{1, 0.82f, 0.3f, 0.9f * alpha}));
    c.roundedRect({0, -1.35f}, Vec2{9.8f * unroll, 0.12f}, 0.06f, Paint::solid(Color{1, 0.82f, 0.3f, 0.9f * alpha}));
    const float pop = kit::easeOutBack(kit::progress(0.1f, 0.4f, t), 2.0f);
    Tinted fade(c, Color{1, 1, 1, 1 - out});
    kit::drawWord(c, "VICTORY!", {0, 1.0f + 0.1f * std::sin(t * 4)}, 1.8f * pop, {palette::kWhite, palette::kGold, palette::kInk});
    kit::drawWord(c, "STAGE CLEAR", {0, -0.6f}, 0.7f * kit::easeOutBack(kit::progress(0.35f, 0.6f, t)),
                  {palette::kWhite, Color::hex(0x7ff0ffff), palette::kInk});
}

// ---- coin reward burst ----
constexpr double kCoinBurstSeconds = 1.2;
void drawCoinBurst(ShapeCanvas& c, float t) {
    const float out = kit::progress(1.0f, float(kCoinBurstSeconds), t);
    Tinted fade(c, Color{1, 1, 1, 1 - out});
    const float pop = kit::easeOutBack(kit::progress(0, 0.25f, t), 2.2f);
    kit::rays(c, {}, 3.2f * pop, 12, 25 * t, Color{1, 0.9f, 0.4f, 0.4f});
    kit::glow(c, {}, 2.2f * pop, Color{1, 0.85f, 0.3f, 0.6f});
    for (int i = 0; i < 14; ++i) {
        const uint32_t s = uint32_t(i) * 43 + 1;
        const float u = kit::progress(0.08f, 1.0f, t);
        const float dir = kit::hashRange(s, 20, 160), speed = kit::hashRange(s + 1, 3, 6);
        // Throw plus gravity: straight up at speed 6 the height is 6u - 9u*u, with its peak of 1
        // at u = 1/3 and -3 at the end, the lower edge of the 600 canvas.
        const Vec2 p = kit::polar(speed * u, dir) + Vec2{0, -9 * u * u};
        kit::coin(c, p, 0.32f, std::cos((t + float(i)) * 10), kInkUi);
    }
    // Stays face on until the pop ends at 0.25, then turns. Drawn last, it covers the point the
    // small coins start from.
    kit::coin(c, {}, 1.1f * pop, std::cos(std::max(0.0f, t - 0.25f) * 6), kInkUi * 1.5f);
}

// ---- continue countdown ----
constexpr double kCountdownSeconds = 5.0;
void drawCountdown(ShapeCanvas& c, float t) {
    // Clamped because this effect holds its last frame, so a time at or past the end gives zero.
    const float left = std::max(0.0f, float(kCountdownSeconds) - t);
    const float fraction = left / float(kCountdownSeconds);
    // Green at full time, gold at half, red at zero. Both branches give gold at 0.5, so there is
    // no colour step.
    const Color col = fraction > 0.5f ? kit::mix(palette::kGold, Color::hex(0x5ae07aff), (fraction - 0.5f) * 2)
                                      : kit::mix(palette::kRed, palette::kGold, fraction * 2);
    kit::inkCircle(c, {}, 1.35f, Paint::solid(Color::hex(0x241a44ff)), kInkUi);
    c.arc({}, 1.25f, 0.26f, 0, 360, Paint::solid(Color::hex(0x3e3466ff)));
    // Begins at the top; at fraction 0.25 it spans 90 to 180 degrees, the top left quarter.
    if (fraction > 0) c.arc({}, 1.25f, 0.26f, 90, 90 + 360 * fraction, Paint::solid(col));
    if (left > 0) {
        // Rounding up shows 5 for the whole first second and 1 until the very end, never 0.
        const int second = int(std::ceil(left));
        const float since = float(second) - left;  // 0 at each new number
        // With 3.9 seconds left the number is 4, since is 0.1 and the scale is about 1.05, on its
        // way from 1.25 to 1.
        const float beat = 1 + 0.25f * (1 - kit::easeOutCubic(kit::clamp01(since / 0.25f)));
        kit::drawWord(c, std::to_string(second), {0, 0.02f}, 1.3f * beat, {palette::kWhite, col, palette::kInk});
    }
}

// ---- flying coin and its arrival ----
constexpr double kSpinSeconds = 0.4, kArrivalSeconds = 0.35;
// One full turn in kSpinSeconds, face on at both ends, so a repeat shows no jump.
void drawFlyingCoin(ShapeCanvas& c, float t) { kit::coin(c, {}, 0.35f, std::cos(t / float(kSpinSeconds) * 2 * engine::kPi), kInkUi); }
void drawArrival(ShapeCanvas& c, float t) {
    const float u = kit::clamp01(t / float(kArrivalSeconds));
    c.arc({}, 0.3f + 0.6f * kit::easeOutCubic(u), 0.12f * (1 - u), 0, 360, Paint::solid(kit::alpha(palette::kGold, 1 - u)));
    for (int i = 0; i < 6; ++i) {
        const Vec2 p = kit::polar(0.3f + 0.5f * kit::easeOutCubic(u), 60.0f * float(i) + 30);
        c.fillPolygon(kit::starPoints(p, 4, 0.03f, 0.13f * (1 - u)), Paint::solid(Color{1, 1, 1, 1 - u}));
    }
    // Placed after the ring and sparks, which carry their own alpha and would otherwise fade
    // twice.
    Tinted fade(c, Color{1, 1, 1, 1 - u});
    kit::coin(c, {}, 0.35f * (1 + 0.3f * u), 1, kInkUi);
}

}  // namespace

EffectArt attachBossIntroArt(engine::GameObject& o) {
    return kit::uiEffect(o, "BossIntro", "boss_intro", kIntroSeconds, onlyWhile("boss_intro", drawBossIntro), kFullScreen);
}

EffectArt attachBossDefeatArt(engine::GameObject& o) {
    return kit::uiEffect(o, "BossDefeat", "boss_defeat", kDefeatSeconds, onlyWhile("boss_defeat", drawBossDefeat), kFullScreen,
                         {{.timeSeconds = kSwitchBackgroundSeconds, .eventName = kSwitchBackgroundEvent}});
}

EffectArt attachCoinBurstArt(engine::GameObject& o) {
    return kit::uiEffect(o, "CoinBurst", "coin_burst", kCoinBurstSeconds, onlyWhile("coin_burst", drawCoinBurst), {600, 600});
}

// Holding the last frame leaves the empty dial up once the number is gone.
EffectArt attachCountdownArt(engine::GameObject& o) {
    return kit::uiEffect(o, "Countdown", "countdown", kCountdownSeconds, onlyWhile("countdown", drawCountdown, true), {280, 280});
}

EffectArt attachFlyingCoinArt(engine::GameObject& o) {
    return kit::uiEffect(o, "FlyingCoin", "animation", kSpinSeconds, onlyWhile("animation", drawFlyingCoin, true), {70, 70});
}

EffectArt attachCoinArrivalArt(engine::GameObject& o) {
    return kit::uiEffect(o, "CoinArrival", "animation", kArrivalSeconds, onlyWhile("animation", drawArrival), {100, 100});
}

}  // namespace art
