/*
 * Runs tweens as pooled records that a system advances once per frame. A factory creates a record
 * and returns a handle made of system serial, slot and generation; setters resolve that handle
 * again on each call, so a stale one finds nothing. Each tick walks the active slots in creation
 * order, spends the delay, captures the start value, steps through finished loops and writes the
 * eased value. Ending a tween only marks its record, because callbacks may be running over the
 * same list; the sweep at the end of the tick releases what the record holds and makes its slot
 * reusable.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace engine {
namespace {
// Same tolerance as timed waits: 42 steps of 1/60 s sum to 0.7 s only up to rounding.
constexpr double kTimeEpsilon = 1e-7;
// A turn this close to half a turn counts as exactly half a turn (float sums of angles round).
constexpr double kHalfTurnTolerance = 1e-4;

// Starts at 1 because serial 0 marks an empty handle.
uint32_t gNextSystemSerial = 1;

// The kind decides how from and to are read: vector kinds use all three components, while the
// axis, rotation and float kinds keep their single number in x.
enum class Kind : uint8_t {
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Rotation,
    LocalRotation,
    LocalRotationBy,
    LocalScale,
    Float,
    Call,
    PunchPosition,
    PunchScale,
    PunchRotation,
};

// A slot goes from Free to Live on creation, to Done when the tween ends, and back to Free in the
// sweep. A Done slot is still listed in active, so loops over that list must check the state.
enum class State : uint8_t { Free, Live, Done };

float& axisOf(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Exact at both ends (p = 0 gives a, p = 1 gives b), so a finished tween lands on its target.
float mix(float a, float b, float p) { return a * (1 - p) + b * p; }
Vec3 mix(Vec3 a, Vec3 b, float p) { return {mix(a.x, b.x, p), mix(a.y, b.y, p), mix(a.z, b.z, p)}; }

// The punch shape: positive half-swings towards the punch, negative ones scaled by elasticity,
// under a straight-line envelope that reaches zero at the end.
float punchWave(float t, int halfSwings, float elasticity) {
    // The easing's output arrives here as time, so an overshooting easing can leave 0 … 1; the
    // punch then rests at the start value. With 2 half-swings and elasticity 0.5, t = 0.25 gives 1
    // × 0.75 = 0.75 and t = 0.75 gives -0.5 × 0.25 = -0.125.
    if (!(t > 0) || t >= 1) return 0;
    float swing = std::sin(t * float(halfSwings) * kPi);
    if (swing < 0) swing *= elasticity;
    return swing * (1 - t);
}

bool isPunch(Kind kind) { return kind == Kind::PunchPosition || kind == Kind::PunchScale || kind == Kind::PunchRotation; }
}  // namespace

// One tween. Slots live in fixed chunks (stable addresses while callbacks add tweens) and are
// reused after the sweep; the generation makes handles to a reused slot read inactive. The fields
// a tick reads come first, so that a running tween touches few cache lines.
struct alignas(64) TweenRecord {
    uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Call;
    bool ticked = false;   // has had its first tick
    bool started = false;  // delay over, start value captured
    bool clamp01 = false;
    bool hasUpdate = false;  // onUpdate is set (checked without touching the callback)
    uint8_t updateVersion = 0;  // bumped when onUpdate is replaced
    uint8_t axis = 0;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  // -1: forever
    int loopsDone = 0;
    GameObject* target = nullptr;
    std::shared_ptr<LifeToken> life;
    double delayLeftSeconds = 0;
    double durationSeconds = 0;
    double elapsedSeconds = 0;    // within the current loop
    // Set at creation and used once, because the first tick may come in the same phase (nothing
    // elapsed yet) or a frame later.
    double firstTickSeconds = 0;  // time credited at the first tick instead of a step
    Easing easing;
    Vec3 from{};
    Vec3 to{};  // end value; the target angle or turn for rotations; the punch for punches
    float turnDegrees = 0;
    int vibrato = 10;
    float elasticity = 1;
    std::function<void(float)> setter;
    std::function<float()> getter;
    std::function<void()> call;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    // target is a raw pointer, so this must hold before it is dereferenced. The shared token stays
    // readable after the object is gone.
    bool targetAlive() const { return life && life->object != nullptr; }
    // Legs count from 0: a Yoyo tween runs legs 0, 2, 4 forward and legs 1, 3, 5 backward.
    bool legForward(int leg) const { return loopType == LoopType::Restart || leg % 2 == 0; }
};

struct TweenSystem::Impl {
    static constexpr uint32_t kChunkBits = 8;  // 256 tweens a chunk
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr size_t kPrefetchAhead = 8;

    uint32_t serial = gNextSystemSerial++;
    std::vector<std::unique_ptr<TweenRecord[]>> chunks;
    // Slots handed out at least once; those at or above this number have no record to look at yet.
    uint32_t slotCount = 0;
    std::vector<uint32_t> active;  // creation order
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> sweepScratch;
    size_t liveCount = 0;
    // Lets the sweep return at once in a frame where no tween ended.
    size_t retiredSinceSweep = 0;
    int64_t lastTickFrame = -1;
    double carrySeconds = 0;  // leftover of the tween whose completion is running

    // No bounds check: slot must be below slotCount. Slot 300 is entry 44 of chunk 1. Growing the
    // chunk list moves only the pointers to chunks, so a record reference held across a callback
    // stays valid.
    TweenRecord& at(uint32_t slot) { return chunks[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
    const TweenRecord& at(uint32_t slot) const { return chunks[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
    // The bounds check has to precede the lookup. Comparing the generation then rejects a handle
    // whose slot now serves another tween.
    TweenRecord* resolve(uint32_t slot, uint32_t generation) {
        if (slot >= slotCount) return nullptr;
        TweenRecord& r = at(slot);
        return r.state == State::Live && r.generation == generation ? &r : nullptr;
    }

    uint32_t create(Kind kind, GameObject& target, double seconds);
    // Repeated calls are harmless, since only a Live record is counted down. Raising the
    // generation turns existing handles inactive immediately. The active list is left alone and no
    // callback runs, which is why callers may retire records while iterating over that list.
    void retire(TweenRecord& r) {
        if (r.state != State::Live) return;
        r.state = State::Done;
        ++r.generation;
        --liveCount;
        ++retiredSinceSweep;
    }
    void tick(double stepSeconds);
    void advance(uint32_t slot, double stepSeconds);
    void start(TweenRecord& r);
    void write(TweenRecord& r, float fraction, bool forward);
    void notifyUpdate(uint32_t slot);
    bool runLoopCall(uint32_t slot);
    void finish(uint32_t slot, bool forward, double leftoverSeconds);
    void kill(uint32_t slot, bool complete);
    void sweep();
};

// Gives the factories and handles access to the system behind the current engine.
struct TweenAccess {
    static TweenSystem::Impl& current() { return *Engine::current().system<TweenSystem>().impl_; }
    static TweenSystem::Impl* find(uint32_t serial) {
        // Looks the system up without creating one. The serial comparison keeps a handle from an
        // earlier engine from reaching a tween that happens to have the same slot and generation.
        if (serial == 0 || !Engine::exists()) return nullptr;
        TweenSystem* system = Engine::current().findSystem<TweenSystem>();
        return system && system->impl_->serial == serial ? system->impl_.get() : nullptr;
    }
    static TweenHandle handle(const TweenSystem::Impl& impl, uint32_t slot) {
        return TweenHandle(impl.serial, slot, impl.at(slot).generation);
    }
};

uint32_t TweenSystem::Impl::create(Kind kind, GameObject& target, double seconds) {
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        if (slotCount == chunks.size() * kChunkSize) chunks.push_back(std::make_unique<TweenRecord[]>(kChunkSize));
        slot = slotCount++;
    }
    TweenRecord& r = at(slot);
    // The generation survives the reset of the record; restarting it at 1 would let old handles
    // match the new tween.
    const uint32_t generation = r.generation;
    r = TweenRecord{};
    r.generation = generation;
    r.state = State::Live;
    r.kind = kind;
    r.target = &target;
    r.life = target.lifeToken();
    // NaN needs its own test because it compares false with 0, and with a NaN duration the
    // loop-end test in advance would never succeed.
    if (seconds < 0 || std::isnan(seconds)) {
        DebugLog::log("Tween of '" + target.name() + "' has a duration of " + std::to_string(seconds) +
                      " s; it runs as 0 s");
        seconds = 0;
    }
    r.durationSeconds = seconds;
    // Its clock starts at this frame's time: once this frame's tween phase has run (or while it
    // runs), the first tick comes a frame later and so carries one step, plus the leftover of a
    // completion that is starting it.
    const Engine& engine = Engine::current();
    // True during the phase as well as after it, because tick stores the frame number before it
    // visits the first tween.
    const bool phaseDone = engine.inFrame() && lastTickFrame == engine.frameCount();
    // A tween created before the phase gets 0 and first writes its start value. One started by a
    // completion that ran 0.004 s over gets a whole step plus 0.004 s, since its first tick comes
    // one frame later.
    r.firstTickSeconds = (phaseDone ? engine.deltaTime() : 0.0) + carrySeconds;
    active.push_back(slot);
    ++liveCount;
    return slot;
}

void TweenSystem::Impl::tick(double stepSeconds) {
    // Must be set before the loop: create compares against it to credit tweens that callbacks
    // start during this pass.
    if (Engine::exists()) lastTickFrame = Engine::current().frameCount();
    // Tweens created by callbacks during this pass are appended and wait for the next frame.
    const size_t count = active.size();
    // Indexes rather than iterators are needed, as a callback that creates a tween can reallocate
    // active. Nothing is removed until the sweep, so the first count entries keep their places.
    for (size_t i = 0; i < count; ++i) {
        // Targets and their life tokens are scattered on the heap: fetch them a few tweens ahead.
        if (i + kPrefetchAhead < count) {
            const TweenRecord& ahead = at(active[i + kPrefetchAhead]);
            __builtin_prefetch(ahead.life.get());
            __builtin_prefetch(ahead.target);
        }
        const uint32_t slot = active[i];
        TweenRecord& r = at(slot);
        // A callback of an earlier tween in this pass may have ended this one.
        if (r.state != State::Live) continue;
        if (!r.targetAlive()) {
            retire(r);
            continue;
        }
        advance(slot, stepSeconds);
    }
    sweep();
}

// Expects a Live record with a living target. Time flows from the step into the delay, from the
// delay into the first loop, and from each loop into the next, so no remainder is lost on the way.
void TweenSystem::Impl::advance(uint32_t slot, double stepSeconds) {
    TweenRecord& r = at(slot);
    double dt = stepSeconds;
    if (!r.ticked) {
        r.ticked = true;
        dt = r.firstTickSeconds;
    }
    if (!r.started) {
        r.delayLeftSeconds -= dt;
        if (r.delayLeftSeconds > kTimeEpsilon) return;
        // Time beyond the delay counts towards the first loop: with 0.01 s of delay left, a step
        // of 1/60 s starts the tween with about 0.0067 s elapsed. The maximum covers a delay that
        // ended within the tolerance, slightly above zero.
        dt = std::max(0.0, -r.delayLeftSeconds);
        r.delayLeftSeconds = 0;
        start(r);
    }
    r.elapsedSeconds += dt;
    // One step can pass several loops; only the value after the last of them is written. A 0.5 s
    // loop at 0.49 s reaches about 0.5067 s after a 1/60 s step, so the next loop begins at 0.0067
    // s, fraction 0.013.
    while (r.elapsedSeconds + kTimeEpsilon >= r.durationSeconds) {
        const double leftover = std::max(0.0, r.elapsedSeconds - r.durationSeconds);
        const bool forward = r.legForward(r.loopsDone);
        ++r.loopsDone;
        // The last loop is left to finish, which writes the exact end value instead of a fraction
        // near it.
        if (r.loops >= 0 && r.loopsDone >= r.loops) {
            finish(slot, forward, leftover);
            return;
        }
        // A repeating call runs its function here after each loop but the last. A false result
        // means the tween was killed or its target died, so the record must not be advanced
        // further.
        if (r.kind == Kind::Call && !runLoopCall(slot)) return;
        r.elapsedSeconds = leftover;
        // A zero-length tween that loops forever advances one loop a frame rather than spin here.
        if (r.durationSeconds <= kTimeEpsilon) break;
    }
    // Dividing by a duration near zero is avoided; such a tween shows the end of its current leg.
    const float fraction = r.durationSeconds > kTimeEpsilon ? float(r.elapsedSeconds / r.durationSeconds) : 1.0f;
    write(r, fraction, r.legForward(r.loopsDone));
    notifyUpdate(slot);
}

// Dereferences the target, so callers check that it is alive first. Runs once per tween, and later
// loops reuse the captured start value.
void TweenSystem::Impl::start(TweenRecord& r) {
    r.started = true;
    Transform& tf = r.target->transform();
    switch (r.kind) {
        case Kind::Position: r.from = tf.position(); break;
        case Kind::LocalPosition: r.from = tf.localPosition(); break;
        case Kind::PositionAxis: {
            Vec3 p = tf.position();
            r.from.x = axisOf(p, r.axis);
            break;
        }
        case Kind::LocalPositionAxis: {
            Vec3 p = tf.localPosition();
            r.from.x = axisOf(p, r.axis);
            break;
        }
        case Kind::Rotation:
            r.from.x = tf.rotation();
            // The turn is fixed here, so the tween adds a signed amount instead of blending two
            // angles. From 350 towards 10 the difference of -340 becomes +20, and the tween ends
            // at 370, the same direction as 10.
            r.turnDegrees = tween::shortestTurnDegrees(r.to.x - r.from.x);
            break;
        case Kind::LocalRotation:
            r.from.x = tf.localRotation();
            r.turnDegrees = tween::shortestTurnDegrees(r.to.x - r.from.x);
            break;
        case Kind::LocalRotationBy:
            r.from.x = tf.localRotation();
            r.turnDegrees = r.to.x;
            break;
        case Kind::LocalScale: r.from = tf.localScale(); break;
        case Kind::Float: r.from.x = r.getter ? r.getter() : 0.0f; break;
        case Kind::Call: break;
        case Kind::PunchPosition: r.from = tf.localPosition(); break;
        case Kind::PunchScale: r.from = tf.localScale(); break;
        case Kind::PunchRotation: r.from.x = tf.localRotation(); break;
    }
}

void TweenSystem::Impl::write(TweenRecord& r, float fraction, bool forward) {
    if (!r.targetAlive() || r.kind == Kind::Call) return;
    // A backward leg feeds the reversed fraction through the same easing, so it retraces the way
    // out. With InQuad, a quarter into the way back gives t = 0.75 and progress 0.5625.
    const float t = forward ? fraction : 1 - fraction;
    const float eased = r.easing(t);
    Transform& tf = r.target->transform();
    if (isPunch(r.kind)) {
        // For punches the eased value is a point in time along the wave, not a blend between two
        // values.
        const float wave = punchWave(eased, r.vibrato, r.elasticity);
        if (r.kind == Kind::PunchPosition) tf.setLocalPosition(r.from + r.to * wave);
        if (r.kind == Kind::PunchScale) tf.setLocalScale(r.from + r.to * wave);
        if (r.kind == Kind::PunchRotation) tf.setLocalRotation(r.from.x + r.to.x * wave);
        return;
    }
    switch (r.kind) {
        case Kind::Position: tf.setPosition(mix(r.from, r.to, eased)); break;
        case Kind::LocalPosition: tf.setLocalPosition(mix(r.from, r.to, eased)); break;
        case Kind::PositionAxis: {
            // The whole vector is read afresh for each write and only one component replaced, so
            // another tween can drive the other axes at the same time.
            Vec3 p = tf.position();
            axisOf(p, r.axis) = mix(r.from.x, r.to.x, eased);
            tf.setPosition(p);
            break;
        }
        case Kind::LocalPositionAxis: {
            Vec3 p = tf.localPosition();
            axisOf(p, r.axis) = mix(r.from.x, r.to.x, eased);
            tf.setLocalPosition(p);
            break;
        }
        case Kind::Rotation: tf.setRotation(r.from.x + r.turnDegrees * eased); break;
        case Kind::LocalRotation:
        case Kind::LocalRotationBy: tf.setLocalRotation(r.from.x + r.turnDegrees * eased); break;
        case Kind::LocalScale: tf.setLocalScale(mix(r.from, r.to, eased)); break;
        case Kind::Float: {
            float value = mix(r.from.x, r.to.x, eased);
            if (r.clamp01) value = std::clamp(value, 0.0f, 1.0f);
            if (r.setter) r.setter(value);
            break;
        }
        default: break;
    }
}

// Callbacks are moved out while they run, so that one may replace or kill its own tween.
void TweenSystem::Impl::notifyUpdate(uint32_t slot) {
    TweenRecord& r = at(slot);
    if (!r.hasUpdate) return;
    const uint32_t generation = r.generation;
    const uint8_t version = r.updateVersion;
    // A moved-from function has an unspecified state, hence the explicit null on the next line.
    std::function<void()> fn = std::move(r.onUpdate);
    r.onUpdate = nullptr;
    fn();
    // The callback goes back only if the tween is still the same one and nobody set another
    // callback meanwhile. The version also detects a callback cleared with null, which would
    // otherwise come back.
    if (r.generation == generation && r.updateVersion == version) r.onUpdate = std::move(fn);
}

bool TweenSystem::Impl::runLoopCall(uint32_t slot) {
    TweenRecord& r = at(slot);
    const uint32_t generation = r.generation;
    std::function<void()> fn = std::move(r.call);
    r.call = nullptr;
    if (fn) fn();
    // The generation changes as soon as the tween is retired, so a function that killed its own
    // tween is dropped instead of being put back.
    if (r.generation != generation) return false;
    if (!r.call) r.call = std::move(fn);
    return r.targetAlive();
}

void TweenSystem::Impl::finish(uint32_t slot, bool forward, double leftoverSeconds) {
    TweenRecord& r = at(slot);
    const uint32_t generation = r.generation;
    // The order matters: the final value is in place before the update callback sees it, and that
    // callback runs before the tween is retired, while its handle still reads active.
    write(r, 1.0f, forward);
    notifyUpdate(slot);
    if (r.generation != generation) return;  // killed by its own update callback
    // Retired before the completion runs, so inside it the handle reads inactive and the target
    // counts as tweening only if another tween runs on it.
    retire(r);
    // The setter or the update callback may have destroyed the target; the completion is then
    // skipped.
    if (!r.targetAlive()) return;
    std::function<void()> call = std::move(r.call);
    std::function<void()> done = std::move(r.onComplete);
    r.call = nullptr;
    r.onComplete = nullptr;
    // Saved and restored because a completion may finish another tween with kill(true), which sets
    // its own leftover of 0. Tweens started afterwards in the outer completion still need the
    // outer value.
    const double savedCarry = carrySeconds;
    carrySeconds = leftoverSeconds;
    if (call) call();
    if (done) done();
    carrySeconds = savedCarry;
}

void TweenSystem::Impl::kill(uint32_t slot, bool complete) {
    TweenRecord& r = at(slot);
    if (r.state != State::Live) return;
    // Without completion, or with the target gone, nothing is written and no callback runs.
    if (!complete || !r.targetAlive()) {
        retire(r);
        return;
    }
    // A tween killed during its delay has no start value yet, and the final write needs one: a
    // rotation has no turn before start, and a Yoyo tween may end on its start value.
    if (!r.started) start(r);
    // The direction of the last planned leg decides the final value: setLoops(2, Yoyo) has last
    // leg 1 and jumps back to the start. An endless tween has no last leg, so it completes the
    // current one.
    const int lastLeg = r.loops < 0 ? r.loopsDone : r.loops - 1;
    finish(slot, r.legForward(lastLeg), 0.0);
}

void TweenSystem::Impl::sweep() {
    if (retiredSinceSweep == 0) return;
    retiredSinceSweep = 0;
    sweepScratch.clear();
    size_t kept = 0;
    // Compacts the list in place and keeps its order: with slots 4, 7, 9 active and 7 done, active
    // becomes 4, 9 and slot 7 waits for release.
    for (size_t i = 0; i < active.size(); ++i) {
        const uint32_t slot = active[i];
        if (at(slot).state == State::Done)
            sweepScratch.push_back(slot);
        else
            active[kept++] = slot;
    }
    active.resize(kept);
    // Released before the slots are reusable: dropping a callback may run destructors that start tweens.
    for (uint32_t slot : sweepScratch) {
        TweenRecord& r = at(slot);
        r.state = State::Free;
        r.life.reset();
        r.target = nullptr;
        r.easing = Easing();
        r.getter = nullptr;
        r.setter = nullptr;
        r.call = nullptr;
        r.onComplete = nullptr;
        r.onUpdate = nullptr;
        r.hasUpdate = false;
    }
    freeSlots.insert(freeSlots.end(), sweepScratch.begin(), sweepScratch.end());
}

// --- TweenSystem ---

TweenSystem::TweenSystem() : impl_(std::make_unique<Impl>()) {}
TweenSystem::~TweenSystem() = default;

void TweenSystem::tick(double deltaSeconds) { impl_->tick(deltaSeconds); }

void TweenSystem::sceneUnloading(Scene& scene) {
    for (uint32_t slot : impl_->active) {
        TweenRecord& r = impl_->at(slot);
        // The life test must come first, since scene() may only be asked of a living target.
        // Tweens whose target is already gone are retired along with the scene's own.
        if (r.state == State::Live && (!r.targetAlive() || &r.target->scene() == &scene)) impl_->retire(r);
    }
}

int TweenSystem::killAll(const GameObject& target) {
    int killed = 0;
    for (uint32_t slot : impl_->active) {
        TweenRecord& r = impl_->at(slot);
        if (r.state == State::Live && r.target == &target) {
            impl_->retire(r);
            ++killed;
        }
    }
    return killed;
}

void TweenSystem::killEverything() {
    for (uint32_t slot : impl_->active) impl_->retire(impl_->at(slot));
}

bool TweenSystem::isTweening(const GameObject& target) const {
    for (uint32_t slot : impl_->active) {
        const TweenRecord& r = impl_->at(slot);
        // A destroyed target's tween stays Live until the next tick notices it, so the state alone
        // is not enough.
        if (r.state == State::Live && r.target == &target && r.targetAlive()) return true;
    }
    return false;
}

size_t TweenSystem::runningCount() const { return impl_->liveCount; }

// --- TweenHandle ---

namespace {
TweenRecord* resolveHandle(uint32_t system, uint32_t slot, uint32_t generation) {
    TweenSystem::Impl* impl = TweenAccess::find(system);
    return impl ? impl->resolve(slot, generation) : nullptr;
}
}  // namespace

bool TweenHandle::isActive() const { return resolveHandle(system_, slot_, generation_) != nullptr; }

TweenHandle& TweenHandle::setEase(Easing easing) {
    // Takes effect at the next write with the elapsed time unchanged, so changing the easing of a
    // running tween can make its value jump.
    if (TweenRecord* r = resolveHandle(system_, slot_, generation_)) r->easing = std::move(easing);
    return *this;
}

TweenHandle& TweenHandle::setEase(std::string_view easeName) {
    TweenRecord* r = resolveHandle(system_, slot_, generation_);
    if (!r) return *this;
    if (std::optional<Ease> ease = easeFromName(easeName))
        r->easing = *ease;
    else
        DebugLog::log("Tween ease '" + std::string(easeName) + "' is unknown; the tween keeps its easing");
    return *this;
}

TweenHandle& TweenHandle::setDelay(double seconds) {
    TweenRecord* r = resolveHandle(system_, slot_, generation_);
    // Ignored after the first tick, when the delay has begun to run down or is already over.
    // Negative delays count as 0.
    if (r && !r->ticked) r->delayLeftSeconds = std::max(0.0, seconds);
    return *this;
}

TweenHandle& TweenHandle::setLoops(int count, LoopType type) {
    if (TweenRecord* r = resolveHandle(system_, slot_, generation_)) {
        // The count includes loops already played. Lowering it below that number on a running
        // tween ends the tween when its current loop ends.
        r->loops = count < 0 ? -1 : std::max(1, count);
        r->loopType = type;
    }
    return *this;
}

// Three cycles become 6 legs; the last is leg 5, a backward one, so the tween rests on its start
// value.
TweenHandle& TweenHandle::setPingPong(int cycles) { return setLoops(cycles < 0 ? -1 : 2 * std::max(1, cycles), LoopType::Yoyo); }

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (TweenRecord* r = resolveHandle(system_, slot_, generation_)) r->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void()> fn) {
    if (TweenRecord* r = resolveHandle(system_, slot_, generation_)) {
        r->hasUpdate = bool(fn);
        // Tells notifyUpdate that the callback was replaced while it was running.
        ++r->updateVersion;
        r->onUpdate = std::move(fn);
    }
    return *this;
}

void TweenHandle::kill(bool complete) {
    TweenSystem::Impl* impl = TweenAccess::find(system_);
    if (impl && impl->resolve(slot_, generation_)) impl->kill(slot_, complete);
}

// --- Factories ---

namespace tween {
namespace {
struct Made {
    TweenSystem::Impl& impl;
    uint32_t slot;
    TweenRecord& record() { return impl.at(slot); }
    TweenHandle handle() { return TweenAccess::handle(impl, slot); }
};

// The record is Live as soon as it is created. The factories can still fill in its fields, because
// it is not ticked before they return.
Made make(Kind kind, GameObject& target, double seconds) {
    TweenSystem::Impl& impl = TweenAccess::current();
    return Made{impl, impl.create(kind, target, seconds)};
}

TweenHandle makeVector(Kind kind, GameObject& target, Vec3 to, double seconds) {
    Made m = make(kind, target, seconds);
    m.record().to = to;
    return m.handle();
}

TweenHandle makeScalar(Kind kind, GameObject& target, float to, int axis, double seconds) {
    Made m = make(kind, target, seconds);
    m.record().to.x = to;
    m.record().axis = uint8_t(axis);
    return m.handle();
}

TweenHandle makePunch(Kind kind, GameObject& target, Vec3 punch, double seconds, int vibrato, float elasticity) {
    assert(vibrato >= 1 && "a punch swings at least once");
    Made m = make(kind, target, seconds);
    TweenRecord& r = m.record();
    r.to = punch;
    // The assertion disappears when NDEBUG is defined; the value is then raised to 1 here.
    r.vibrato = std::max(1, vibrato);
    r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    r.easing = Ease::Linear;
    return m.handle();
}
}  // namespace

TweenHandle move(GameObject& target, Vec3 worldTarget, double seconds) {
    return makeVector(Kind::Position, target, worldTarget, seconds);
}
TweenHandle moveLocal(GameObject& target, Vec3 localTarget, double seconds) {
    return makeVector(Kind::LocalPosition, target, localTarget, seconds);
}
TweenHandle moveX(GameObject& target, float worldX, double seconds) {
    return makeScalar(Kind::PositionAxis, target, worldX, 0, seconds);
}
TweenHandle moveY(GameObject& target, float worldY, double seconds) {
    return makeScalar(Kind::PositionAxis, target, worldY, 1, seconds);
}
TweenHandle moveLocalX(GameObject& target, float localX, double seconds) {
    return makeScalar(Kind::LocalPositionAxis, target, localX, 0, seconds);
}
TweenHandle moveLocalY(GameObject& target, float localY, double seconds) {
    return makeScalar(Kind::LocalPositionAxis, target, localY, 1, seconds);
}

// fmod keeps the sign of its input, so both directions are handled: 340 becomes -20, -190 becomes
// 170, and 540 reduces to 180 and is performed as -180. The half-turn tests must come first, since
// the comparisons below would leave an exact 180 unchanged.
float shortestTurnDegrees(float deltaDegrees) {
    double turn = std::fmod(double(deltaDegrees), 360.0);  // now strictly inside ±360
    if (std::abs(turn - 180.0) <= kHalfTurnTolerance) return -180.0f;
    if (std::abs(turn + 180.0) <= kHalfTurnTolerance) return 180.0f;
    if (turn > 180.0) turn -= 360.0;
    if (turn < -180.0) turn += 360.0;
    return float(turn);
}

TweenHandle rotateZ(GameObject& target, float targetDegrees, double seconds) {
    return makeScalar(Kind::Rotation, target, targetDegrees, 0, seconds);
}
TweenHandle rotateZLocal(GameObject& target, float targetDegrees, double seconds) {
    return makeScalar(Kind::LocalRotation, target, targetDegrees, 0, seconds);
}
TweenHandle rotateZBy(GameObject& target, float deltaDegrees, double seconds) {
    // The amount is used as given, so 720 makes two full turns.
    return makeScalar(Kind::LocalRotationBy, target, deltaDegrees, 0, seconds);
}

TweenHandle scale(GameObject& target, Vec3 localScale, double seconds) {
    return makeVector(Kind::LocalScale, target, localScale, seconds);
}

TweenHandle floatTo(GameObject& target, std::function<float()> getter, std::function<void(float)> setter, float to,
                    double seconds) {
    Made m = make(Kind::Float, target, seconds);
    TweenRecord& r = m.record();
    r.getter = std::move(getter);
    r.setter = std::move(setter);
    r.to.x = to;
    return m.handle();
}

TweenHandle fade(GameObject& target, std::function<float()> getAlpha, std::function<void(float)> setAlpha,
                 float targetAlpha, double seconds) {
    Made m = make(Kind::Float, target, seconds);
    TweenRecord& r = m.record();
    r.getter = std::move(getAlpha);
    r.setter = std::move(setAlpha);
    r.to.x = targetAlpha;
    // Clamping happens at each write, after easing. The start value read from the getter is not
    // clamped itself.
    r.clamp01 = true;
    return m.handle();
}

TweenHandle delayedCall(GameObject& owner, double seconds, std::function<void()> fn) {
    Made m = make(Kind::Call, owner, seconds);
    m.record().call = std::move(fn);
    m.record().easing = Ease::Linear;
    return m.handle();
}

TweenHandle punchPosition(GameObject& target, Vec3 punch, double seconds, int vibrato, float elasticity) {
    return makePunch(Kind::PunchPosition, target, punch, seconds, vibrato, elasticity);
}
TweenHandle punchScale(GameObject& target, Vec3 punch, double seconds, int vibrato, float elasticity) {
    return makePunch(Kind::PunchScale, target, punch, seconds, vibrato, elasticity);
}
TweenHandle punchRotation(GameObject& target, float punchDegrees, double seconds, int vibrato, float elasticity) {
    // Rotation punches read only x.
    return makePunch(Kind::PunchRotation, target, Vec3{punchDegrees, 0, 0}, seconds, vibrato, elasticity);
}

int killAll(GameObject& target) {
    if (!Engine::exists()) return 0;
    // findSystem is used so that asking about an object with no tweens does not create the system.
    TweenSystem* system = Engine::current().findSystem<TweenSystem>();
    return system ? system->killAll(target) : 0;
}

bool isTweening(const GameObject& target) {
    if (!Engine::exists()) return false;
    const TweenSystem* system = Engine::current().findSystem<TweenSystem>();
    return system && system->isTweening(target);
}

}  // namespace tween
}  // namespace engine
