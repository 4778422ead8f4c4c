/*
 * Checks the easing functions and the keyed animation curves that can stand in for them. Named
 * eases are compared with separate double-precision formulas, then with values worked out by hand,
 * and then at and beyond both ends of the range. The curve tests pin down interpolation, clamping,
 * key sorting and infinite tangents, and the last test runs both kinds through the common Easing
 * wrapper. The tests share only constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/tween/curve.h"
#include "platform/tween/easing.h"

using namespace engine;

namespace {
constexpr double kPiD = 3.14159265358979323846;
constexpr double kOvershoot = 1.70158;

// Reference formulas written independently of the engine's (different algebraic forms, double).
double refInBack(double t) { return t * t * ((kOvershoot + 1) * t - kOvershoot); }
double refOutBack(double t) {
    const double u = t - 1;
    return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
}
// Each half runs at double speed with a larger overshoot s. The halves meet at 0.5: there u = -1,
// so the second gives 0.5 * (-(s + 1) + s + 2) = 0.5.
double refInOutBack(double t) {
    const double s = kOvershoot * 1.525;
    if (t < 0.5) return 2 * t * t * ((s + 1) * 2 * t - s);
    const double u = 2 * t - 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}
double refReference(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::sin((1 - t) * kPiD / 2);
        case Ease::OutSine: return std::cos((1 - t) * kPiD / 2);
        case Ease::InOutSine: return 0.5 - 0.5 * std::cos(t * kPiD);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return (t - 1) * (t - 1) * (t - 1) + 1;
        case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::InBack: return refInBack(t);
        case Ease::OutBack: return refOutBack(t);
        case Ease::InOutBack: return refInOutBack(t);
        // Two full sine turns under a cubic fade-out. The divisor is the highest value of that
        // product, reached near t = 0.104, so the peak comes out as 1.
        case Ease::Punch: return std::sin(4 * kPiD * t) * std::pow(1 - t, 3) / 0.6944258094;
    }
    // Reached only by a value outside the cases above. With no default label, a compiler that
    // checks enum switches can point out an Ease that lacks a formula.
    return 0;
}

// Written out by hand: an ease missing here is skipped by every loop over this list, and no test
// fails for it.
const Ease kAllEases[] = {Ease::Linear,    Ease::InSine,    Ease::OutSine,  Ease::InOutSine, Ease::InQuad,
                          Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,  Ease::OutCubic,  Ease::InOutCubic,
                          Ease::InBack,    Ease::OutBack,   Ease::InOutBack, Ease::Punch};
}  // namespace

TEST(Easing, MatchesReferenceFormulasInside) {
    for (Ease ease : kAllEases)
        for (double t : {0.1, 0.25, 0.5, 0.75, 0.9})
            EXPECT_NEAR(applyEase(ease, float(t)), refReference(ease, t), 2e-6)
                << easeName(ease) << " at " << t;
}

TEST(Easing, HandComputedValuesAtTheMiddle) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // InSine is 1 - cos(45°) = 0.2929, and InBack is 0.25 * (1.35079 - 1.70158) = -0.0876975.
    // Punch has no row; its sine is zero at the middle.
    const Case cases[] = {
        {Ease::Linear, 0.5f},      {Ease::InSine, 0.29289322f}, {Ease::OutSine, 0.70710678f},
        {Ease::InOutSine, 0.5f},   {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},   {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},  {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(applyEase(c.ease, 0.5f), c.atHalf, 1e-6) << easeName(c.ease);
}

TEST(Easing, EndsAreExactAndOutOfRangeClamps) {
    for (Ease ease : kAllEases) {
        // Punch comes back to its start, so it ends at 0 where the others end at 1. The checks are
        // exact because a tween has to land on its target without a rounding error.
        const float end = ease == Ease::Punch ? 0.0f : 1.0f;
        EXPECT_EQ(applyEase(ease, 0.0f), 0.0f) << easeName(ease);
        EXPECT_EQ(applyEase(ease, 1.0f), end) << easeName(ease);
        EXPECT_EQ(applyEase(ease, -0.5f), 0.0f) << easeName(ease);
        EXPECT_EQ(applyEase(ease, 1.5f), end) << easeName(ease);
        // NaN fails every comparison, so a plain range clamp can let it through; here it has to
        // count as the start.
        EXPECT_EQ(applyEase(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f) << easeName(ease);
    }
}

TEST(Easing, BackOvershootsAndPunchSettles) {
    // The running extremes begin at values the samples must beat. InBack is lowest near t = 0.42
    // and OutBack, its mirror image, highest near t = 0.58.
    float lowestInBack = 1, highestOutBack = 0, punchHigh = 0, punchLow = 0;
    for (int i = 1; i < 1000; ++i) {
        const float t = float(i) / 1000;
        lowestInBack = std::min(lowestInBack, applyEase(Ease::InBack, t));
        highestOutBack = std::max(highestOutBack, applyEase(Ease::OutBack, t));
        punchHigh = std::max(punchHigh, applyEase(Ease::Punch, t));
        punchLow = std::min(punchLow, applyEase(Ease::Punch, t));
    }
    // The 1.70158 overshoot dips about 10% below the start.
    EXPECT_NEAR(lowestInBack, -0.1004f, 1e-3);
    EXPECT_NEAR(highestOutBack, 1.1004f, 1e-3);
    // The punch just reaches its end value, swings back past the start, and rests at the start.
    EXPECT_NEAR(punchHigh, 1.0f, 1e-3);
    EXPECT_LT(punchLow, -0.2f);
    // The cubic fade leaves almost nothing this late, so the final step to exactly 0 isn't a
    // visible jump.
    EXPECT_LT(std::abs(applyEase(Ease::Punch, 0.99f)), 1e-5f);
}

TEST(Easing, NamesRoundTripAndLookupIsForgiving) {
    // Names are matched without regard to case, and the "ease" prefix may be left out. The prefix
    // alone or an unknown name yields no value rather than a default.
    for (Ease ease : kAllEases) EXPECT_EQ(easeFromName(easeName(ease)), ease) << easeName(ease);
    EXPECT_EQ(easeFromName("OutQuad"), Ease::OutQuad);
    EXPECT_EQ(easeFromName("Linear"), Ease::Linear);
    EXPECT_EQ(easeFromName("easeInSine"), Ease::InSine);
    EXPECT_EQ(easeFromName("inoutback"), Ease::InOutBack);
    EXPECT_EQ(easeFromName("OutBounce"), std::nullopt);
    EXPECT_EQ(easeFromName(""), std::nullopt);
    EXPECT_EQ(easeFromName("ease"), std::nullopt);
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    EXPECT_EQ(Easing().ease(), Ease::OutQuad);
}

TEST(AnimationCurve, HitsItsKeysAndIsHermiteBetween) {
    // A key is time, value, incoming slope, outgoing slope. A segment uses the outgoing slope of
    // its left key and the incoming slope of its right one; both segments here are 1 long, so the
    // slopes need no scaling.
    const AnimationCurve curve({{0, 0, 0, 2}, {1, 1, 0, 0}, {2, 0.5f, -1, -1}});
    EXPECT_FLOAT_EQ(curve.evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.evaluate(1), 1);
    EXPECT_FLOAT_EQ(curve.evaluate(2), 0.5f);
    // Hermite basis at s = 0.5 on [0, 1]: 0.5·p0 + 0.125·m0 + 0.5·p1 − 0.125·m1.
    EXPECT_FLOAT_EQ(curve.evaluate(0.5f), 0.5f * 0 + 0.125f * 2 + 0.5f * 1 - 0.125f * 0);
    // On [1, 2] at s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = −0.046875.
    EXPECT_FLOAT_EQ(curve.evaluate(1.25f), 0.84375f * 1 + 0.140625f * 0 + 0.15625f * 0.5f - 0.046875f * -1);
}

TEST(AnimationCurve, ClampsOutsideItsKeys) {
    // The steep slopes of 5 would show up at once if the curve were extended past its end keys.
    const AnimationCurve curve({{0.2f, 3, 5, 5}, {0.8f, -1, 5, 5}});
    EXPECT_FLOAT_EQ(curve.evaluate(-10), 3);
    EXPECT_FLOAT_EQ(curve.evaluate(0.1f), 3);
    EXPECT_FLOAT_EQ(curve.evaluate(0.9f), -1);
    EXPECT_FLOAT_EQ(curve.evaluate(10), -1);
    EXPECT_FLOAT_EQ(AnimationCurve().evaluate(0.5f), 0);
    // A single key makes a constant, even before its own time.
    EXPECT_FLOAT_EQ(AnimationCurve({{0.5f, 7, 0, 0}}).evaluate(0), 7);
}

TEST(AnimationCurve, LinearAndEaseInOutShapes) {
    const AnimationCurve line = AnimationCurve::linear();
    const AnimationCurve smooth = AnimationCurve::easeInOut();
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(line.evaluate(t), t, 1e-6) << t;
        // This is the Hermite segment from 0 to 1 with flat slopes at both ends.
        EXPECT_NEAR(smooth.evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6) << t;
    }
    // Goes from 10 at time 1 to 20 at time 3, so time 2 gives 15 and time 0 holds the first value.
    const AnimationCurve stretched = AnimationCurve::linear(1, 10, 3, 20);
    EXPECT_FLOAT_EQ(stretched.evaluate(2), 15);
    EXPECT_FLOAT_EQ(stretched.evaluate(0), 10);
}

TEST(AnimationCurve, SortsKeysAndKeepsOvershoot) {
    AnimationCurve curve({{1, 1, 0, 0}, {0, 0, 0, 0}});
    curve.addKey({0.5f, 1.2f, 0, 0});
    ASSERT_EQ(curve.keys().size(), 3u);
    EXPECT_FLOAT_EQ(curve.keys()[0].time, 0);
    EXPECT_FLOAT_EQ(curve.keys()[1].time, 0.5f);
    EXPECT_FLOAT_EQ(curve.evaluate(0.5f), 1.2f);
    // One fifth of the way from 1.2 down to 1 gives about 1.18: values above 1 aren't cut off.
    EXPECT_GT(curve.evaluate(0.6f), 1.0f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheValue) {
    const float inf = std::numeric_limits<float>::infinity();
    // Put into the Hermite formula, two infinite slopes would give NaN. The segment holds its left
    // value instead and jumps on reaching the next key.
    const AnimationCurve step({{0, 0, 0, inf}, {1, 1, inf, 0}});
    EXPECT_FLOAT_EQ(step.evaluate(0.5f), 0);
    EXPECT_FLOAT_EQ(step.evaluate(0.99f), 0);
    EXPECT_FLOAT_EQ(step.evaluate(1), 1);
}

TEST(Easing, CurveEasingEvaluatesTheCurve) {
    const Easing eased(AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.3f, 0, 0}, {1, 1, 0, 0}}));
    EXPECT_TRUE(eased.isCurve());
    EXPECT_FLOAT_EQ(eased(0.5f), 1.3f);
    EXPECT_FLOAT_EQ(eased(1), 1);
    const Easing named(Ease::InQuad);
    EXPECT_FALSE(named.isCurve());
    EXPECT_FLOAT_EQ(named(0.5f), 0.25f);
}
