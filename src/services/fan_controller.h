#pragma once
// The rewarded-video controller: keeps at most one video per reward slot of the advert SDK and
// creates, hands out, shows and disposes them.
#include <map>
#include <memory>

#include "foundation/fan_production.h"
#include "foundation/game_object_template.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {
class RewardedVideoAd;
}

/// One scene object; the most recently created one is instance. Main thread only.
class FANController : public engine::Component {
public:
    using AdRewarded = FANProduction::AdRewarded;
    /// The video of one slot and the handler object that hosts its callbacks.
    struct RewardedVideoAdInfo {
        std::shared_ptr<engine::RewardedVideoAd> rewardVideoAd;
        engine::Ref<engine::GameObject> goForAdHandler;
    };

    static inline engine::Ref<FANController> instance;

    /// Every slot ever requested; an entry stays for the controller's lifetime.
    std::map<AdRewarded, RewardedVideoAdInfo> RewardVideoAds;
    /// The handler object's template (a plain object when unset).
    GameObjectTemplate goForAdHandlerPrefab;

    /// Becomes instance and, outside the editor, initialises the advert SDK.
    void onCreated() override;

    /// True for every slot but basic_rv.
    static bool NeedToRequestOrShowRewardBasedVideo(AdRewarded slot);
    /// A new video of the slot's placement, registered with a new handler object under this
    /// controller; null for basic_rv. The caller sets the callbacks and starts the loading. A
    /// previous video and handler of the slot are replaced, not disposed.
    std::shared_ptr<engine::RewardedVideoAd> RequestRewardBasedVideo(AdRewarded slot);
    /// The slot's current video, or null.
    std::shared_ptr<engine::RewardedVideoAd> GetRewardVideoAd(AdRewarded slot) const;
    /// Pauses the music and shows the slot's video when it is valid; otherwise nothing.
    void ShowRewardVideoAd(AdRewarded slot);
    /// Disposes the slot's video and destroys its handler object when both exist.
    void DisposeRewardVideoAd(AdRewarded slot);
};
