#pragma once
#include <cstdint>

#include "platform/core/object.h"
#include "platform/time/sequence.h"

namespace engine {
class Text;
}

/// A switch on a boss ring: a thrown knife sticks in it and turns it off. May show a blinking
/// hint that fades its characters by FadeSteps every 0.1 s and jumps back to opaque at 0.
class Marble : public engine::Component {
public:
    /// Seconds between two fade steps of the hint.
    static constexpr double kBlinkStepSeconds = 0.1;

    engine::Ref<engine::GameObject> On;   // shown while on
    engine::Ref<engine::GameObject> Off;  // shown while off
    engine::Ref<engine::Text> HitSignal;  // hidden by the template; only DoHitSignalOn shows it
    uint8_t FadeSteps = 1;                // alpha taken off per step

    void onStarted() override;

    /// On is shown and Off is hidden.
    bool IsOn() const;
    void DoOn();
    /// Switches off and ends the hint.
    void DoOff();
    /// Shows the hint and starts its blinking.
    void DoHitSignalOn();
    /// Hides the hint and ends its blinking.
    void DoHitSignalOff();
    /// Destroys, at once, the thrown knives stuck in the marble.
    void ReleaseAllKnife();

private:
    engine::Sequence BlinkSequence();

    int blinkSequence_ = 0;
};
