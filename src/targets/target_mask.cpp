/*
 * Runs a target's face from its idle loop to its break. Knife strikes come in through OnKnifeHit,
 * which counts them, tells the stage controllers and either flashes the face or, on the breaking
 * strike, hands over to the owning target. PlayHit and Destroy play the face's own animations and
 * lay the shards over them, with completion callbacks that go back to idle or hide the object.
 * onStarted must run first, since it fetches the animation states the others use.
 */
#include "targets/target_mask.h"
#include "foundation/saturating.h"

#include "audio/sound_manager.h"
#include "foundation/helper.h"
#include "targets/stage_controller.h"
#include "platform/animation/skeleton_animation.h"
#include "targets/target.h"

namespace {
/// The tint of a face that a knife has just struck.
constexpr engine::Color kStruckFaceColor{0.8962f, 0.31f, 0.1475f, 0.5f};
}  // namespace

engine::AnimationState* TargetMask::FaceState() const {
    return MaskSkeletonAnimation ? MaskAnimationState : nullptr;
}

engine::AnimationState* TargetMask::ShardState() const {
    return MaskBrokenHitAnimation ? MaskBrokenHitAnimationState : nullptr;
}

void TargetMask::onStarted() {
    if (engine::SkeletonAnimation* face = MaskSkeletonAnimation.get()) {
        MaskAnimationState = face->state();
        if (MaskAnimationState) MaskAnimationState->setAnimation(0, IdleAniName, true);
    }
    Helper::ActiveGameObject(MaskBrokenHitAnimation, false);
    if (engine::SkeletonAnimation* shards = MaskBrokenHitAnimation.get()) MaskBrokenHitAnimationState = shards->state();
    HitCount = 0;
}

void TargetMask::OnKnifeHit(Knife* /*k*/) {
    SaturatingIncrement(HitCount);
    // The list is taken before the owner is told to clear the target, so both loops below work on
    // the set that existed when the knife struck.
    const std::vector<StageController*> controllers = stageControllers();
    // Strikes 1 and 2 skip this branch and flash; strike 3 enters it. Testing for equality lets
    // the break run only once.
    if (HitCount == kStrikesToBreak) {
        if (SoundManager::instance) SoundManager::instance->PlayDestroyMask();
        // Set before the owner is called, so throws are already refused while the clear sequence
        // starts.
        KnifeHit = true;
        // The clear sequence runs on the target: this face hides itself before it ends.
        if (Target* owner = Owner.get()) owner->DestroyMe();
        for (StageController* controller : controllers) {
            controller->OnNormalHit(kStrikesToBreak);
            controller->ShowNinEffect(true);
        }
        return;
    }
    if (SoundManager::instance) SoundManager::instance->PlayKnifeMaskHit();
    for (StageController* controller : controllers) controller->OnNormalHit(HitCount);
    Flash();
}

void TargetMask::Flash() {
    // A new strike restarts the flash, so the face turns white 0.1 s after the last strike.
    if (flashSequence_) stopSequence(flashSequence_);
    if (engine::SkeletonAnimation* face = MaskSkeletonAnimation.get()) face->color = kStruckFaceColor;
    flashSequence_ = startSequence(FlashSequence());
}

engine::Sequence TargetMask::FlashSequence() {
    co_await engine::seconds(kFlashSeconds);
    // The skeleton is looked up again because it may have been removed during the wait.
    if (engine::SkeletonAnimation* face = MaskSkeletonAnimation.get()) face->color = engine::Color::white();
    // Zero means that no flash is running, so the next Flash has nothing to stop.
    flashSequence_ = 0;
}

void TargetMask::PlayBrokenShards() {
    Helper::ActiveGameObject(MaskBrokenHitAnimation, true);
    engine::AnimationState* shards = ShardState();
    if (!shards) return;
    if (engine::TrackEntry* entry = shards->setAnimation(0, MaskBrokenHitAnimationName, false)) {
        // The callback holds the shard skeleton rather than this face, so it does not depend on
        // the face still existing.
        entry->onComplete = [shardSkeleton = MaskBrokenHitAnimation](engine::TrackEntry&) {
            Helper::ActiveGameObject(shardSkeleton, false);
        };
    }
}

void TargetMask::PlayHit(bool Left) {
    if (engine::AnimationState* face = FaceState()) {
        if (engine::TrackEntry* entry = face->setAnimation(0, Left ? LeftHitAniName : RightHitAniName, false)) {
            entry->onComplete = [self = engine::Ref<TargetMask>(this)](engine::TrackEntry&) {
                if (!self) return;
                // Puts the shard slots back to their setup colours and attachments, so nothing
                // from this hit shows in the next one.
                if (engine::SkeletonAnimation* shards = self->MaskBrokenHitAnimation.get())
                    if (engine::Skeleton* skeleton = shards->skeleton()) skeleton->setSlotsToSetupPose();
                if (engine::AnimationState* state = self->FaceState())
                    state->addAnimation(0, self->IdleAniName, true, 0);
            };
        }
    }
    PlayBrokenShards();
}

void TargetMask::Destroy() {
    // Stays null both when there is no face state and when the animation cannot be set, so one
    // test below covers both cases.
    engine::TrackEntry* breaking = nullptr;
    if (engine::AnimationState* face = FaceState()) breaking = face->setAnimation(0, DestroyAniName, false);
    if (breaking) {
        breaking->onComplete = [self = engine::Ref<TargetMask>(this)](engine::TrackEntry&) {
            Helper::ActiveGameObject(self, false);
        };
    } else {
        // Nothing to play (no skeleton, or the animation is missing and was logged): the face
        // goes at once rather than staying on screen after it broke.
        Helper::ActiveGameObject(this, false);
    }
    PlayBrokenShards();
}
