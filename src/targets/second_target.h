#pragma once
#include <string>
#include <vector>

#include "platform/object.h"

namespace engine {
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

/// The timing target of a boss's second battle: an outer ring shrinks onto an inner mark, cycle
/// after cycle; the last part of each cycle is the perfect window.
class SecondTarget : public engine::Component {
public:
    engine::Ref<engine::GameObject> ExternalWallRoot;
    engine::Ref<engine::GameObject> ExternalWall;
    engine::Ref<engine::GameObject> ExternalWallOrg;
    engine::Ref<engine::SpriteRenderer> ExternalWallOrgSpriteRenderer;
    engine::Ref<engine::GameObject> InternalWall;
    engine::Ref<engine::GameObject> InternalMark;
    engine::Ref<engine::SpriteRenderer> InternalMarkSpriteRenderer;
    float ExternalCircleTime = 0;
    float InternalStartTime = 0;
    float InternalEndTime = 0;
    float OrgScaleOfExternalWall = 1;
    std::vector<float> _ExternalWallTimeList;
    int _ExternalWallTimeIndex = 0;
    engine::Ref<engine::SkeletonAnimation> InnerHitAnimation;
    std::string InnerHitAniName;
    int PerfectTimePercent = 30;
    bool Hit = false;
    int _delayCallId = 0;
    int _delayCallId2 = 0;

    void onCreated() override;

    void Init2(const std::vector<float>* ExternalWallTimePattern);
    void Restart();
    void Stop();
    bool IsInnerCircleTime() const;
    bool IsInnerCircleTimeForFirstBossBattle() const;
    void OnOuterHit();
    void OnInnerHit();
    void ResetInternalMark();

private:
    void StartCycle();
};
