/*
 * Collects slots, events, skins and animations in a builder, turns them into one shared, read-only
 * data object, and keeps the per-instance pose that refers back to it. Input is checked as it is
 * added, so build() only has to resolve event names to pointers, fill in payload defaults and sort
 * the keys. A Skeleton holds a share of the data, which keeps its skin pointer valid, and copies
 * the setup slots into a pose of its own that can be changed freely.
 */
#include "platform/animation/skeleton_data.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"

namespace engine {
namespace {
// Linear search that returns the first match. The pointer goes into the vector itself, so it holds
// only until that vector grows or is destroyed.
template <class T>
const T* findByName(const std::vector<T>& items, std::string_view name) {
    for (const T& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

// ---- SkeletonData ----

const Animation* SkeletonData::findAnimation(std::string_view name) const { return findByName(animations_, name); }
const Skin* SkeletonData::findSkin(std::string_view name) const { return findByName(skins_, name); }
const EventData* SkeletonData::findEvent(std::string_view name) const { return findByName(events_, name); }

int SkeletonData::findSlotIndex(std::string_view name) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == name) return int(i);
    return -1;
}

// ---- SkeletonDataBuilder ----

SkeletonDataBuilder::SkeletonDataBuilder(std::string skeletonName) : name_(std::move(skeletonName)) {
    // The default skin has to be the first element, because SkeletonData::defaultSkin() returns
    // skins_.front().
    skins_.push_back(Skin{std::string(SkeletonData::kDefaultSkinName)});
}

void SkeletonDataBuilder::error(const std::string& what) const {
    DebugLog::error("Skeleton " + quoted(name_) + ": " + what);
}

SkeletonDataBuilder& SkeletonDataBuilder::slot(std::string name, std::string setupAttachment, Color setupColor) {
    if (findByName(slots_, name)) {
        error("duplicate slot " + quoted(name) + " ignored");
        return *this;
    }
    slots_.push_back(SlotData{std::move(name), setupColor, std::move(setupAttachment)});
    return *this;
}

SkeletonDataBuilder& SkeletonDataBuilder::event(std::string name, int intValue, float floatValue,
                                                std::string stringValue) {
    if (findByName(events_, name)) {
        error("duplicate event " + quoted(name) + " ignored");
        return *this;
    }
    events_.push_back(EventData{std::move(name), intValue, floatValue, std::move(stringValue)});
    return *this;
}

SkeletonDataBuilder& SkeletonDataBuilder::skin(std::string name) {
    // Asking for the default skin is accepted without an error line, since the constructor has
    // already added it.
    if (name == SkeletonData::kDefaultSkinName) return *this;
    if (findByName(skins_, name)) {
        error("duplicate skin " + quoted(name) + " ignored");
        return *this;
    }
    skins_.push_back(Skin{std::move(name)});
    return *this;
}

SkeletonDataBuilder& SkeletonDataBuilder::animation(std::string name, double durationSeconds,
                                                    std::vector<EventKey> keys) {
    if (findByName(animations_, name)) {
        error("duplicate animation " + quoted(name) + " ignored");
        return *this;
    }
    // Written as a negated comparison so that NaN, which fails every comparison, is caught as well
    // and becomes 0.
    if (!(durationSeconds >= 0)) {
        error("animation " + quoted(name) + " has a negative length; it lasts 0 s");
        durationSeconds = 0;
    }
    for (EventKey& key : keys) {
        if (!(key.timeSeconds >= 0 && key.timeSeconds <= durationSeconds)) {
            error("event " + quoted(key.eventName) + " of animation " + quoted(name) +
                  " lies outside the animation; moved to its nearest end");
            // With a length of 0.25 s, a key at 0.4 moves to 0.25 and one at -1 moves to 0. A NaN
            // time also ends at 0, because it is not greater than the length.
            key.timeSeconds = key.timeSeconds > durationSeconds ? durationSeconds : 0.0;
        }
        // A name not declared yet gets an event with the default payload. A later event() call for
        // it is then dropped as a duplicate, so an event with its own payload must be declared
        // before the first animation that uses it.
        if (!findByName(events_, key.eventName)) event(key.eventName);
    }
    animations_.push_back(PendingAnimation{std::move(name), durationSeconds, std::move(keys)});
    return *this;
}

std::shared_ptr<const SkeletonData> SkeletonDataBuilder::build() {
    // Not make_shared: the constructor is private to the builder.
    std::shared_ptr<SkeletonData> data(new SkeletonData());
    data->name_ = std::move(name_);
    data->skins_ = std::move(skins_);
    data->slots_ = std::move(slots_);
    // Events are final before any key points at them.
    data->events_ = std::move(events_);
    data->animations_.reserve(animations_.size());
    for (PendingAnimation& pending : animations_) {
        Animation animation{std::move(pending.name), pending.durationSeconds, {}};
        for (EventKey& key : pending.keys) {
            const EventData* eventData = data->findEvent(key.eventName);
            assert(eventData && "every key's event was declared when the key was added");
            // A payload value given in the key wins, even when it is 0 or an empty string; only an
            // absent one takes the event's default. With a default of 5, a key without intValue
            // carries 5 and a key with intValue 0 carries 0.
            animation.events.push_back(Event{eventData, key.timeSeconds, key.intValue.value_or(eventData->intValue),
                                             key.floatValue.value_or(eventData->floatValue),
                                             key.stringValue.value_or(eventData->stringValue)});
        }
        // Stable, so keys that share a time keep the order in which they were written.
        std::stable_sort(animation.events.begin(), animation.events.end(),
                         [](const Event& a, const Event& b) { return a.timeSeconds < b.timeSeconds; });
        data->animations_.push_back(std::move(animation));
    }
    animations_.clear();
    skins_.clear();
    // Puts back the first skin just as the constructor does, so data built next from this builder
    // has its default skin too.
    skins_.push_back(Skin{std::string(SkeletonData::kDefaultSkinName)});
    return data;
}

// ---- Skeleton ----

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_ && "a skeleton needs its data");
    skin_ = &data_->defaultSkin();
    pose_.skinName = skin_->name;
    setSlotsToSetupPose();
}

bool Skeleton::setSkin(std::string_view skinName) {
    // The lookup comes before any change, so a missing name leaves both skin_ and the pose as they
    // were.
    const Skin* found = data_->findSkin(skinName);
    if (!found) {
        DebugLog::error("Skin not found: " + quoted(skinName) + " in skeleton " + quoted(data_->name()));
        return false;
    }
    skin_ = found;
    pose_.skinName = found->name;
    return true;
}

void Skeleton::setSlotsToSetupPose() {
    const auto& setup = data_->slots();
    // After this, pose slot i matches data slot i, so an index from SkeletonData::findSlotIndex()
    // fits both lists.
    pose_.slots.resize(setup.size());
    for (size_t i = 0; i < setup.size(); ++i)
        pose_.slots[i] = SlotPose{setup[i].name, setup[i].setupColor, setup[i].setupAttachment};
}

// The skin is kept; only slot changes and shown tracks are dropped.
void Skeleton::setToSetupPose() {
    setSlotsToSetupPose();
    pose_.tracks.clear();
}

SlotPose* Skeleton::findSlot(std::string_view name) {
    for (SlotPose& slot : pose_.slots)
        if (slot.name == name) return &slot;
    return nullptr;
}

}  // namespace engine
