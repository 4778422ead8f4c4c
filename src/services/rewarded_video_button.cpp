/*
 * Takes a reward button through a repeating cycle: request a video shortly after being shown, show
 * it on a click, credit coins on completion, then celebrate and run the owner's action on close.
 * SDK callbacks drive the cycle through three flags: isLoaded lets a click show the video,
 * Rewarded carries a completed viewing over to the close, and didClose stops one video from being
 * closed twice. The video is looked up in FANController by slot, and without a controller no video
 * is requested.
 */
#include "services/rewarded_video_button.h"

#include "audio/music.h"
#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "foundation/timer.h"
#include "platform/app/app_services.h"
#include "platform/tween/easing.h"
#include "platform/core/log.h"
#include "platform/sdk/rewarded_video_sdk.h"
#include "platform/store/preferences.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_widgets.h"
#include "services/coin_reward_presenter.h"
#include "services/fan_controller.h"

namespace {

FANController* controller() { return FANController::instance.get(); }

// Without a GameConfig the amount is 0: the balance stays as it was, but the presenters are still
// called.
int rewardAmount() {
    const GameConfig* config = GameConfig::instance.get();
    return config ? config->rewardedVideoAmount : 0;
}

// addCoins is false when the balance was credited earlier. With 100 coins and a reward of 50,
// completion stores 150; the close then passes false, so presenters show 50 and the balance stays
// 150.
void addCoinsAndShow(int amount, bool addCoins) {
    if (addCoins) GameManager::SetCoin(GameManager::Coin() + amount);
    for (CoinRewardPresenter* presenter : coinRewardPresenters()) presenter->ShowCoinAni(amount);
}

}  // namespace

void RewardedVideoButton::onCreated() {
    // Added on creation, not on each show: addListener keeps duplicates, so one click would
    // otherwise run OnClick several times.
    if (auto* button = getComponent<engine::Button>())
        button->onClick.addListener([self = engine::Ref<RewardedVideoButton>(this)] {
            if (self) self->OnClick();
        });
}

void RewardedVideoButton::onEnabled() {
    if (engine::AppServices::isEditor()) return;
    Timer::Schedule(*this, kRequestDelaySeconds, [self = engine::Ref<RewardedVideoButton>(this)] {
        if (self) self->Request();
    });
}

void RewardedVideoButton::onDisabled() {
    engine::DebugLog::log("OnDisable Call = " + gameObject().name());
    if (FANController* c = controller()) c->DisposeRewardVideoAd(FANAdRewarded);
}

void RewardedVideoButton::Request() {
    FANController* c = controller();
    if (!c) return;
    // Null for basic_rv, the slot whose clicks OnClick rewards without a video.
    const std::shared_ptr<engine::RewardedVideoAd> video = c->RequestRewardBasedVideo(FANAdRewarded);
    if (!video) return;
    const engine::Ref<RewardedVideoButton> self(this);
    // All callbacks are set before loadAd, so an early result still finds its handler. Each checks
    // self because the video may outlive the button.
    video->onLoaded = [self] {
        if (self) self->HandleRewardBasedVideoLoaded();
    };
    video->onFailedToLoad = [self](const std::string& error) {
        if (self) self->HandleRewardBasedVideoFailedToLoad(error);
    };
    video->onImpressionLogged = [] { engine::DebugLog::log("RewardedVideo ad logged impression."); };
    video->onClicked = [] { engine::DebugLog::log("RewardedVideo ad clicked."); };
    video->onCompleted = [self] {
        if (self) self->HandleRewardBasedVideoCompleted();
    };
    video->onClosed = [self] {
        if (self) self->HandleRewardBasedVideoClosed();
    };
    video->onActivityDestroyed = [self] {
        if (self) self->HandleRewardBasedVideoActivityDestroyed();
    };
    video->loadAd();
}

void RewardedVideoButton::OnClick() {
    if (engine::AppServices::isEditor() || !FANController::NeedToRequestOrShowRewardBasedVideo(FANAdRewarded)) {
        GrantAtOnce();
        return;
    }
    if (isLoaded) {
        if (FANController* c = controller()) c->ShowRewardVideoAd(FANAdRewarded);
        // One load allows one showing; until the next video loads, further clicks bring up the
        // no-advert sign.
        isLoaded = false;
        return;
    }
    ShowNoAdSign();
}

void RewardedVideoButton::ShowNoAdSign() {
    engine::Image* sign = NoAdSprite.get();
    if (!sign) return;
    sign->gameObject().setActive(true);
    // Ends a fade still running from an earlier click, which would otherwise keep lowering the
    // alpha reset below.
    engine::tween::killAll(sign->gameObject());
    sign->color = {1, 1, 1, 1};
    const engine::Ref<engine::Image> image(sign);
    engine::tween::fade(
        sign->gameObject(), [image] { return image ? image->color.a : 0.0f; },
        [image](float alpha) {
            if (image) image->color.a = alpha;
        },
        0.0f, kNoAdFadeSeconds)
        .setEase(engine::Easing(AlphaCurve));
}

void RewardedVideoButton::GrantAtOnce() {
    // No video involved: the continue slot (and a run inside the editor).
    engine::Preferences::Batch reward;
    // No completion callback runs on this path, so the coins are added here as well as shown.
    if (CoinApply) addCoinsAndShow(rewardAmount(), true);
    Rewarded = false;
    if (DisapperAfterShowAd) gameObject().setActive(false);
    if (OnAdRewarded) OnAdRewarded();
}

void RewardedVideoButton::HandleRewardBasedVideoLoaded() {
    engine::DebugLog::log("RewardedVideo ad loaded.");
    FANController* c = controller();
    // Fetched by slot rather than captured: a shared_ptr held in the video's own callback would
    // keep that video alive.
    const std::shared_ptr<engine::RewardedVideoAd> video = c ? c->GetRewardVideoAd(FANAdRewarded) : nullptr;
    if (!video) return;
    isLoaded = video->isValid();
    didClose = false;
    engine::DebugLog::log(std::string("Ad loaded and is ") + (isLoaded ? "valid" : "invalid"));
}

void RewardedVideoButton::HandleRewardBasedVideoFailedToLoad(const std::string& error) {
    // Not retried: the button stays without a video until it is hidden and shown again.
    engine::DebugLog::error("RewardedVideo ad failed to load with error: " + error);
    engine::DebugLog::log("RewardedVideo ad failed to load. Check console for details.");
}

void RewardedVideoButton::HandleRewardBasedVideoCompleted() {
    // The coins come at once, so that the player has them even if the close never arrives.
    if (CoinApply) GameManager::SetCoin(GameManager::Coin() + rewardAmount());
    Rewarded = true;
}

void RewardedVideoButton::HandleRewardBasedVideoClosed() {
    engine::DebugLog::log("Rewarded video ad did close.");
    // Set before anything else, so an activity-destroyed callback arriving after the close returns
    // early.
    didClose = true;
    if (Music::instance) Music::instance->UnPause();
    // Must precede Request, which replaces the slot's video and handler without disposing them.
    if (FANController* c = controller()) c->DisposeRewardVideoAd(FANAdRewarded);
    if (!Rewarded) {
        Request();
        return;
    }
    // The reward's own writes (the gift time's hour, say) are one commit.
    engine::Preferences::Batch reward;
    if (CoinApply) addCoinsAndShow(rewardAmount(), false);
    // Cleared before the next request, so this viewing cannot count as a reward for the following
    // video.
    Rewarded = false;
    // Copied first: hiding the button may end the screen that owns the action.
    const std::function<void()> rewarded = OnAdRewarded;
    if (DisapperAfterShowAd)
        gameObject().setActive(false);
    else
        Request();
    if (rewarded) rewarded();
}

void RewardedVideoButton::HandleRewardBasedVideoActivityDestroyed() {
    // Stands in for a close that never came, so the music resumes and the slot is freed.
    if (didClose) return;
    engine::DebugLog::log("Rewarded video activity destroyed without being closed first.");
    engine::DebugLog::log("Game should resume. User should not get a reward.");
    HandleRewardBasedVideoClosed();
}
