#pragma once
// Animation state: which animations of a skeleton play on which track, what is queued after
// them, and the callbacks that tell the game when they start, fire events, complete and end.
//
//     TrackEntry* throwing = state.setAnimation(0, "002_Throwing", false);
//     state.addAnimation(0, "001_Idle", true, 0);      // idle once the throw completes
//     throwing->onComplete = [](TrackEntry&) { ... };
//
// Timing. update(dt) advances every track by dt × state timeScale × entry timeScale.
// - An entry completes when its own time reaches its duration: once for a non-looping entry
//   (it then holds its last pose until replaced or cleared), at the end of every loop for a
//   looping one. An event fires in the update in which the entry's time reaches the event's time,
//   again on every loop; an event at 0 fires in the entry's first update.
// - With a hold rule installed (the animation system installs one), an entry set while the rule
//   answers true is not advanced by the next update: it begins at that update's time. In the
//   engine this gives one rule: an animation played at frame N starts at frame N's game time, so
//   one of 0.5 s completes in the animation phase of frame N + 30 at 60 frames per second,
//   whether it was played before that frame's animation phase, in one of its callbacks, after
//   it (physics, late update), or between frames before frame N.
// - Queued entries (addAnimation) start exactly where the entry before them ends, and receive
//   the rest of that update's time, so chains never drift by a frame.
//
// Callbacks. Notifications are queued while the tracks advance and delivered afterwards, in
// time order per track, lowest track first; for each, the entry's callback runs before the
// state's. A callback may call setAnimation, addAnimation, clearTrack(s), or destroy the
// state's owner, even the state itself: delivery stops at once when the state is gone. An entry
// ended by setAnimation or clearTrack(s) delivers no more events or completions, only its end.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/animation/skeleton_data.h"

namespace engine {

/// One animation on a track: playing (the track's current entry) or queued after it. Owned by
/// its AnimationState. A TrackEntry* stays valid at least until the end of the state's next
/// update after the entry ended; to keep one longer, hold a Ref<TrackEntry>, which reads empty
/// once the entry is freed.
class TrackEntry : public Object {
public:
    using Callback = std::function<void(TrackEntry&)>;
    using EventCallback = std::function<void(TrackEntry&, const Event&)>;

    const Animation& animation() const { return *animation_; }
    const std::string& animationName() const { return animation_->name; }
    int trackIndex() const { return trackIndex_; }

    /// Whether the entry repeats. Read at every update, so it may be changed while it plays.
    bool loop = false;
    /// Speed relative to the state; 0 pauses the entry, negative values count as 0.
    float timeScale = 1;
    /// Weight of this track over the tracks below it, passed to drawers.
    float alpha = 1;

    /// Seconds of the entry's own time since it began (after any delay).
    double trackTimeSeconds() const { return trackTime_; }
    /// Position in the animation, seconds in [0, duration].
    double animationTimeSeconds() const { return cycleTime_; }
    double durationSeconds() const { return animation_->durationSeconds; }
    /// Completions so far (loops finished, or 1 for a non-looping entry at its end).
    int completedLoops() const { return completions_; }
    /// A non-looping entry that reached its end and holds its last pose.
    bool isComplete() const;
    bool hasStarted() const { return started_; }
    bool hasEnded() const { return ended_; }
    /// The entry queued right after this one, or nullptr.
    TrackEntry* next() const { return next_; }

    /// The entry's first update began it.
    Callback onStart;
    /// It left its track: replaced, cleared, or followed by the entry queued after it. Every
    /// entry that became its track's current entry ends exactly once; queued entries that never
    /// became current are dropped without callbacks.
    Callback onEnd;
    /// It reached the end of its duration (every loop for a looping entry).
    Callback onComplete;
    /// One of its animation's events was reached.
    EventCallback onEvent;

private:
    friend class AnimationState;
    enum class StartRule { Unresolved, AtCompletion, AtTrackTime, AtNextUpdate };

    TrackEntry(const Animation& animation, int trackIndex, bool loops)
        : loop(loops), animation_(&animation), trackIndex_(trackIndex) {}

    const Animation* animation_;
    int trackIndex_;
    double trackTime_ = 0;
    double cycleTime_ = 0;       // time within the loop in progress
    bool cycleFresh_ = true;     // no event of this loop has been considered yet
    int completions_ = 0;
    double delayRemaining_ = 0;  // state seconds before an entry added to an empty track begins
    bool holdFirstUpdate_ = false;
    bool started_ = false;
    bool ended_ = false;
    bool silenced_ = false;      // ended by a call: pending events and completions are dropped
    TrackEntry* next_ = nullptr;
    // When this queued entry takes over from the one before it.
    double requestedDelay_ = 0;
    StartRule startRule_ = StartRule::Unresolved;
    int startAtCompletions_ = 0;
    double startAtTrackSeconds_ = 0;
};

/// The tracks of one skeleton instance. Not copyable; used on the main thread only.
class AnimationState {
public:
    /// Track indices run from 0 to kMaxTracks - 1.
    static constexpr int kMaxTracks = 16;

    /// data must not be null; the state keeps it alive.
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData& data() const { return *data_; }

    /// Speed of every track; 0 pauses the state.
    float timeScale = 1;
    /// State-wide callbacks, run after the entry's own for every entry of every track.
    TrackEntry::Callback onStart;
    TrackEntry::Callback onEnd;
    TrackEntry::Callback onComplete;
    TrackEntry::EventCallback onEvent;

    /// Plays an animation on a track at once, from its start. The track's current entry ends
    /// (no completion) and its queued entries are dropped. A missing animation logs an error
    /// line, changes nothing and returns nullptr (as does a state destroyed by a callback).
    TrackEntry* setAnimation(int trackIndex, std::string_view animationName, bool loop);
    /// Queues an animation after the last entry of a track.
    /// delaySeconds <= 0: it starts when the entry before it next completes: at the end of its
    ///   duration, or for a looping entry at the end of the loop in progress; after a
    ///   non-looping entry that has already completed, it starts with the next update.
    /// delaySeconds > 0: it starts when the entry before it has played that many seconds of its
    ///   own time since it began (with the next update if that point has passed).
    /// On an empty track it plays at once, or after delaySeconds of state time when positive.
    /// A missing animation logs an error line and returns nullptr.
    TrackEntry* addAnimation(int trackIndex, std::string_view animationName, bool loop, double delaySeconds);

    /// The entry playing on a track, or nullptr.
    TrackEntry* current(int trackIndex) const;
    /// Ends a track's current entry (its end callbacks run before this returns) and drops the
    /// queue; the track then shows nothing.
    void clearTrack(int trackIndex);
    /// clearTrack for every track.
    void clearTracks();
    /// Empties every track and drops every pending notification without any callback; used
    /// when the owner is destroyed.
    void clearTracksSilently();

    /// Advances every track by deltaSeconds of game time and delivers the notifications. Must not
    /// be called from one of this state's callbacks.
    void update(double deltaSeconds);
    /// Writes what each track shows (animation, time, duration, loop, alpha) into the skeleton's
    /// pose. Returns whether any track shows an animation.
    bool apply(Skeleton& skeleton) const;

    /// Installs the hold rule (see the timing notes above); an empty function removes it.
    void setEntryHoldRule(std::function<bool()> rule) { holdRule_ = std::move(rule); }

private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::vector<std::unique_ptr<TrackEntry>> queue;  // front starts next
    };
    enum class NoteKind { Start, End, Complete, Event };
    struct Notification {
        NoteKind kind;
        TrackEntry* entry;
        const Event* event;
    };

    const Animation* findAnimationOrLog(std::string_view name) const;
    bool isValidTrack(int trackIndex) const;
    Track& trackAt(int trackIndex);
    TrackEntry* makeEntry(const Animation& animation, int trackIndex, bool loop);
    bool holdsNewEntries() const { return holdRule_ && holdRule_(); }

    void updateTrack(Track& track, double stateDeltaSeconds);
    double advanceEntry(TrackEntry& entry, double advanceSeconds, const TrackEntry* next);
    void fireEvents(TrackEntry& entry, double toCycleSeconds);
    void resolveStart(const TrackEntry& before, TrackEntry& queued, bool duringUpdate);
    void promoteNext(Track& track);
    void endTrack(Track& track);
    void retire(std::unique_ptr<TrackEntry> entry);

    void raise(NoteKind kind, TrackEntry* entry, const Event* event = nullptr);
    /// Delivers pending notifications unless a delivery is already running. Returns false when
    /// a callback destroyed this state (the caller must not touch it then).
    bool drain();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> retired_;  // ended entries, freed after the next update
    std::vector<Notification> pending_;
    size_t nextPending_ = 0;
    bool draining_ = false;
    bool updating_ = false;
    int silentClears_ = 0;  // counts clearTracksSilently calls
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<bool()> holdRule_;
};

}  // namespace engine
