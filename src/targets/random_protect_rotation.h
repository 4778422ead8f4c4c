#pragma once
#include <vector>

#include "platform/curve.h"
#include "platform/object.h"

/// One turn of a rotation pattern.
struct RotationVariation {
    float time = 1;              // seconds
    float z = 0;                 // degrees, relative to where the turn starts; positive is counter-clockwise
    engine::AnimationCurve curve;  // elapsed fraction -> fraction of the angle covered
};

/// Turns its child ring by a pattern of relative turns, one after another, for ever.
class RandomProtectRotation : public engine::Component {
public:
    std::vector<RotationVariation> RandomRotation;
    int No = 0;
    int currentRotationIndex = 0;

    void onStarted() override;

    /// Starts the next turn of the pattern; each completed turn calls it again.
    void ApplyRotation();
    /// Test aid: turns 5 s, stands 5 s, and so on.
    void RotationPauseTest();
};

/// Keeps an object's on-screen orientation while its parents turn.
class FixRotation : public engine::Component {
public:
    float rotation = 0;  // world rotation captured when created, degrees

    void onCreated() override;
    void lateUpdate() override;
};
