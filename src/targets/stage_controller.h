#pragma once
// What a target tells the game that plays its stage. The game scene's controller and the test
// scenes' managers implement it and take the role when created; a target calls every player of
// the role, so it runs the same with no controller at all.
#include <vector>

#include "platform/core/roles.h"

class StageController {
public:
    virtual ~StageController() = default;
    /// The clear sequence is over: the next stage may be set up.
    virtual void NextLevel() {}
    /// The face took its hitCount-th strike of this target.
    virtual void OnNormalHit(int /*hitCount*/) {}
    /// The face broke on this strike (a perfect clear shows its effect).
    virtual void ShowNinEffect(bool /*perfect*/) {}
    /// The second target shows or hides its touch hint.
    virtual void DisplaySecondTargetTouch(bool /*show*/) {}
};

/// The controllers that play the running stage, oldest first.
inline std::vector<StageController*> stageControllers() { return engine::playersOf<StageController>(); }
