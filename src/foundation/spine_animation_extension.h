#pragma once
#include <string_view>

#include "platform/core/ref.h"
#include "platform/animation/skeleton_animation.h"

/// Skin and track helpers for world skeletons. Both do nothing for a missing skeleton.
class SpineAnimationExtension {
public:
    /// On a skeleton that exists and has a skeleton instance and an animation state: sets the
    /// skin, applies the current animation state to the skeleton once, then returns the slots
    /// to the setup pose, in that order. A skin the data lacks logs an error and keeps the skin.
    static void SETSKIN(engine::SkeletonAnimation* animation, std::string_view skinName);
    static void SETSKIN(const engine::Ref<engine::SkeletonAnimation>& animation, std::string_view skinName) {
        SETSKIN(animation.get(), skinName);
    }

    /// When the skeleton and its animation state exist: clears all its tracks (their end
    /// callbacks run).
    static void RESETANIMATION(engine::SkeletonAnimation* animation);
    static void RESETANIMATION(const engine::Ref<engine::SkeletonAnimation>& animation) {
        RESETANIMATION(animation.get());
    }
};
