/*
 * Joins a skeleton's pose and its animation state in an engine component and steps such components
 * once a frame. A component builds both parts together, on creation, when data arrives late or on
 * first access, and registers with AnimationSystem if an engine exists. The system's tick() then
 * calls advance(), which moves the state forward, lets callbacks run and writes the result into
 * the pose. Destruction sets stopped_, after which nothing is built or advanced.
 */
#include "platform/animation/skeleton_animation.h"

#include <algorithm>

#include "platform/core/log.h"

namespace engine {

// ---- SkeletonComponent ----

SkeletonComponent::SkeletonComponent(std::shared_ptr<const SkeletonData> data, std::string startingAnimationName,
                                     bool startingLoops)
    : startingAnimation(std::move(startingAnimationName)), startingLoop(startingLoops), data_(std::move(data)) {}

void SkeletonComponent::setSkeletonData(std::shared_ptr<const SkeletonData> data) {
    if (isBuilt()) {
        DebugLog::error("Skeleton of \"" + gameObject().name() + "\" is already built; its data stays \"" +
                        data_->name() + "\"");
        return;
    }
    data_ = std::move(data);
    if (createdHookRan_ && data_ && !stopped_) build();
}

Skeleton* SkeletonComponent::skeleton() {
    if (!state_ && data_ && !stopped_) build();
    return skeleton_.get();
}

AnimationState* SkeletonComponent::state() {
    if (!state_ && data_ && !stopped_) build();
    return state_.get();
}

void SkeletonComponent::build() {
    skeleton_ = std::make_unique<Skeleton>(data_);
    if (!initialSkinName.empty()) skeleton_->setSkin(initialSkinName);
    state_ = std::make_unique<AnimationState>(data_);
    // Set before the starting animation below, so the rule already covers that first entry.
    state_->setEntryHoldRule(&AnimationSystem::entriesSetNowWaitForNextUpdate);
    if (Engine::exists()) Engine::current().system<AnimationSystem>().add(*this);
    if (!startingAnimation.empty()) state_->setAnimation(0, startingAnimation, startingLoop);
    state_->apply(*skeleton_);
}

const SkeletonPose* SkeletonComponent::refreshPose() {
    if (!skeleton()) return nullptr;
    if (!stopped_) state_->apply(*skeleton_);
    return &skeleton_->pose();
}

void SkeletonComponent::advance(double deltaSeconds) {
    if (!state_ || stopped_) return;
    const Ref<SkeletonComponent> self(this);
    // A negative timeScale counts as 0: with a step of 0.02 s, a scale of 1.5 advances 0.03 s and
    // -1 advances nothing.
    state_->update(deltaSeconds * std::max(0.0, double(timeScale)));
    if (!self || stopped_) return;  // a callback destroyed this skeleton
    state_->apply(*skeleton_);
}

void SkeletonComponent::onCreated() {
    createdHookRan_ = true;
    if (data_ && !state_) build();
}

void SkeletonComponent::onDestroyed() {
    stopped_ = true;
    if (state_) state_->clearTracksSilently();
}

// ---- AnimationSystem ----

void AnimationSystem::tick(double deltaSeconds) {
    // Recorded before any skeleton advances, so an entry set by a callback during this phase is
    // not held back.
    if (Engine::exists()) lastTickedFrame_ = Engine::current().frameCount();
    // Index loop over the skeletons known at the start: callbacks may build new ones (they
    // start next frame) or destroy and hide others (their Refs and flags are read here).
    const size_t count = skeletons_.size();
    for (size_t i = 0; i < count; ++i) {
        SkeletonComponent* skeleton = skeletons_[i].get();
        if (skeleton && skeleton->isActiveAndEnabled()) skeleton->advance(deltaSeconds);
    }
    // Erased only after the loop, since removing earlier would shift the indices still to visit.
    std::erase_if(skeletons_, [](const Ref<SkeletonComponent>& ref) { return !ref; });
}

void AnimationSystem::add(SkeletonComponent& skeleton) { skeletons_.emplace_back(&skeleton); }

bool AnimationSystem::entriesSetNowWaitForNextUpdate() {
    if (!Engine::exists()) return false;
    Engine& engine = Engine::current();
    if (!engine.inFrame()) return true;
    // In frame 7, a last tick of 6 means the phase is still to come and gives true; once tick()
    // has stored 7 the answer is false.
    const AnimationSystem* system = engine.findSystem<AnimationSystem>();
    return !system || system->lastTickedFrame() != engine.frameCount();
}

}  // namespace engine
