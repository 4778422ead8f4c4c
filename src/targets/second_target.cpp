#include "targets/second_target.h"

#include <cmath>
#include <utility>

#include "audio/sound_manager.h"
#include "foundation/helper.h"
#include "targets/stage_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_components.h"
#include "platform/animation/skeleton_animation.h"

namespace {

// Two game times this close are the same instant: frame times are sums of a step that is not
// exact in binary. The tweens and delayed calls that time the cycle use this same tolerance, so
// the window test agrees with them frame for frame.
constexpr double kSameInstantSeconds = 1e-7;

/// A cycle time as the decimal seconds it was written in: the float's binary error (1.84f is
/// 1.84000003 s) would add up over the cycles and move a boundary by a frame after a few.
double CycleSeconds(float tableSeconds) { return std::round(double(tableSeconds) * 1e6) / 1e6; }

void DisplayTouchHint(bool show) {
    for (StageController* controller : stageControllers()) controller->DisplaySecondTargetTouch(show);
}

void ResetWallScale(engine::GameObject* wall, float scale) {
    if (wall) wall->transform().setLocalScale({scale, scale, 1});
}

}  // namespace

void SecondTarget::onCreated() {
    if (engine::GameObject* wall = ExternalWall.get()) OrgScaleOfExternalWall = wall->transform().localScale().x;
}

double SecondTarget::TweenClockNow() {
    // A tween made now counts from this frame's time, or from the next frame's when made between
    // frames; both are the frame counter times the step.
    const engine::Engine& engine = engine::Engine::current();
    return double(engine.frameCount()) * engine.deltaTime();
}

void SecondTarget::Init2(const std::vector<float>* ExternalWallTimePattern) {
    if (!ExternalWallTimePattern || ExternalWallTimePattern->empty()) return;
    Helper::ActiveGameObject(ExternalWallRoot, true);
    _ExternalWallTimeList = *ExternalWallTimePattern;
    _ExternalWallTimeIndex = 0;
    ResetWallScale(ExternalWall.get(), OrgScaleOfExternalWall);
    if (SoundManager::instance) SoundManager::instance->PlayCoreBeatSound();
    StartCycle(TweenClockNow());
}

void SecondTarget::Restart() {
    gameObject().setActive(true);
    if (SoundManager::instance) SoundManager::instance->PlayCoreBeatSound();
    StartCycle(TweenClockNow());
}

void SecondTarget::StartCycle(double cycleStartSeconds) {
    if (_ExternalWallTimeList.empty()) {
        engine::DebugLog::error("SecondTarget has no wall times: Init2 must come before Restart");
        return;
    }
    // The calls of the cycle that just ended have normally run; one that falls due in the very
    // frame the ring vanished (a window of 0 %) must not act on the new cycle.
    _delayCallId.kill();
    _delayCallId2.kill();
    outlineFade_.kill();

    DisplayTouchHint(false);
    Helper::ActiveGameObject(ExternalWallRoot, true);
    ResetWallScale(ExternalWall.get(), OrgScaleOfExternalWall);
    Hit = false;

    const int count = int(_ExternalWallTimeList.size());
    const int i = _ExternalWallTimeIndex % count;
    const float cycleSeconds = _ExternalWallTimeList[size_t(i)];
    ExternalCircleTime = cycleSeconds;
    _ExternalWallTimeIndex = i + 1;

    const double T = CycleSeconds(cycleSeconds);
    const double toWindowSeconds = T + T * (PerfectTimePercent * -0.01);
    InternalStartTime = cycleStartSeconds + toWindowSeconds;
    InternalEndTime = cycleStartSeconds + T;

    if (engine::SpriteRenderer* outline = ExternalWallOrgSpriteRenderer.get()) outline->color = engine::Color::white();
    ResetInternalMark();

    engine::GameObject* wall = ExternalWall.get();
    if (!wall) {
        engine::DebugLog::error("SecondTarget has no ExternalWall: the cycles stop");
        return;
    }
    // The next cycle starts where this one ends exactly (the tween hands its leftover on).
    const engine::Ref<SecondTarget> self(this);
    engine::tween::scale(*wall, {0, 0, 1}, T).setEase(engine::Ease::Linear).onComplete([self] {
        if (SecondTarget* target = self.get()) target->StartCycle(target->InternalEndTime);
    });

    // The calls belong to this object, not to the ring: killing the ring's tweens must leave them.
    _delayCallId = CallAfter(cycleStartSeconds, toWindowSeconds, [self] {
        SecondTarget* target = self.get();
        if (!target || target->Hit) return;
        target->SetInternalMarkAlpha(kInternalMarkLitAlpha);
        DisplayTouchHint(true);
    });
    _delayCallId2 = CallAfter(cycleStartSeconds, T - kFirstBossLastTapSeconds, [self] {
        SecondTarget* target = self.get();
        if (!target || target->Hit) return;
        DisplayTouchHint(false);
    });

    if (engine::GameObject* outlineObject = ExternalWallOrg.get()) {
        const engine::Ref<engine::SpriteRenderer> sprite = ExternalWallOrgSpriteRenderer;
        outlineFade_ = engine::tween::fade(
            *outlineObject, [sprite] { return sprite ? sprite->alpha() : 0.0f; },
            [sprite](float a) {
                if (sprite) sprite->setAlpha(a);
            },
            0.0f, toWindowSeconds);
    }
}

engine::TweenHandle SecondTarget::CallAfter(double cycleStartSeconds, double delaySeconds, std::function<void()> fn) {
    // A cycle started by the end of the last one may begin a little before this frame; a call
    // already due then runs now, in the frame whose window test it matches, not a frame late.
    const engine::Engine& engine = engine::Engine::current();
    if (engine.inFrame() && cycleStartSeconds + delaySeconds <= engine.time() + kSameInstantSeconds) {
        fn();
        return {};
    }
    return engine::tween::delayedCall(gameObject(), delaySeconds, std::move(fn));
}

bool SecondTarget::IsInnerCircleTimeAfter(double delaySeconds) const {
    const double at = engine::Engine::current().time() + delaySeconds;
    return at > InternalStartTime - kSameInstantSeconds && at < InternalEndTime - kSameInstantSeconds;
}

bool SecondTarget::IsInnerCircleTime() const { return IsInnerCircleTimeAfter(0); }

bool SecondTarget::IsInnerCircleTimeForFirstBossBattle() const {
    return IsInnerCircleTime() && IsInnerCircleTimeAfter(kFirstBossLastTapSeconds);
}

void SecondTarget::OnOuterHit() {
    Helper::ActiveGameObject(ExternalWallRoot, false);
    ResetInternalMark();
}

void SecondTarget::OnInnerHit() {
    if (engine::SkeletonAnimation* effect = InnerHitAnimation.get()) {
        effect->gameObject().setActive(true);
        if (engine::AnimationState* state = effect->state()) {
            if (engine::TrackEntry* entry = state->setAnimation(0, InnerHitAniName, false)) {
                const engine::Ref<engine::SkeletonAnimation> ref(effect);
                entry->onComplete = [ref](engine::TrackEntry&) { Helper::ActiveGameObject(ref, false); };
            }
        }
    }
    ResetInternalMark();
}

void SecondTarget::SetInternalMarkAlpha(float alpha) {
    if (engine::SpriteRenderer* mark = InternalMarkSpriteRenderer.get()) mark->color = engine::Color{1, 1, 1, alpha};
}

void SecondTarget::ResetInternalMark() { SetInternalMarkAlpha(0); }

void SecondTarget::Stop() {
    if (SoundManager::instance) SoundManager::instance->StopCoreBeatSound();
    if (engine::GameObject* wall = ExternalWall.get()) engine::tween::killAll(*wall);
    gameObject().setActive(false);
    Helper::ActiveGameObject(InnerHitAnimation, false);
    _delayCallId.kill();
    _delayCallId2.kill();
    // A stopped target has no window: a late blow must not count as inner on stale times.
    InternalStartTime = 0;
    InternalEndTime = 0;
}
