#pragma once
#include "platform/object.h"

class TargetMask;
class Protector;
class RandomProtectRotation;

/// The root of a target: the face, and (from stage 2 on) the rotation object that turns the
/// protector ring. Destroying the root destroys everything under it, stuck knives included.
class Target : public engine::Component {
public:
    engine::Ref<TargetMask> mask;
    engine::Ref<Protector> protector;                // absent on the first stage
    engine::Ref<RandomProtectRotation> protectRotation;  // absent on the first stage

    /// The face broke: stop the ring, break the face, send the ring flying, then after 1 s
    /// advance the stage and remove the target.
    void DestroyMe();
    /// The boss was beaten: break the face, remove the ring at once, remove the target 1.5 s later.
    void DestroyMe2();
    /// The second battle begins: stop the ring and send it away.
    void UncoverProtector();
    /// The second battle ended without a kill: bring the ring back and turn it again 0.8 s later.
    void Restore();
};
