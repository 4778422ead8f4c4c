#pragma once
#include <cstdint>

#include "platform/object.h"

namespace engine {
class Text;
}

/// A switch on a boss ring: a thrown knife sticks in it and turns it off.
class Marble : public engine::Component {
public:
    engine::Ref<engine::GameObject> On;
    engine::Ref<engine::GameObject> Off;
    engine::Ref<engine::Text> HitSignal;
    uint8_t FadeSteps = 1;

    void onStarted() override;

    bool IsOn() const;
    void DoOn();
    void DoOff();
    void DoHitSignalOn();
    void DoHitSignalOff();
    /// Destroys the thrown knives stuck in the marble.
    void ReleaseAllKnife();

private:
    int blinkSequence_ = 0;
};
