#pragma once
// A button that offers a rewarded video: requests one for its slot when shown, shows it on a
// click, grants the reward when it was watched to the end and requests the next when it closes.
#include <functional>
#include <memory>

#include "foundation/fan_production.h"
#include "platform/tween/curve.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {
class Image;
class RewardedVideoAd;
}  // namespace engine

/// Attach to an object with a Button (its clicks run OnClick) or call OnClick yourself. The
/// settings are made by the scene builder; OnAdRewarded by the owning screen. Main thread only.
class RewardedVideoButton : public engine::Component {
public:
    using AdRewarded = FANProduction::AdRewarded;
    /// Seconds after the button is shown at which it requests its video.
    static constexpr double kRequestDelaySeconds = 0.1;
    /// Seconds the no-advert sign takes to fade out.
    static constexpr double kNoAdFadeSeconds = 1.0;

    AdRewarded FANAdRewarded = AdRewarded::end_rv_cash;
    /// A watched video grants GameConfig::rewardedVideoAmount coins.
    bool CoinApply = false;
    /// After a watched video the button hides itself instead of requesting the next.
    bool DisapperAfterShowAd = false;
    /// The no-advert sign, shown on a click when no video is loaded.
    engine::Ref<engine::Image> NoAdSprite;
    /// The easing of the sign's fade.
    engine::AnimationCurve AlphaCurve = engine::AnimationCurve::linear();
    /// What the owning screen wants done after a watched video (optional).
    std::function<void()> OnAdRewarded;

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;

    void OnClick();

    bool IsLoaded() const { return isLoaded; }
    bool DidClose() const { return didClose; }
    bool IsRewarded() const { return Rewarded; }

private:
    void Request();
    void ShowNoAdSign();
    void GrantAtOnce();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& error);
    void HandleRewardBasedVideoCompleted();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoActivityDestroyed();

    bool isLoaded = false;
    bool didClose = false;
    bool Rewarded = false;
};
