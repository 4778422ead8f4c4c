#pragma once
#include <vector>

#include "platform/tween/curve.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"
#include "platform/core/object.h"

/// One turn of a rotation pattern.
struct RotationVariation {
    float time = 1;  // seconds
    float z = 0;     // degrees, relative to where the turn starts; positive is counter-clockwise
    /// Elapsed fraction (0 … 1) -> fraction of the angle covered; may overshoot. Linear unless
    /// the template draws another.
    engine::AnimationCurve curve = engine::AnimationCurve::linear();
};

/// Turns its child ring by a pattern of relative turns, one after another, for ever: entry 1,
/// 2, …, n − 1, 0, 1, … Each turn starts from wherever the last one left the ring and goes the
/// shortest way (a turn of 270 degrees goes -90; +180 goes -180 and -180 goes +180). Stopped from
/// outside by killing every tween of this object; ApplyRotation resumes with the next entry.
class RandomProtectRotation : public engine::Component {
public:
    std::vector<RotationVariation> RandomRotation;
    int No = 0;                    // pattern number, reported in the game-over balance code
    int currentRotationIndex = 0;  // the turn in progress

    /// Test aid timings: turn this long, then stand this long.
    static constexpr double kPauseTestTurnSeconds = 5.0;
    static constexpr double kPauseTestStandSeconds = 5.0;

    void onStarted() override;
    void onDestroyed() override;

    /// Starts the next turn of the pattern; each completed turn calls it again. Does nothing for
    /// an empty pattern.
    void ApplyRotation();
    /// Test aid: turns 5 s, stands 5 s, and so on.
    void RotationPauseTest();

private:
    /// The easing of entry index, made from its curve once and kept while the curve stays the same.
    const engine::Easing& easingOf(size_t index);

    std::vector<engine::Easing> easings_;  // one per entry of RandomRotation
    engine::TweenHandle turn_;             // the turn in progress
};

/// Keeps an object's on-screen orientation while its parents turn: after all movement of every
/// frame its world rotation is set back to the one it had when created.
class FixRotation : public engine::Component {
public:
    float rotation = 0;  // world rotation captured when created, degrees

    void onCreated() override;
    void lateUpdate() override;
};
