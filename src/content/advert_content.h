#pragma once
// The rewarded videos of the game's scenes: the controller object, the buttons that offer a
// video, and the house video's promotion (the game's weapons and bosses).
#include <functional>

#include "foundation/fan_production.h"
#include "platform/core/math.h"

namespace engine {
class GameObject;
}
class RewardedVideoButton;

namespace content {

/// Creates the scene's "FANController" object with its handler template, and has the advert
/// SDK draw the house promotion into every video it shows.
void buildAdvertController();

/// Makes button (an object with a Button) offer a rewarded video of slot: adds the no-advert
/// sign "NoAdSign" under it and the RewardedVideoButton. onRewarded (optional) runs after a
/// watched video closes. The sign sits above the button, moved by signOffset (canvas units) for
/// a button near the screen's edge.
RewardedVideoButton& attachRewardedVideo(engine::GameObject& button, FANProduction::AdRewarded slot, bool coinApply,
                                         bool disappearAfterShowAd, std::function<void()> onRewarded = nullptr,
                                         engine::Vec2 signOffset = {0, 0});

}  // namespace content
