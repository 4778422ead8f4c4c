/*
 * Checks how a ring turns through its pattern of rotations, and how a part riding on it keeps its
 * orientation, by stepping the engine and reading angles at chosen frames. Frame n shows the state
 * n/60 s after frame 0, so the expected angles follow by hand from the pattern. Changes timed to a
 * frame go through atFrame, whose hook runs before that frame's tweens, so they already count in
 * the angle read after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/math.h"
#include "platform/tween/tween.h"
#include "target_fixture.h"

using namespace targets_test;

namespace {

/// Difference of two angles, in (-180, 180].
float angleBetween(float a, float b) {
    // The shorter way round keeps a comparison valid across the wrap: a difference of 270 becomes
    // -90.
    float d = engine::normalizeDegrees(a - b);
    return d > 180 ? d - 360 : d;
}

struct Sample {
    int64_t frame;
    float degrees;  // counter-clockwise from the starting angle
};

class RingRotation : public TargetFixture {
protected:
    // The base's engine_ is constructed before this member, so the object is created while an
    // engine exists.
    engine::GameObject& object = engine::createObject("Rotation");

    /// Runs to each sample's frame and checks the angle there.
    void expectAngles(float start, std::initializer_list<Sample> samples) {
        // Samples must come in ascending frames: the engine only steps forward, so an earlier
        // frame would be checked against the later angle.
        for (const Sample& s : samples) {
            runThrough(s.frame);
            EXPECT_NEAR(angleBetween(angle(), start + s.degrees), 0.0f, 1e-3f) << "frame " << s.frame;
        }
    }

    RandomProtectRotation& rotate(std::vector<RotationVariation> pattern) {
        auto& rotation = object.addComponent<RandomProtectRotation>();
        rotation.RandomRotation = std::move(pattern);
        return rotation;
    }
    float angle() const { return object.transform().localRotation(); }
};

TEST_F(RingRotation, APatternStartsWithItsSecondEntryAndLoopsInOrder) {
    RandomProtectRotation& rotation = rotate({turn(30, 1), turn(-60, 2)});
    object.transform().setLocalRotation(15);  // the maker's starting angle
    expectAngles(15,
                 {
                     {0, 0},      // -60 in 2 s first
                     {60, -30},
                     {120, -60},  // then 30 in 1 s
                     {150, -45},
                     {180, -30},  // then -60 in 2 s again
                     {240, -60},
                     {300, -90},
                     {330, -75},  // and 30 in 1 s
                     {360, -60},
                 });
    // Two loops of 3 s end at frame 360, where the -60 entry begins for the third time.
    EXPECT_EQ(rotation.currentRotationIndex, 1);
}

TEST_F(RingRotation, ASingleEntryRepeatsForEver) {
    rotate({turn(90, 2)});
    expectAngles(0,
                 {{60, 45}, {120, 90}, {240, 180}, {480, 360}, {510, 382.5f}});
}

// 270 is performed as -90, and 450 as 90. The half-way check is what tells 180 from -180, which
// end at the same angle but turn in opposite directions.
TEST_F(RingRotation, TurnsGoTheShortestWay) {
    struct Case {
        float z;
        float halfWay;  // performed turn at half the time
    };
    const Case cases[] = {{270, -45}, {180, -90}, {-180, 90}, {179, 89.5f}, {-90, -45}, {450, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        engine::GameObject& ring = engine::createObject("Rotation");
        ring.addComponent<RandomProtectRotation>().RandomRotation = {turn(c.z, 1)};
        // The engine runs on from case to case, so each ring's frames count from the one in which
        // it first runs.
        const int64_t start = engine_.frameCount();
        runThrough(start + 30);
        EXPECT_NEAR(angleBetween(ring.transform().localRotation(), c.halfWay), 0.0f, 1e-3f);
        runThrough(start + 60);
        EXPECT_NEAR(angleBetween(ring.transform().localRotation(), 2 * c.halfWay), 0.0f, 1e-3f);
        engine::destroyImmediate(&ring);
    }
}

TEST_F(RingRotation, TheCurveShapesTheTurn) {
    RotationVariation eased = turn(90, 1);
    eased.curve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});  // overshoots
    rotate({eased});
    runThrough(30);
    // The curve's value 1.2 at half time gives 1.2 * 90 = 108 degrees.
    EXPECT_NEAR(angle(), 108, 1e-3f);
    runThrough(60);
    EXPECT_NEAR(angle(), 90, 1e-3f);
}

TEST_F(RingRotation, ACurveRedrawnWhileTheRingTurnsShapesItsNextTurn) {
    RandomProtectRotation& rotation = rotate({turn(90, 1)});
    atFrame(30, [&] {
        rotation.RandomRotation[0].curve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
    });
    // The running turn stays linear, 67.5 at frame 45. The next one starts from 90 and peaks at 90
    // + 108 = 198.
    expectAngles(0, {{45, 67.5f}, {60, 90}, {90, 198}, {120, 180}});
}

TEST_F(RingRotation, ARingWhoseTurnerIsDestroyedEndsItsTurnAndStartsNoOther) {
    RandomProtectRotation& rotation = rotate({turn(90, 1), turn(30, 1)});
    atFrame(30, [&] { engine::destroy(&rotation); });
    runThrough(60);
    EXPECT_NEAR(angle(), 30, 1e-3f);  // the first turn is the pattern's second entry
    runThrough(150);
    EXPECT_NEAR(angle(), 30, 1e-3f);
    EXPECT_FALSE(engine::tween::isTweening(object));
}

TEST_F(RingRotation, AStoppedRingResumesWithTheNextTurnAndDropsTheRest) {
    RandomProtectRotation& rotation = rotate({turn(90, 1), turn(30, 1)});
    atFrame(30, [&] { engine::tween::killAll(object); });
    atFrame(50, [&] { rotation.ApplyRotation(); });
    runThrough(29);
    // The kill comes before frame 30's tweens, so the last progress is frame 29's: 30 * 29/60 =
    // 14.5.
    EXPECT_NEAR(angle(), 14.5f, 1e-3f);
    runThrough(49);
    EXPECT_NEAR(angle(), 14.5f, 1e-3f);  // stands where it was stopped
    // The 15.5 degrees left of the stopped turn are lost. The 90 entry starts at frame 50 from
    // 14.5, and the 30 entry follows at frame 110.
    expectAngles(14.5f,
                 {{80, 45}, {110, 90}, {140, 105}, {170, 120}});
}

TEST_F(RingRotation, AnEmptyPatternNeverTurns) {
    RandomProtectRotation& rotation = rotate({});
    object.transform().setLocalRotation(40);
    runThrough(120);
    rotation.ApplyRotation();
    runThrough(180);
    EXPECT_FLOAT_EQ(angle(), 40);
    EXPECT_EQ(rotation.currentRotationIndex, 0);
    EXPECT_FALSE(engine::tween::isTweening(object));
}

TEST_F(RingRotation, ThePauseTestTurnsFiveSecondsAndStandsFive) {
    RandomProtectRotation& rotation = rotate({turn(60, 1)});
    atFrame(1, [&] { rotation.RotationPauseTest(); });
    runThrough(300);  // 5 s after frame 1: stopped at the start of frame 301
    const float stopped = angle();
    runThrough(301);
    EXPECT_FLOAT_EQ(angle(), stopped);
    runThrough(600);
    EXPECT_FLOAT_EQ(angle(), stopped);
    // The turn resumes at frame 601 with no progress yet, so frame 602 is the first to show
    // movement.
    runThrough(602);  // turning again from 10 s on
    EXPECT_NE(angle(), stopped);
    runThrough(900);
    const float stoppedAgain = angle();
    runThrough(950);
    EXPECT_FLOAT_EQ(angle(), stoppedAgain);
}

class FixedOrientation : public TargetFixture {};

TEST_F(FixedOrientation, APartKeepsItsOrientationWhileItGoesRoundWithTheRing) {
    engine::GameObject& ring = engine::createObject("Rotation");
    engine::GameObject& part = engine::createObject("Part", &ring);
    part.transform().setLocalPosition({0, 2, 0});
    part.transform().setLocalRotation(20);
    part.addComponent<FixRotation>();
    ring.addComponent<RandomProtectRotation>().RandomRotation = {turn(90, 1)};
    for (int64_t frame : {1, 15, 30, 45, 60, 90}) {
        SCOPED_TRACE(frame);
        runThrough(frame);
        EXPECT_NEAR(angleBetween(part.transform().rotation(), 20), 0.0f, 1e-3f);
        // Frame 90 lies in the second turn, but both are linear at 90 degrees per second, so one
        // formula covers them: 135 degrees there.
        const engine::Vec2 expected = engine::rotateDegrees({0, 2}, 90.0f * float(frame) / 60);
        EXPECT_NEAR(part.transform().position().x, expected.x, 1e-4f);
        EXPECT_NEAR(part.transform().position().y, expected.y, 1e-4f);
    }
}

}  // namespace
