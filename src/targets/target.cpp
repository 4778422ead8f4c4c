/*
 * Carries out the large changes of a target by calling its face, ring and rotation object in a set
 * order. Steps that must wait run in a sequence for the two endings and in a timer call for
 * Restore.
 */
#include "targets/target.h"

#include "audio/sound_manager.h"
#include "foundation/timer.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "targets/protector.h"
#include "targets/random_protect_rotation.h"
#include "targets/stage_controller.h"
#include "targets/target_mask.h"

void Target::DestroyMe() { startSequence(ClearSequence()); }

void Target::DestroyMe2() { startSequence(BossDefeatSequence()); }

void Target::StopRing() {
    // Killing the tween skips its completion, which would call ApplyRotation again, so the whole
    // pattern halts and not just this turn.
    if (RandomProtectRotation* rotation = protectRotation.get()) engine::tween::killAll(rotation->gameObject());
}

engine::Sequence Target::ClearSequence() {
    StopRing();  // the ring stops where it is; the nodes fly off from there
    if (TargetMask* face = mask.get()) face->Destroy();
    if (Protector* ring = protector.get()) ring->Destroy();
    co_await engine::seconds(kClearDelaySeconds);

    const engine::Ref<Target> self(this);
    for (StageController* controller : stageControllers()) controller->NextLevel();
    // A stage manager may have removed the target already.
    if (self) engine::destroy(&gameObject());
}

engine::Sequence Target::BossDefeatSequence() {
    if (TargetMask* face = mask.get()) face->Destroy();
    if (Protector* ring = protector.get()) ring->DestroyImmediately();
    co_await engine::seconds(kBossDefeatDelaySeconds);
    engine::destroy(&gameObject());
}

void Target::UncoverProtector() {
    if (SoundManager::instance) SoundManager::instance->PlayUncoverProtector();
    // Must come before Disappear: each segment stores its world position as it leaves and later
    // returns there, and a ring still turning would no longer match those positions.
    StopRing();
    if (Protector* ring = protector.get()) ring->Disappear();
}

// The 0.8 s delay outlasts the 0.5 s flight back, so the segments are in place about 0.3 s before
// the ring turns.
void Target::Restore() {
    if (SoundManager::instance) SoundManager::instance->PlayRecoverProtector();
    if (Protector* ring = protector.get()) ring->Appear();
    if (!protectRotation) return;
    // Owned by the target: a target removed in the meantime drops the call.
    Timer::Schedule(*this, kRestoreTurnDelaySeconds, [rotation = protectRotation] {
        if (RandomProtectRotation* r = rotation.get()) r->ApplyRotation();
    });
}
