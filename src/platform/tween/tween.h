#pragma once
// Tweens: a value of a scene object animated over game seconds.
//
//     tween::move(target, reachPoint, 0.7).setEase(Ease::InSine).onComplete([&] { ... });
//     tween::rotateZLocal(ring, a0 + turn.z, turn.time).setEase(turn.curve).onComplete(next);
//     tween::killAll(ring);   // stops where it is, no completion runs
//
// Timing. A tween's clock starts at the game time of the frame it is created in. Created before
// that frame's tween phase (in per-frame hooks, timed sequences, delayed calls, or between frames),
// it first ticks in that same phase at elapsed 0; created later in the frame (after-frame hooks,
// physics contacts, or a tween callback), it first ticks in the next frame's tween phase with one
// step already elapsed. Its start value is captured when it first runs (at its first tick, or when
// its delay has passed). Each tick adds the engine's fixed step, so at 1/60 s a 0.7 s tween
// created before the tween phase of frame N completes in frame N + 42, like a 0.7 s timed wait.
// Leftover time passes on: past the end of a loop it starts the next loop, and a tween created by
// a completion callback starts from the moment the completed tween ended, so chains never drift.
//
// Lifetime. A tween ends when it completes, when killed (through its handle or killAll on its
// target; no completion runs unless kill(true)), or silently when its target is destroyed.
// Callbacks run on the main thread inside the tween phase; they may start and kill tweens freely.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/tween/easing.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace engine {

class GameObject;

/// How a looping tween starts its next loop: from the start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

/// A weak, copyable reference to one tween. Reads inactive once the tween has completed or been
/// killed, or when its engine is gone; every call on an inactive handle does nothing. Setters
/// return the handle for chaining and may be called while the tween runs (setDelay only before
/// its first tick).
class TweenHandle {
public:
    /// An empty handle (inactive).
    TweenHandle() = default;

    /// True while the tween waits out its delay or runs.
    bool isActive() const;

    /// The easing (a named Ease or an AnimationCurve). Default OutQuad; Linear for punches.
    TweenHandle& setEase(Easing easing);
    /// The easing by table name ("OutQuad", "InSine", …); an unknown name logs and keeps the current one.
    TweenHandle& setEase(std::string_view easeName);
    /// Seconds to wait before the tween starts (its start value is captured then).
    TweenHandle& setDelay(double seconds);
    /// How many times the tween plays (each play one leg): 1 by default, -1 (any negative) forever,
    /// 0 counts as 1. With Yoyo every second leg runs backwards, so setLoops(2, Yoyo) goes there
    /// and back and ends on the start value.
    TweenHandle& setLoops(int count, LoopType type = LoopType::Restart);
    /// There and back `cycles` times (setLoops(2 × cycles, Yoyo)); negative: forever.
    TweenHandle& setPingPong(int cycles = 1);
    /// Runs once when the last loop ends, after the final value is written. Replaces an earlier one.
    TweenHandle& onComplete(std::function<void()> fn);
    /// Runs after every write of the value (each frame while running, and the final write).
    TweenHandle& onUpdate(std::function<void()> fn);

    /// Stops the tween where it is. With complete = true it first jumps to its final value and
    /// runs its completion (a delayed call runs its function) — unless its target is gone.
    void kill(bool complete = false);

    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenSystem;
    friend struct TweenAccess;
    TweenHandle(uint32_t system, uint32_t slot, uint32_t generation)
        : system_(system), slot_(slot), generation_(generation) {}

    uint32_t system_ = 0;  // which TweenSystem made it (0: none)
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

/// Runs every tween of an engine once a frame, in the tween phase. Created on first use through
/// Engine::current().system<TweenSystem>(); the functions in engine::tween reach it that way.
/// Steady-state ticking allocates nothing; finished tweens are swept after each tick.
class TweenSystem final : public FrameSystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Tweens;

    TweenSystem();
    ~TweenSystem() override;

    void tick(double deltaSeconds) override;
    /// Kills (no completion) every tween whose target belongs to the scene being unloaded.
    void sceneUnloading(Scene& scene) override;

    /// Kills every tween of target, delayed calls included; no completion runs. Returns how many.
    int killAll(const GameObject& target);
    /// Kills every tween of this system; no completion runs.
    void killEverything();
    /// True while some tween of target waits or runs.
    bool isTweening(const GameObject& target) const;
    /// Tweens waiting or running.
    size_t runningCount() const;

    struct Impl;

private:
    friend class TweenHandle;
    friend struct TweenAccess;
    std::unique_ptr<Impl> impl_;
};

/// The tween factories. Each animates one value of target over `seconds` of game time (negative
/// counts as 0), starting from the value the target has when the tween starts, and returns its
/// handle. Default easing OutQuad. Tweens keep running while their target is inactive.
namespace tween {

/// World position to worldTarget (all three axes).
TweenHandle move(GameObject& target, Vec3 worldTarget, double seconds);
/// Local position to localTarget (all three axes).
TweenHandle moveLocal(GameObject& target, Vec3 localTarget, double seconds);
/// One axis of the world position; the other axes are left to whatever else moves them.
TweenHandle moveX(GameObject& target, float worldX, double seconds);
TweenHandle moveY(GameObject& target, float worldY, double seconds);
/// One axis of the local position.
TweenHandle moveLocalX(GameObject& target, float localX, double seconds);
TweenHandle moveLocalY(GameObject& target, float localY, double seconds);

/// The turn a rotation tween performs to cover deltaDegrees: whichever of d, d + 360, d − 360 is
/// smallest (d is first reduced to less than a whole turn), so at most half a turn; a turn of
/// exactly +180 is performed as −180 and −180 as +180 (within 1e-4 degrees).
float shortestTurnDegrees(float deltaDegrees);
/// World rotation about the view axis towards targetDegrees, the shortest way (above): the angle
/// at fraction f is start + shortestTurnDegrees(target − start) × ease(f).
TweenHandle rotateZ(GameObject& target, float targetDegrees, double seconds);
/// The same on the local rotation (what the ring's turn patterns use).
TweenHandle rotateZLocal(GameObject& target, float targetDegrees, double seconds);
/// Local rotation by exactly deltaDegrees (no shortest-way rule: +180 turns counter-clockwise).
TweenHandle rotateZBy(GameObject& target, float deltaDegrees, double seconds);

/// Local scale to localScale.
TweenHandle scale(GameObject& target, Vec3 localScale, double seconds);

/// A float reached through getter and setter (an image's alpha, a group's alpha, a volume), tied
/// to target: it stops when target is destroyed. getter runs once at the start; setter every frame.
/// Capture Refs in them for anything that may die before target.
TweenHandle floatTo(GameObject& target, std::function<float()> getter, std::function<void(float)> setter,
                    float to, double seconds);
/// floatTo for an opacity: the values written are clamped to 0 … 1 (curves may overshoot).
TweenHandle fade(GameObject& target, std::function<float()> getAlpha, std::function<void(float)> setAlpha,
                 float targetAlpha, double seconds);

/// Runs fn once after `seconds` (with setLoops: at the end of every loop), owned by owner: killed by
/// killAll(owner) and never run once owner is destroyed. Keep the handle to cancel it alone.
TweenHandle delayedCall(GameObject& owner, double seconds, std::function<void()> fn);

/// Punches: the local value swings towards start + punch, back past the start (scaled by
/// elasticity, 0 … 1), `vibrato` half-swings in all (at least 1), shrinking to rest, and ends
/// exactly on the start value. Eased Linear unless set otherwise (the easing warps time).
TweenHandle punchPosition(GameObject& target, Vec3 punch, double seconds, int vibrato = 10, float elasticity = 1);
TweenHandle punchScale(GameObject& target, Vec3 punch, double seconds, int vibrato = 10, float elasticity = 1);
TweenHandle punchRotation(GameObject& target, float punchDegrees, double seconds, int vibrato = 10,
                          float elasticity = 1);

/// Kills every tween of target (delayed calls owned by it included); no completion runs.
int killAll(GameObject& target);
/// True while some tween of target waits or runs.
bool isTweening(const GameObject& target);

}  // namespace tween
}  // namespace engine
