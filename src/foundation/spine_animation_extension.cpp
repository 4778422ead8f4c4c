/*
 * Changes skins and clears tracks on world skeletons, checking every object it needs before the
 * first change.
 */
#include "foundation/spine_animation_extension.h"

void SpineAnimationExtension::SETSKIN(engine::SkeletonAnimation* animation, std::string_view skinName) {
    if (!animation || !animation->isAlive()) return;
    engine::Skeleton* skeleton = animation->skeleton();
    engine::AnimationState* state = animation->state();
    if (!skeleton || !state) return;
    skeleton->setSkin(skinName);
    state->apply(*skeleton);
    // Last, so the slots end in the setup pose and not as the animation just left them.
    skeleton->setSlotsToSetupPose();
}

void SpineAnimationExtension::RESETANIMATION(engine::SkeletonAnimation* animation) {
    if (!animation || !animation->isAlive()) return;
    if (engine::AnimationState* state = animation->state()) state->clearTracks();
}
