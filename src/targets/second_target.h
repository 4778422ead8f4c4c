#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace engine {
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

/// The timing target of a boss's second battle: an outer ring shrinks onto an inner mark, cycle
/// after cycle; the last PerfectTimePercent % of each cycle is the perfect window, in which a
/// longsword blow is an inner hit.
///
/// Time. Every time here is game time in seconds (engine time). A cycle started by the end of the
/// previous one starts at the exact moment that one ended (not at the frame that noticed it), so
/// the window's bounds, the ring's tween and the cycle's delayed calls all count from the same
/// instant and never drift. The window is open from the frame in which its delayed call lights
/// the mark up to, not including, the frame in which the ring has shrunk away.
class SecondTarget : public engine::Component {
public:
    /// The touch hint is hidden this long before the window closes; the first boss accepts no
    /// swing after that moment either.
    static constexpr double kFirstBossLastTapSeconds = 0.15;
    /// Alpha of the inner mark while the window is open and no swing was made.
    static constexpr float kInternalMarkLitAlpha = 0.48f;

    engine::Ref<engine::GameObject> ExternalWallRoot;  ///< parent of the outer ring's parts
    engine::Ref<engine::GameObject> ExternalWall;      ///< the shrinking outer ring
    engine::Ref<engine::GameObject> ExternalWallOrg;   ///< full-size outline, fades out toward the window
    engine::Ref<engine::SpriteRenderer> ExternalWallOrgSpriteRenderer;
    engine::Ref<engine::GameObject> InternalWall;  ///< the inner circle
    engine::Ref<engine::GameObject> InternalMark;  ///< lights up when the window opens
    engine::Ref<engine::SpriteRenderer> InternalMarkSpriteRenderer;
    /// Length of the current cycle, seconds.
    float ExternalCircleTime = 0;
    /// Game time at which the current cycle's window opens, seconds.
    double InternalStartTime = 0;
    /// Game time at which the current cycle ends and its window closes, seconds.
    double InternalEndTime = 0;
    /// x of ExternalWall's local scale when this component was created.
    float OrgScaleOfExternalWall = 1;
    /// The battle's cycle lengths in seconds, used in turn.
    std::vector<float> _ExternalWallTimeList;
    /// Cycles started from the list; the next uses entry _ExternalWallTimeIndex % size.
    int _ExternalWallTimeIndex = 0;
    engine::Ref<engine::SkeletonAnimation> InnerHitAnimation;
    std::string InnerHitAniName;
    /// The window's share of each cycle, percent (0: no window, 100: the whole cycle).
    int PerfectTimePercent = 30;
    /// A swing has been started in the current cycle; cleared at every cycle start and set by
    /// the controller when the player swings.
    bool Hit = false;
    /// The current cycle's window-open call (lights the mark, shows the hint).
    engine::TweenHandle _delayCallId;
    /// The current cycle's hint-hide call, kFirstBossLastTapSeconds before the cycle ends.
    engine::TweenHandle _delayCallId2;

    void onCreated() override;

    /// Starts the cycles with a copy of a new timing pattern (seconds per cycle). A missing or
    /// empty pattern changes nothing.
    void Init2(const std::vector<float>* ExternalWallTimePattern);
    /// Shows the target again and goes on with the pattern where the last battle left it.
    void Restart();
    /// Ends the cycles (no cycle completes) and hides the target; the window reads closed.
    void Stop();
    /// The window is open now.
    bool IsInnerCircleTime() const;
    /// The window is open now and stays open for at least kFirstBossLastTapSeconds more.
    bool IsInnerCircleTimeForFirstBossBattle() const;
    /// Whether the window of the current cycle will be open delaySeconds from now (a swing
    /// that lands its blow that much later is an inner hit). The autoplay bot's question.
    bool IsInnerCircleTimeAfter(double delaySeconds) const;
    /// A blow outside the window: the ring vanishes until the next cycle.
    void OnOuterHit();
    /// A blow inside the window: the inner-hit effect plays once.
    void OnInnerHit();
    /// Makes the inner mark transparent.
    void ResetInternalMark();

private:
    /// Starts the next cycle of the list at cycleStartSeconds (game time).
    void StartCycle(double cycleStartSeconds);
    /// Game time at which a tween made now starts counting.
    static double TweenClockNow();
    /// Runs fn delaySeconds after the cycle start, owned by this object; at once when that
    /// moment has already come. Returns the call's handle (inactive when it ran at once).
    engine::TweenHandle CallAfter(double cycleStartSeconds, double delaySeconds, std::function<void()> fn);
    void SetInternalMarkAlpha(float alpha);

    engine::TweenHandle outlineFade_;
};
