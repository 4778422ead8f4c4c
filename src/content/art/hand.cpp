// The thrower's hand: a gloved fist holding the selected knife, idling and flicking it away.
#include <array>
#include <cmath>
#include <cstdlib>

#include "content/art/art_kit.h"
#include "content/art/knives_internal.h"
#include "platform/core/object.h"

namespace art {

using engine::Affine2;
using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;
using kit::Placed;

namespace {

constexpr double kIdleSeconds = 1.2, kThrowSeconds = 0.3;
const Color kGlove = Color::hex(0x3a4690ff), kGloveLight = Color::hex(0x5f72c8ff), kWrap = Color::hex(0xf1e4c8ff),
            kSleeve = Color::hex(0x242a5cff), kSash = Color::hex(0xe8413cff);

// Skins are named "Dagger_001" …; anything else shows the first knife.
int knifeIndexOfSkin(const std::string& skin) {
    if (skin.rfind("Dagger_", 0) != 0) return 0;
    return std::max(0, std::atoi(skin.c_str() + 7) - 1);
}

void drawArm(ShapeCanvas& c) {
    // The forearm comes in from below right, off the bottom of the screen.
    const auto sleeve = std::to_array<Vec2>({{-0.04f, -0.7f}, {0.36f, -0.6f}, {1.45f, -2.7f}, {1.05f, -3.3f}, {0.55f, -3.3f}});
    kit::inkPolygon(c, sleeve, Paint::linear(kGloveLight, {0, -0.7f}, kSleeve, {1.2f, -3}));
    // bandage wraps at the wrist
    for (int i = 0; i < 3; ++i) {
        const float t = 0.18f + 0.14f * float(i);
        const Vec2 a = Vec2{-0.04f, -0.7f} + (Vec2{0.55f, -3.3f} - Vec2{-0.04f, -0.7f}) * t;
        const Vec2 b = Vec2{0.36f, -0.6f} + (Vec2{1.45f, -2.7f} - Vec2{0.36f, -0.6f}) * t;
        kit::inkLine(c, a + Vec2{0, 0.04f}, b + Vec2{0, -0.04f}, 0.09f, kWrap, 0.03f);
    }
    kit::inkLine(c, {0.8f, -2.3f}, {1.25f, -2.1f}, 0.1f, kSash, 0.035f);
}

void drawFist(ShapeCanvas& c) {
    // palm and back of the hand
    kit::inkRoundedRect(c, {0.07f, -0.46f}, {0.46f, 0.5f}, 0.18f, Paint::linear(kGloveLight, {0, -0.2f}, kGlove, {0, -0.8f}));
    // fingers curled round the handle, in front of it
    for (int i = 0; i < 4; ++i) {
        const float y = -0.28f - 0.125f * float(i);
        kit::inkRoundedRect(c, {-0.06f, y}, {0.28f, 0.14f}, 0.065f, Paint::solid(i % 2 ? kGlove : kGloveLight), 0.035f);
    }
    // thumb over the top
    kit::inkRoundedRect(c, {0.1f, -0.21f}, {0.28f, 0.13f}, 0.065f, Paint::solid(kGloveLight), 0.035f);
    c.circle({0.2f, -0.38f}, 0.045f, Paint::solid(Color{1, 1, 1, 0.25f}));
}

void drawHeldKnife(ShapeCanvas& c, int knife, float scale, float alpha) {
    if (alpha <= 0) return;
    kit::Tinted fade(c, Color{1, 1, 1, alpha});
    Placed at(c, Affine2::scale({kHeldKnifeHeight * scale / knifeArtHeight(), kHeldKnifeHeight * scale / knifeArtHeight()}));
    drawKnifeLocal(c, knife);
}

void drawHand(ShapeCanvas& c, int knife, float lift, float tilt, float knifeScale, float knifeAlpha, float streak) {
    Placed pose(c, Affine2::translation({0, lift}) * Affine2::rotationDegrees(tilt));
    drawArm(c);
    drawHeldKnife(c, knife, knifeScale, knifeAlpha);
    drawFist(c);
    if (streak > 0)
        for (int i = 0; i < 3; ++i) {
            const float x = -0.22f + 0.22f * float(i);
            c.line({x, 0.9f + 0.1f * float(i % 2)}, {x, 0.9f + 0.8f * streak}, 0.05f, Paint::solid(Color{1, 1, 1, 0.7f * streak}),
                   engine::LineCap::Round);
        }
}

void draw(const engine::SkeletonPose& pose, const engine::SkeletonComponent&, engine::SkeletonDrawContext& ctx) {
    const int knife = knifeIndexOfSkin(pose.skinName);
    const kit::Playing p = kit::playing(pose);
    if (p.is("002_Throwing")) {
        const float t = p.seconds;
        // A quick flick up, the knife gone at once; a new one pops into the fist as it settles.
        const float up = t < 0.06f ? kit::easeOutCubic(t / 0.06f) : 1 - kit::easeInOutSine((t - 0.06f) / 0.24f);
        const float reload = kit::progress(0.16f, 0.28f, t);
        const float streak = t < 0.14f ? 1 - t / 0.14f : 0;
        drawHand(ctx.canvas, knife, 0.35f * up, -6 * up, 0.7f + 0.3f * kit::easeOutBack(reload), reload, streak);
        return;
    }
    const float s = p.is("001_Idle") ? std::sin(p.seconds / float(kIdleSeconds) * 2 * engine::kPi) : 0;
    drawHand(ctx.canvas, knife, 0.05f * s, 1.5f * s, 1, 1, 0);
}

}  // namespace

HandArt attachHandArt(engine::GameObject& hand) {
    static const auto data = [] {
        engine::SkeletonDataBuilder b("Hand");
        b.slot("knife", "knife").slot("glove", "glove");
        for (const std::string& skin : knifeSkinNames()) b.skin(skin);
        b.animation("001_Idle", kIdleSeconds).animation("002_Throwing", kThrowSeconds);
        return b.build();
    }();
    static const auto drawer = kit::makeDrawer(draw);
    HandArt art;
    art.skeleton = &kit::addWorldSkeleton(hand, data, drawer, layer::kHand, 0);
    return art;
}

}  // namespace art
