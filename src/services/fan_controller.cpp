/*
 * Owns the rewarded videos, keyed by reward slot, for the rest of the game. A request creates a
 * video together with a handler object for its callbacks and stores both in the slot's entry;
 * showing and disposing then look that entry up. Loading is left to the caller, so a requested
 * video cannot be shown until the caller has loaded it.
 */
#include "services/fan_controller.h"

#include <string>

#include "audio/music.h"
#include "foundation/game_config.h"
#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/rewarded_video_sdk.h"

namespace {

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(space);
    // Text of nothing but white space has no first character to keep and gives an empty string.
    // Otherwise "\tab \n" has its first at 1 and last at 2, so 2 characters are kept.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

void FANController::onCreated() {
    instance = this;
    // instance is already set here, so the editor has a controller too, only without an
    // initialised SDK.
    if (engine::AppServices::isEditor()) return;
    engine::RewardedVideoSdk::get().initialize();
    engine::DebugLog::log("FANController: advert SDK initialised");
}

bool FANController::NeedToRequestOrShowRewardBasedVideo(AdRewarded slot) { return slot != AdRewarded::basic_rv; }

std::shared_ptr<engine::RewardedVideoAd> FANController::RequestRewardBasedVideo(AdRewarded slot) {
    if (!NeedToRequestOrShowRewardBasedVideo(slot)) {
        engine::DebugLog::log("NeedToRequestOrShowRewardBasedVideo(adRewarded) == false");
        return nullptr;
    }
    const GameConfig* config = GameConfig::instance.get();
    const std::string placement = trimmed(config ? config->FANAOSRewardedVideo(slot) : std::string("unused"));
    RewardedVideoAdInfo& info = RewardVideoAds[slot];
    info.rewardVideoAd = engine::RewardedVideoSdk::get().createRewardedVideo(placement);
    engine::GameObject& handler = goForAdHandlerPrefab ? goForAdHandlerPrefab(&gameObject())
                                                       : engine::createObject("AdHandler", &gameObject());
    info.goForAdHandler = &handler;
    info.rewardVideoAd->registerWithHandler(handler);
    return info.rewardVideoAd;
}

std::shared_ptr<engine::RewardedVideoAd> FANController::GetRewardVideoAd(AdRewarded slot) const {
    // The first request for a slot creates its entry here; later ones overwrite it.
    const auto it = RewardVideoAds.find(slot);
    return it == RewardVideoAds.end() ? nullptr : it->second.rewardVideoAd;
}

void FANController::ShowRewardVideoAd(AdRewarded slot) {
    const std::shared_ptr<engine::RewardedVideoAd> video = GetRewardVideoAd(slot);
    // Checked before the music is paused: without a video there would be no close callback to
    // resume it.
    if (!video || !video->isValid()) return;
    if (Music::instance) Music::instance->Pause();
    video->show();
}

void FANController::DisposeRewardVideoAd(AdRewarded slot) {
    const auto it = RewardVideoAds.find(slot);
    if (it == RewardVideoAds.end()) return;
    RewardedVideoAdInfo& info = it->second;
    // Both are reset below, so a second call for the same slot does nothing.
    if (!info.rewardVideoAd || !info.goForAdHandler) return;
    info.rewardVideoAd->dispose();
    engine::destroy(info.goForAdHandler.get());
    info.rewardVideoAd.reset();
    info.goForAdHandler.reset();
}
