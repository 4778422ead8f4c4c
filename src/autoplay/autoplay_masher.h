#pragma once
// The masher: a player who taps blindly as fast as a thumb goes, the first thing a new player
// tries. Its clear rate says whether the game rewards looking at the ring.
//
//     installMasherAutoplay(engine);
#include "autoplay/autoplay_tally.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

/// A component of the game scene that taps every kTapIntervalSeconds from its first frame on,
/// whatever the ring, the knife or the longsword is doing: it never aims and never waits. A
/// tap the game would ignore (a knife still flying, a target arriving) is lost, as a real one.
/// It takes no continue: the offer runs out into the result screen, where it stops.
class MasherAutoplayBot : public engine::Component {
public:
    static constexpr double kTapIntervalSeconds = 0.2;

    void onCreated() override;
    void update() override;

private:
    AutoplayTally tally_;
    double nextTapAt_ = -1;
    bool failureSeen_ = false;
    bool stopped_ = false;
};

/// Makes every game scene play itself with the masher from the next frame on (see
/// installAutoplayLauncher). Calling it again changes nothing.
void installMasherAutoplay(engine::Engine& engine);
