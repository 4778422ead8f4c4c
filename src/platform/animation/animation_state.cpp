/*
 * Spends each update's time on the tracks as a budget that passes from a finishing entry to the
 * one queued behind it, and only records what happened. The advancing code never calls out; it
 * appends to one pending list, which drain delivers once the tracks are at rest, so callbacks can
 * change tracks without disturbing a loop over them. Entries that leave a track move to a retired
 * list, because pending notifications hold raw pointers to them. That list is emptied at the end
 * of an update, after delivery.
 */
#include "platform/animation/animation_state.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {
// Times are sums of frame steps, which miss the exact value by rounding (30 × 1/60 is not
// exactly 0.5). A frame is 16.7 ms; a microsecond is far above the rounding and far below a frame.
constexpr double kTimeEpsilon = 1e-6;
// Infinity fails every "reached within the remaining time" comparison, so an end or stop that does
// not apply needs no separate flag.
constexpr double kNever = std::numeric_limits<double>::infinity();

// Requiring a completion as well as the time matters for a zero-length animation: its time is at
// the end from the start, yet it must still complete once before it counts as finished.
bool isFinishedAt(const TrackEntry& entry, double cycleTime, int completions) {
    return !entry.loop && completions > 0 && cycleTime >= entry.durationSeconds() - kTimeEpsilon;
}

// Copies the callback first: it may replace itself while it runs.
template <class Fn, class... Args>
void call(const Fn& fn, Args&... args) {
    if (!fn) return;
    const Fn copy = fn;
    copy(args...);
}
}  // namespace

bool TrackEntry::isComplete() const { return isFinishedAt(*this, cycleTime_, completions_); }

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_ && "an animation state needs skeleton data");
}

// A drain further up the stack holds its own reference to this flag, so it can still read it after
// the members are gone.
AnimationState::~AnimationState() { *alive_ = false; }

const Animation* AnimationState::findAnimationOrLog(std::string_view name) const {
    const Animation* animation = data_->findAnimation(name);
    if (!animation)
        DebugLog::error("Animation not found: \"" + std::string(name) + "\" in skeleton \"" + data_->name() + "\"");
    return animation;
}

bool AnimationState::isValidTrack(int trackIndex) const {
    assert(trackIndex >= 0 && trackIndex < kMaxTracks && "track index out of range");
    // Repeats the asserted condition because builds with NDEBUG drop the assert, and the index
    // would then reach the vector.
    if (trackIndex >= 0 && trackIndex < kMaxTracks) return true;
    DebugLog::error("Animation track " + std::to_string(trackIndex) + " does not exist in skeleton \"" +
                    data_->name() + "\"");
    return false;
}

AnimationState::Track& AnimationState::trackAt(int trackIndex) {
    // Growing the vector can move the Track objects, so a Track& must not be kept across this
    // call. Entries are separate heap objects, and their pointers survive.
    if (int(tracks_.size()) <= trackIndex) tracks_.resize(size_t(trackIndex) + 1);
    return tracks_[size_t(trackIndex)];
}

TrackEntry* AnimationState::makeEntry(const Animation& animation, int trackIndex, bool loop) {
    return new TrackEntry(animation, trackIndex, loop);
}

// ---- calls ----

TrackEntry* AnimationState::setAnimation(int trackIndex, std::string_view animationName, bool loop) {
    const Animation* animation = findAnimationOrLog(animationName);
    if (!animation || !isValidTrack(trackIndex)) return nullptr;
    Track& track = trackAt(trackIndex);
    // Ending the old entry first queues its end notification and empties the queue before the new
    // entry takes the slot.
    endTrack(track);
    track.current.reset(makeEntry(*animation, trackIndex, loop));
    TrackEntry* entry = track.current.get();
    entry->holdFirstUpdate_ = holdsNewEntries();
    // Outside a delivery this runs the old entry's end callbacks before returning. Inside a
    // callback it returns true at once, and the running delivery reaches them later.
    return drain() ? entry : nullptr;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, std::string_view animationName, bool loop,
                                         double delaySeconds) {
    const Animation* animation = findAnimationOrLog(animationName);
    if (!animation || !isValidTrack(trackIndex)) return nullptr;
    Track& track = trackAt(trackIndex);
    std::unique_ptr<TrackEntry> owned(makeEntry(*animation, trackIndex, loop));
    TrackEntry* entry = owned.get();
    entry->holdFirstUpdate_ = holdsNewEntries();
    entry->requestedDelay_ = delaySeconds;
    if (!track.current) {
        entry->delayRemaining_ = std::max(0.0, delaySeconds);
        track.current = std::move(owned);
        return entry;
    }
    TrackEntry* last = track.queue.empty() ? track.current.get() : track.queue.back().get();
    last->next_ = entry;
    track.queue.push_back(std::move(owned));
    // Only the front of the queue gets a start rule, since the rule depends on how far the entry
    // before it has played. Later entries are resolved by promoteNext when they reach the front.
    if (track.queue.size() == 1) resolveStart(*track.current, *entry, false);
    return entry;
}

TrackEntry* AnimationState::current(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= int(tracks_.size())) return nullptr;
    return tracks_[size_t(trackIndex)].current.get();
}

void AnimationState::clearTrack(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= int(tracks_.size())) return;
    endTrack(tracks_[size_t(trackIndex)]);
    drain();
}

void AnimationState::clearTracks() {
    for (Track& track : tracks_) endTrack(track);
    drain();
}

void AnimationState::clearTracksSilently() {
    for (Track& track : tracks_) {
        if (track.current) {
            // Retired rather than freed, because this may run inside one of the entry's own
            // callbacks.
            track.current->ended_ = track.current->silenced_ = true;
            retire(std::move(track.current));
        }
        for (auto& queued : track.queue) {
            queued->ended_ = true;
            retire(std::move(queued));
        }
        track.queue.clear();
    }
    pending_.clear();
    // With the list empty and the index at zero, a delivery in progress finds nothing more and
    // leaves its loop normally.
    nextPending_ = 0;
    ++silentClears_;
}

void AnimationState::endTrack(Track& track) {
    if (track.current) {
        TrackEntry* ending = track.current.get();
        // Silencing affects completions and events already pending for this entry; its start and
        // end notifications are still delivered.
        ending->ended_ = ending->silenced_ = true;
        raise(NoteKind::End, ending);
        retire(std::move(track.current));
    }
    for (auto& queued : track.queue) {
        queued->ended_ = true;
        retire(std::move(queued));
    }
    track.queue.clear();
}

void AnimationState::retire(std::unique_ptr<TrackEntry> entry) {
    entry->next_ = nullptr;
    retired_.push_back(std::move(entry));
}

// ---- advancing ----

void AnimationState::update(double deltaSeconds) {
    assert(!updating_ && !draining_ && "update must not be called from this state's own callbacks");
    if (updating_ || draining_) return;
    updating_ = true;
    const double stateDelta = std::max(0.0, deltaSeconds * double(timeScale));
    for (Track& track : tracks_) updateTrack(track, stateDelta);
    // On false the state no longer exists, so not even updating_ may be written.
    if (!drain()) return;
    updating_ = false;
    // No callback runs now, so nothing still points at the ended entries.
    retired_.clear();
}

void AnimationState::updateTrack(Track& track, double stateDeltaSeconds) {
    if (!track.current) return;
    double budget = stateDeltaSeconds;  // state seconds still to spend on this track
    if (track.current->holdFirstUpdate_) {
        track.current->holdFirstUpdate_ = false;
        // A zero budget still runs the loop below, so a held entry without a delay starts and
        // fires its events at time 0 in this update. Its time begins to move with the next one.
        budget = 0;
    }
    for (;;) {
        TrackEntry& entry = *track.current;
        if (entry.delayRemaining_ > 0) {
            entry.delayRemaining_ -= budget;
            if (entry.delayRemaining_ > kTimeEpsilon) return;
            // The overshoot goes to the entry. With a delay of 0.02 s and steps of 0.0167 s, the
            // first update leaves 0.0033 s of delay, and the second ends it and plays the
            // remaining 0.0133 s.
            budget = std::max(0.0, -entry.delayRemaining_);
            entry.delayRemaining_ = 0;
        }
        if (!entry.started_) {
            entry.started_ = true;
            raise(NoteKind::Start, &entry);
        }
        TrackEntry* next = track.queue.empty() ? nullptr : track.queue.front().get();
        if (next && next->startRule_ == TrackEntry::StartRule::AtNextUpdate) {
            // It was queued to start "now", at a moment this update's time does not reach back to
            // when the hold rule says so.
            if (next->holdFirstUpdate_) budget = 0;
            promoteNext(track);
            continue;
        }
        const double scale = std::max(0.0, double(entry.timeScale));
        const double leftover = advanceEntry(entry, budget * scale, next);
        // Only a negative result means the time is used up. Zero means the start point was reached
        // exactly, and the next entry must still take over now.
        if (leftover < 0) return;
        // Converts entry seconds back to state seconds, as the next entry may have another speed:
        // 0.15 s left at scale 2 is 0.075 s of budget. A paused entry can hand over with nothing
        // left, hence the guard against dividing by zero.
        budget = scale > 0 ? leftover / scale : 0;
        promoteNext(track);
    }
}

// Returns the entry seconds left over when the queued entry's start point was reached, or -1.
double AnimationState::advanceEntry(TrackEntry& e, double advanceSeconds, const TrackEntry* next) {
    const double duration = e.durationSeconds();
    const bool zeroLengthLoop = duration <= kTimeEpsilon;
    bool completedNow = false;
    double remaining = advanceSeconds;
    for (;;) {
        // A zero-length loop uses no time per pass and would repeat forever, so it completes at
        // most once per call.
        const bool holding = isFinishedAt(e, e.cycleTime_, e.completions_) || (zeroLengthLoop && completedNow);
        const double toEnd = holding ? kNever : duration - e.cycleTime_;
        const double toStop = next && next->startRule_ == TrackEntry::StartRule::AtTrackTime
                                  ? next->startAtTrackSeconds_ - e.trackTime_
                                  : kNever;
        const bool reachesEnd = toEnd <= remaining + kTimeEpsilon;
        const bool reachesStop = toStop <= remaining + kTimeEpsilon;
        // When the end and the stop coincide, the end goes first. An entry of 0.5 s followed by
        // one with a delay of 0.5 s thus completes before it is replaced, and the next pass finds
        // the stop at distance 0.
        if (reachesEnd && (!reachesStop || toEnd <= toStop + kTimeEpsilon)) {
            const double step = std::max(0.0, toEnd);
            fireEvents(e, duration);
            e.trackTime_ += step;
            remaining = std::max(0.0, remaining - step);
            ++e.completions_;
            completedNow = true;
            raise(NoteKind::Complete, &e);
            if (e.loop) {
                // Only the position restarts; trackTime_ keeps growing. A 0.5 s loop advanced by
                // 1.2 s from its start completes twice and ends with a position of 0.2 s and a
                // track time of 1.2 s.
                e.cycleTime_ = 0;
                e.cycleFresh_ = true;
            } else {
                e.cycleTime_ = duration;
            }
            if (next && next->startRule_ == TrackEntry::StartRule::AtCompletion &&
                e.completions_ >= next->startAtCompletions_)
                return remaining;
            continue;
        }
        const double step = reachesStop ? std::max(0.0, toStop) : remaining;
        if (!holding) {
            fireEvents(e, e.cycleTime_ + step);
            e.cycleTime_ = std::min(duration, e.cycleTime_ + step);
        }
        // Track time also runs while the last pose is held, so a delay longer than the animation
        // is still reached: 0.5 s of play and 0.3 s of hold for a delay of 0.8 s.
        e.trackTime_ += step;
        return reachesStop ? std::max(0.0, remaining - step) : -1;
    }
}

// Raises events after the current position up to and including toCycleSeconds, so consecutive
// steps neither repeat nor skip one on their boundary. Callers must move cycleTime_ afterwards,
// and the early break relies on events being sorted by time.
void AnimationState::fireEvents(TrackEntry& e, double toCycleSeconds) {
    const double from = e.cycleTime_;
    for (const Event& event : e.animation_->events) {
        if (event.timeSeconds > toCycleSeconds + kTimeEpsilon) break;
        if (e.cycleFresh_ || event.timeSeconds > from + kTimeEpsilon) raise(NoteKind::Event, &e, &event);
    }
    e.cycleFresh_ = false;
}

void AnimationState::resolveStart(const TrackEntry& before, TrackEntry& queued, bool duringUpdate) {
    using Rule = TrackEntry::StartRule;
    if (queued.requestedDelay_ > 0) {
        if (before.trackTime_ + kTimeEpsilon < queued.requestedDelay_) {
            queued.startRule_ = Rule::AtTrackTime;
            queued.startAtTrackSeconds_ = queued.requestedDelay_;
        } else {
            queued.startRule_ = Rule::AtNextUpdate;
        }
    } else if (isFinishedAt(before, before.cycleTime_, before.completions_)) {
        queued.startRule_ = Rule::AtNextUpdate;
    } else {
        queued.startRule_ = Rule::AtCompletion;
        // Counts from the completions so far: behind a loop that has finished three times, the
        // queued entry waits for the fourth.
        queued.startAtCompletions_ = before.completions_ + 1;
    }
    // Inside an update "the next update" is this very moment, which the update's time reaches.
    if (duringUpdate) queued.holdFirstUpdate_ = false;
}

// Needs a non-empty queue. The ending entry is not silenced, so completions and events raised
// earlier in this update are still delivered ahead of its end.
void AnimationState::promoteNext(Track& track) {
    std::unique_ptr<TrackEntry> ending = std::move(track.current);
    ending->ended_ = true;
    raise(NoteKind::End, ending.get());
    retire(std::move(ending));
    track.current = std::move(track.queue.front());
    track.queue.erase(track.queue.begin());
    TrackEntry& now = *track.current;
    now.holdFirstUpdate_ = false;
    if (!track.queue.empty()) resolveStart(now, *track.queue.front(), true);
}

// ---- notifications ----

void AnimationState::raise(NoteKind kind, TrackEntry* entry, const Event* event) {
    pending_.push_back(Notification{kind, entry, event});
}

bool AnimationState::drain() {
    // A nested call leaves its notifications to the outer loop, which keeps them in order and
    // avoids recursion.
    if (draining_) return true;
    draining_ = true;
    const std::shared_ptr<bool> alive = alive_;
    // Index loop: callbacks append to pending_.
    while (nextPending_ < pending_.size()) {
        // Taken by value, since a callback can make pending_ reallocate or clear it.
        const Notification note = pending_[nextPending_++];
        TrackEntry& entry = *note.entry;
        const bool dropped = entry.silenced_ && (note.kind == NoteKind::Complete || note.kind == NoteKind::Event);
        if (dropped) continue;
        // After the entry's callback, the state-wide one runs only if that callback neither
        // destroyed the state nor silenced it (its owner was destroyed).
        const int clearsBefore = silentClears_;
        auto stillHeard = [&] { return *alive && silentClears_ == clearsBefore; };
        switch (note.kind) {
            case NoteKind::Start:
                call(entry.onStart, entry);
                if (stillHeard()) call(onStart, entry);
                break;
            case NoteKind::End:
                call(entry.onEnd, entry);
                if (stillHeard()) call(onEnd, entry);
                break;
            case NoteKind::Complete:
                call(entry.onComplete, entry);
                if (stillHeard()) call(onComplete, entry);
                break;
            case NoteKind::Event:
                call(entry.onEvent, entry, *note.event);
                if (stillHeard()) call(onEvent, entry, *note.event);
                break;
        }
        // Checked before the loop condition, which reads members.
        if (!*alive) return false;
    }
    pending_.clear();
    nextPending_ = 0;
    draining_ = false;
    return true;
}

// ---- pose ----

bool AnimationState::apply(Skeleton& skeleton) const {
    assert(&skeleton.data() == data_.get() && "a state applies to skeletons of its own data");
    auto& poses = skeleton.pose_.tracks;
    poses.clear();
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const TrackEntry* entry = tracks_[i].current.get();
        // An entry still waiting out its delay contributes no pose, so its track index is missing
        // from the list.
        if (!entry || entry->delayRemaining_ > 0) continue;
        poses.push_back(TrackPose{int(i), entry->animationName(), entry->cycleTime_, entry->durationSeconds(),
                                  entry->loop, entry->alpha});
    }
    return !poses.empty();
}

}  // namespace engine
