#pragma once
#include "platform/core/object.h"
#include "platform/time/sequence.h"

class TargetMask;
class Protector;
class RandomProtectRotation;

/// The root of a target: the face, and (from stage 2 on) the rotation object that turns the
/// protector ring. Destroying the root destroys everything under it, stuck knives included.
/// Holds no per-frame behaviour; its timed sequences run on this component, so they outlive the
/// face, which hides itself when it breaks.
class Target : public engine::Component {
public:
    engine::Ref<TargetMask> mask;
    engine::Ref<Protector> protector;                    // absent on the first stage
    engine::Ref<RandomProtectRotation> protectRotation;  // absent on the first stage

    /// Seconds from the face breaking to the next stage (and the root's removal).
    static constexpr double kClearDelaySeconds = 1.0;
    /// Seconds from the boss's defeat to the root's removal.
    static constexpr double kBossDefeatDelaySeconds = 1.5;
    /// Seconds from the ring's return to its next turn.
    static constexpr double kRestoreTurnDelaySeconds = 0.8;

    /// The face broke: stop the ring, break the face, send the ring flying, then after 1 s
    /// advance the stage (whichever stage manager the scene has) and remove the target.
    void DestroyMe();
    /// The boss was beaten: break the face, remove the ring at once, remove the target 1.5 s
    /// later. Does not advance the stage; the caller does.
    void DestroyMe2();
    /// The second battle begins: stop the ring where it is and send it away.
    void UncoverProtector();
    /// The second battle ended without a kill: bring the ring back and turn it again 0.8 s later
    /// (dropped if the target is gone by then).
    void Restore();

private:
    engine::Sequence ClearSequence();
    engine::Sequence BossDefeatSequence();
    /// Cancels the turn in progress, if there is a rotation object.
    void StopRing();
};
