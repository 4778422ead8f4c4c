#pragma once
// Skeleton components: a skeleton in the world (SkeletonAnimation) or on a UI canvas
// (SkeletonGraphic), each with its own Skeleton and AnimationState over shared SkeletonData, and
// the AnimationSystem that advances them all once a frame in the animation phase, so that
// completions and events fire there.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_state.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/animation/skeleton_data.h"

namespace engine {

class SkeletonComponent;

/// Whatever the render code draws a skeleton onto (its surface and placement), defined by the
/// render code; this part of the engine only passes it through.
struct SkeletonDrawContext;

/// Draws a skeleton's pose procedurally: the art for a skin, an animation and a time. One
/// drawer may serve many skeletons; it keeps no per-skeleton state of its own.
class SkeletonDrawer {
public:
    virtual ~SkeletonDrawer() = default;
    /// Draws pose for skeleton (read its transform, colour and data from it) into context.
    virtual void draw(const SkeletonPose& pose, const SkeletonComponent& skeleton, SkeletonDrawContext& context) = 0;
};

/// The shared part of SkeletonAnimation and SkeletonGraphic. The skeleton and the state are built
/// from the data when the component is created (or on first use, for an object created hidden),
/// and live as long as the component; without data they are not built and read as nullptr.
class SkeletonComponent : public Component {
public:
    explicit SkeletonComponent(std::shared_ptr<const SkeletonData> data = nullptr, std::string startingAnimation = "",
                               bool startingLoop = false);

    /// Played on track 0 when the skeleton is built; empty plays nothing.
    std::string startingAnimation;
    bool startingLoop = false;
    /// Skin set when the skeleton is built; empty keeps "default".
    std::string initialSkinName;
    /// Speed of this skeleton: multiplies the frame step given to its state; 0 freezes it.
    float timeScale = 1;
    /// Tint for the drawer (multiplies the slots' colours).
    Color color = Color::white();
    /// Draws the pose; may be shared between skeletons. Null draws nothing.
    std::shared_ptr<SkeletonDrawer> drawer;

    /// Gives the data of a component made without it, and builds it at once if the component was
    /// already created. Data cannot be replaced once built (logs an error line and keeps it).
    void setSkeletonData(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* skeletonData() const { return data_.get(); }

    /// The skeleton and the state, built now if need be; nullptr without data. Both stay valid
    /// until the component is freed (after it is destroyed, the state no longer runs).
    Skeleton* skeleton();
    AnimationState* state();
    bool isBuilt() const { return state_ != nullptr; }

    /// Applies the state to the skeleton now and returns its pose; nullptr without data.
    /// What the drawers draw ("refresh its pose at once").
    const SkeletonPose* refreshPose();
    /// The pose as last applied, without applying; nullptr when not built.
    const SkeletonPose* pose() const { return skeleton_ ? &skeleton_->pose() : nullptr; }

    /// Advances the state by deltaSeconds × timeScale, delivers its callbacks and applies the
    /// pose. Called by the AnimationSystem once a frame.
    void advance(double deltaSeconds);

    void onCreated() override;
    void onDestroyed() override;

private:
    void build();

    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    bool createdHookRan_ = false;
    bool stopped_ = false;  // destroyed: the state runs no more
};

/// A skeleton placed in the world by its transform.
class SkeletonAnimation : public SkeletonComponent {
public:
    using SkeletonComponent::SkeletonComponent;
};

/// A skeleton drawn on a UI canvas (placed by its RectTransform).
class SkeletonGraphic : public SkeletonComponent {
public:
    using SkeletonComponent::SkeletonComponent;
};

/// Advances every skeleton component once per frame, in the order they were built, with the
/// engine's step; skips components that are disabled, on inactive objects, or destroyed
/// (also when a callback earlier in the same frame destroyed or hid them). Skeletons built
/// during the phase wait for the next frame. The system is made with the first skeleton built;
/// if that happens in a frame after its animation phase, that first play starts one frame late
/// (the system cannot tell that the phase has passed). Scene builders, which run between
/// frames, never meet this.
class AnimationSystem : public FrameSystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Animation;

    void tick(double deltaSeconds) override;

    /// Called by a component when it is built.
    void add(SkeletonComponent& skeleton);
    /// The frame whose animation phase ran last, or -1.
    int64_t lastTickedFrame() const { return lastTickedFrame_; }
    /// The hold rule of every skeleton's state: an entry set now sits out the next update when
    /// it is set in a frame before that frame's animation phase (the phase advances to the
    /// frame's time, which the entry starts at) or between frames (it starts with the next one).
    static bool entriesSetNowWaitForNextUpdate();
    size_t skeletonCount() const { return skeletons_.size(); }

private:
    std::vector<Ref<SkeletonComponent>> skeletons_;
    int64_t lastTickedFrame_ = -1;
};

}  // namespace engine
