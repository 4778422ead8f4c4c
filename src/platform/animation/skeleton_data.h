#pragma once
// Skeleton data and skeleton instances: our own small stand-in for skeletal animation. Our art is
// procedural, so an animation here is a name, a length and a list of timed events; a drawer
// (SkeletonDrawer) turns "which animation at which time" into shapes.
//
//     auto hand = engine::SkeletonDataBuilder("Hand")
//                     .slot("knife", "Dagger")
//                     .skin("Dagger_001")
//                     .animation("001_Idle", 1.0)
//                     .animation("002_Throwing", 0.25, {{.timeSeconds = 0.1, .eventName = "release"}})
//                     .build();
//     engine::Skeleton skeleton(hand);
//     skeleton.setSkin("Dagger_001");
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/render_color.h"

namespace engine {

/// An event a skeleton's animations may fire, with its default payload. Owned by its
/// SkeletonData; its address identifies the event for as long as the data lives.
struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// One timed event of an animation: the event and the payload this key carries.
struct Event {
    const EventData* data = nullptr;
    /// Seconds from the animation's start, within [0, duration].
    double timeSeconds = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    const std::string& name() const { return data->name; }
};

/// A named animation: its length and its events in time order. Owned by its SkeletonData.
struct Animation {
    std::string name;
    double durationSeconds = 0;
    std::vector<Event> events;
};

/// A named look of the skeleton. Drawers choose their art by the skin's name.
struct Skin {
    std::string name;
};

/// A slot of the setup pose: a drawing place with its setup colour and attachment.
struct SlotData {
    std::string name;
    Color setupColor = Color::white();
    /// Name of the attachment shown in the setup pose; empty shows nothing.
    std::string setupAttachment;
};

/// Everything a skeleton shares with every other instance of it. Immutable once built; shared
/// through std::shared_ptr by skeletons and animation states, so it lives as long as they do.
/// Find functions return nullptr for a missing name and log nothing (callers that act on a
/// name log the miss).
class SkeletonData {
public:
    static constexpr std::string_view kDefaultSkinName = "default";

    const std::string& name() const { return name_; }

    const Animation* findAnimation(std::string_view name) const;
    const Skin* findSkin(std::string_view name) const;
    const EventData* findEvent(std::string_view name) const;
    /// Index into slots(), or -1.
    int findSlotIndex(std::string_view name) const;

    /// The skin named "default", which always exists.
    const Skin& defaultSkin() const { return skins_.front(); }
    const std::vector<Animation>& animations() const { return animations_; }
    const std::vector<Skin>& skins() const { return skins_; }
    const std::vector<EventData>& events() const { return events_; }
    const std::vector<SlotData>& slots() const { return slots_; }

private:
    friend class SkeletonDataBuilder;
    SkeletonData() = default;

    std::string name_;
    std::vector<Animation> animations_;
    std::vector<Skin> skins_;  // "default" first
    std::vector<EventData> events_;
    std::vector<SlotData> slots_;
};

/// One event key of an animation being built. Payload fields left empty take the event's defaults.
struct EventKey {
    double timeSeconds = 0;
    std::string eventName = {};
    std::optional<int> intValue = std::nullopt;
    std::optional<float> floatValue = std::nullopt;
    std::optional<std::string> stringValue = std::nullopt;
};

/// Builds a SkeletonData in code. Bad input (a duplicate name, a negative length, an event
/// outside its animation) logs one error line and is corrected or dropped, so that the game
/// goes on with what is usable.
class SkeletonDataBuilder {
public:
    explicit SkeletonDataBuilder(std::string skeletonName);

    /// Adds a slot to the setup pose (drawing order is the order of the calls).
    SkeletonDataBuilder& slot(std::string name, std::string setupAttachment = "", Color setupColor = Color::white());
    /// Declares an event with its default payload. Events named by keys are declared for you.
    SkeletonDataBuilder& event(std::string name, int intValue = 0, float floatValue = 0, std::string stringValue = "");
    /// Adds a skin; "default" always exists and need not be added.
    SkeletonDataBuilder& skin(std::string name);
    /// Adds an animation of durationSeconds with its event keys (any order).
    SkeletonDataBuilder& animation(std::string name, double durationSeconds, std::vector<EventKey> keys = {});

    /// The finished data. The builder is left empty.
    std::shared_ptr<const SkeletonData> build();

private:
    struct PendingAnimation {
        std::string name;
        double durationSeconds = 0;
        std::vector<EventKey> keys;
    };
    void error(const std::string& what) const;

    std::string name_;
    std::vector<PendingAnimation> animations_;
    std::vector<Skin> skins_;
    std::vector<EventData> events_;
    std::vector<SlotData> slots_;
};

/// The state of one slot in a skeleton instance.
struct SlotPose {
    std::string name;
    Color color = Color::white();
    /// Attachment shown; empty shows nothing.
    std::string attachment;
};

/// What one animation track shows, as last applied by an AnimationState.
struct TrackPose {
    int trackIndex = 0;
    std::string animationName;
    /// Position in the animation, seconds in [0, duration] (wrapped for looping entries).
    double timeSeconds = 0;
    double durationSeconds = 0;
    bool loop = false;
    /// Weight of this track over the tracks below it, 0 … 1.
    float alpha = 1;
};

/// Everything a drawer needs to draw one skeleton: a plain value, read only by drawers.
struct SkeletonPose {
    std::string skinName;
    std::vector<SlotPose> slots;
    /// Tracks with an animation playing, lowest index first.
    std::vector<TrackPose> tracks;
};

/// One instance of a skeleton: its skin, its slots and the pose last applied to it.
class Skeleton {
public:
    /// data must not be null.
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }
    const Skin& skin() const { return *skin_; }

    /// Changes the skin. A missing name logs an error line, keeps the current skin and
    /// returns false.
    bool setSkin(std::string_view skinName);
    /// Every slot back to its setup colour and attachment.
    void setSlotsToSetupPose();
    /// Slots back to the setup pose, and no animation shown until the next apply.
    void setToSetupPose();

    std::vector<SlotPose>& slots() { return pose_.slots; }
    /// A slot by name, or nullptr.
    SlotPose* findSlot(std::string_view name);

    const SkeletonPose& pose() const { return pose_; }

private:
    friend class AnimationState;  // writes pose_.tracks in apply()

    std::shared_ptr<const SkeletonData> data_;
    const Skin* skin_;
    SkeletonPose pose_;
};

}  // namespace engine
