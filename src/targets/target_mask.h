#pragma once
#include <string>

#include "platform/object.h"

namespace engine {
class SkeletonAnimation;
class AnimationState;
}  // namespace engine
class Target;
class Knife;

/// The face of a target. Counts knife strikes (the third breaks it), flashes on a strike,
/// reacts to longsword blows, and keeps the boss's hit points.
class TargetMask : public engine::Component {
public:
    engine::Ref<Target> Owner;
    engine::Ref<engine::SkeletonAnimation> MaskSkeletonAnimation;
    engine::AnimationState* MaskAnimationState = nullptr;
    bool KnifeHit = false;
    std::string Name;
    std::string IdleAniName;
    std::string LeftHitAniName;
    std::string RightHitAniName;
    std::string DestroyAniName;
    engine::Ref<engine::SkeletonAnimation> MaskBrokenHitAnimation;
    engine::AnimationState* MaskBrokenHitAnimationState = nullptr;
    std::string MaskBrokenHitAnimationName;
    int MaxHp = 0;
    int curHp = 0;
    int HitCount = 0;

    void onStarted() override;

    /// A knife struck the face.
    void OnKnifeHit(Knife* k);
    /// Hit reaction for a longsword blow, from the left or the right.
    void PlayHit(bool Left);
    void ResetHp() { curHp = MaxHp; }
    /// Plays the breaking animations and hides the face when done.
    void Destroy();

private:
    int flashSequence_ = 0;
};
