#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/time/sequence.h"

namespace engine {
class SkeletonAnimation;
class AnimationState;
}  // namespace engine
class Target;
class Knife;

/// The face of a target. Counts knife strikes (the third breaks it and clears the target),
/// flashes on the other strikes, reacts to longsword blows, and keeps the boss's hit points
/// (which only the controller changes).
class TargetMask : public engine::Component {
public:
    /// Knife strikes that break a face, on every stage.
    static constexpr int kStrikesToBreak = 3;
    /// How long a knife strike tints the face, seconds.
    static constexpr double kFlashSeconds = 0.1;

    engine::Ref<Target> Owner;  // set by the maker
    engine::Ref<engine::SkeletonAnimation> MaskSkeletonAnimation;
    /// State of MaskSkeletonAnimation, taken before the first frame (owned by that skeleton).
    engine::AnimationState* MaskAnimationState = nullptr;
    /// Set by the strike that breaks the face; never cleared. No throw is allowed while set.
    bool KnifeHit = false;
    std::string Name;
    std::string IdleAniName;
    std::string LeftHitAniName;
    std::string RightHitAniName;
    std::string DestroyAniName;
    /// The shard skeleton laid over the face for a hit or a break; hidden while idle.
    engine::Ref<engine::SkeletonAnimation> MaskBrokenHitAnimation;
    engine::AnimationState* MaskBrokenHitAnimationState = nullptr;
    std::string MaskBrokenHitAnimationName;
    int MaxHp = 0;    // boss hit points, written by the controller
    int curHp = 0;    // remaining boss hit points
    int HitCount = 0; // knife strikes taken

    void onStarted() override;

    /// A knife struck the face (the knife itself is not used).
    void OnKnifeHit(Knife* k);
    /// Hit reaction for a longsword blow, from the left or the right; back to idle after it.
    void PlayHit(bool Left);
    void ResetHp() { curHp = MaxHp; }
    /// Plays the breaking animations and hides the face when done.
    void Destroy();

private:
    engine::Sequence FlashSequence();
    void Flash();
    /// Shows the shard skeleton, plays its animation once and hides it at the end.
    void PlayBrokenShards();
    /// The states, read through the skeletons so that a removed skeleton reads as absent.
    engine::AnimationState* FaceState() const;
    engine::AnimationState* ShardState() const;

    int flashSequence_ = 0;
};
