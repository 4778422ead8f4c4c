/*
 * Runs the front-end work that outlives a single scene, along with the agreement window and quit
 * popup it opens. The scene load and the region check are sequences whose stored handles block a
 * second start, while tween and label callbacks hold Refs and test them, since their objects may
 * be gone by then. CheckAgreement leads through the HTTP request to endRegionCheck, which may open
 * the window; confirming there stores the consent that CheckAgreement tests first.
 */
#include "frontend/general_function.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/sound_manager.h"
#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/toast.h"
#include "frontend/gift_coin_burst.h"
#include "frontend/main_menu.h"
#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/net/http_get.h"
#include "platform/core/log.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

engine::Ref<GeneralFunction> GeneralFunction::instance;

namespace {

constexpr double kFlyingCoinSeconds = 0.35;
constexpr double kDataResetToastSeconds = 3.0;
constexpr const char* kCoinAnimationName = "animation";

// Null when no skeleton graphic is found or it has no state. Both callers then destroy the spawned
// object, because no animation would end it.
engine::AnimationState* stateOf(engine::GameObject& object) {
    auto* skeleton = object.getComponentInChildren<engine::SkeletonGraphic>();
    return skeleton ? skeleton->state() : nullptr;
}

}  // namespace

// ---- life ----

void GeneralFunction::onCreated() {
    if (instance && instance.get() != this) {
        // Set before the destroy call so that onDestroyed skips its clean-up: a duplicate has
        // registered nothing.
        isDuplicate_ = true;
        engine::destroyImmediate(&gameObject());
        return;
    }
    instance = this;
    engine::takeRole<CoinRewardPresenter>(*this);
    engine::Engine::current().keepAcrossLoads(gameObject());
    if (appleLbl) appleLbl->text = std::to_string(GameManager::Coin());
    // The callback captures a Ref instead of this, so a coin change after destruction finds null
    // and does nothing.
    GameManager::SetLabelRefresh(GameManager::LabelOwner::GeneralFunction, *this, [self = engine::Ref<GeneralFunction>(this)](int coins) {
        if (GeneralFunction* front = self.get())
            if (front->appleLbl) front->appleLbl->text = std::to_string(coins);
    });
}

void GeneralFunction::update() {
    if (engine::Engine::current().input().backReleasedThisFrame()) QuitPopup();
    if (ShowDataResetToast)
        if (Toast* toast = Toast::instance.get()) {
            ShowDataResetToast = false;
            toast->ShowMessage(kDataResetMessage, kDataResetToastSeconds);
        }
}

void GeneralFunction::onDestroyed() {
    if (isDuplicate_) return;
    // A program that quits mid-request cancels it here and waits for its worker.
    regionRequest_.reset();
    regionCheck_ = 0;
    GameManager::ClearLabelRefresh(GameManager::LabelOwner::GeneralFunction, *this);
}

// ---- scenes ----

void GeneralFunction::LoadSceneByName(const std::string& sceneName) { engine::Engine::current().loadScene(sceneName); }

void GeneralFunction::LoadSceneByNameAsync(const std::string& sceneName) {
    // The handle is not reset when a load ends, so a non-zero value alone does not mean busy; the
    // scheduler has to be asked.
    if (loading_ && engine::Engine::current().scheduler().isRunning(loading_)) return;  // one load at a time
    loading_ = startSequence(loadSequence(sceneName));
}

std::string GeneralFunction::LoadedSceneName() const { return engine::Engine::current().activeScene().name(); }

// The name is taken by value so that the coroutine frame owns it; a reference could dangle once
// the caller's string is gone.
engine::Sequence GeneralFunction::loadSequence(std::string sceneName) {
    std::shared_ptr<engine::AsyncSceneLoad> load = engine::Engine::current().loadSceneAsync(sceneName);
    if (!load) co_return;
    // Activation is held back until progress reaches 0.9; the bar is then set to full and the
    // scene let in.
    load->allowSceneActivation = false;
    float progress = 0;
    for (;;) {
        if (load->isDone) {
            GameManager::LogFirebaseEvent(GameManager::LogEventType::load_end);
            co_return;
        }
        // The maximum keeps the bar from moving back: once progress is 1, a load still reporting
        // 0.9 leaves it at 1 until isDone ends the loop.
        progress = std::max(load->progress, progress);
        if (MainMenu* menu = MainMenu::instance.get()) menu->UpdateLoadingBar(progress);
        if (progress >= 0.9f) {
            progress = 1;
            if (MainMenu* menu = MainMenu::instance.get()) menu->UpdateLoadingBar(1);
            load->allowSceneActivation = true;
        }
        co_await engine::nextFrame();
    }
}

// ---- back key ----

void GeneralFunction::QuitPopup() {
    ::QuitPopup* popup = QuitGamePopup.get();
    if (!popup) return;
    if (Helper::IsGameObjectActive(popup))
        popup->Close();
    else
        popup->Show();
}

// ---- coins ----

void GeneralFunction::ShowCoinAni(int Coin) {
    if (SoundManager* sound = SoundManager::instance) {
        // 50 still gets the small sound; 51 is the first amount with the big one.
        if (Coin <= 50)
            sound->PlaySmallCoin();
        else
            sound->PlayBigCoin();
    }
    PlayGiftCoinBurst(giftBlackScreen.get(), FreeGiftCoinCount.get(), giftCoinAnimation.get(), giftCoinAniName, Coin);
}

// Display only: no balance changes here. The flying coin and the label are independent, so the
// label appears even when the coin cannot be spawned.
void GeneralFunction::ShowGetCoinInGame(int Coin) {
    engine::GameObject* from = CoinOrginalTm.get();
    engine::GameObject* to = TargetTm.get();
    if (from && to && CoinAniInGamePrefab) {
        engine::GameObject& coin = CoinAniInGamePrefab(from);
        if (engine::AnimationState* state = stateOf(coin)) {
            state->setAnimation(0, kCoinAnimationName, true);
            // UI elements are placed by their rects: fly by the distance between the two centres.
            auto* coinRect = coin.getComponent<engine::RectTransform>();
            auto* targetRect = to->getComponent<engine::RectTransform>();
            // Without both rects the delta is zero: the coin stays in place for the flight time
            // and the burst still follows. With centres (100, 50) and (400, 250), a coin at local
            // (10, 20) flies to (310, 220).
            const engine::Vec2 delta = targetRect && coinRect ? targetRect->canvasCenter() - coinRect->canvasCenter() : engine::Vec2{};
            const engine::Vec3 start = coin.transform().localPosition();
            engine::tween::moveLocal(coin, {start.x + delta.x, start.y + delta.y, start.z}, kFlyingCoinSeconds)
                .onComplete([self = engine::Ref<GeneralFunction>(this), copy = engine::Ref<engine::GameObject>(&coin)] {
                    // The coin is removed even if the front end has gone; only the burst needs the
                    // front end, its target and its template.
                    engine::destroy(copy.get());
                    GeneralFunction* front = self.get();
                    engine::GameObject* target = front ? front->TargetTm.get() : nullptr;
                    if (!target || !front->CoinAniInGameEndPrefab) return;
                    engine::GameObject& burst = front->CoinAniInGameEndPrefab(target);
                    engine::AnimationState* state = stateOf(burst);
                    if (!state) {
                        engine::destroy(&burst);
                        return;
                    }
                    if (SoundManager* sound = SoundManager::instance) sound->PlayCoinHit();
                    engine::TrackEntry* entry = state->setAnimation(0, kCoinAnimationName, false);
                    entry->onComplete = [done = engine::Ref<engine::GameObject>(&burst)](engine::TrackEntry&) {
                        engine::destroy(done.get());
                    };
                });
        } else {
            engine::destroy(&coin);
        }
    }
    if (engine::Text* text = HitGetCoinText.get()) {
        Helper::ActiveGameObject(text, true);
        text->text = "+" + std::to_string(Coin);
        text->color.a = 1;
        // Stops the fade of an earlier pickup, which would otherwise go on lowering the alpha and
        // hide the label partway through this one.
        engine::tween::killAll(text->gameObject());
        engine::tween::fade(
            text->gameObject(), [label = engine::Ref<engine::Text>(text)] { return label ? label->color.a : 0.0f; },
            [label = engine::Ref<engine::Text>(text)](float alpha) {
                if (label) label->color.a = alpha;
            },
            0.0f, kFlyingCoinSeconds)
            .onComplete([label = engine::Ref<engine::Text>(text)] { Helper::ActiveGameObject(label, false); });
    }
}

// ---- agreement and region ----

bool GeneralFunction::IsKoreanRegionAnswer(const std::string& body) {
    // With exceptions off, malformed text yields a discarded value that is_object rejects. The
    // is_string test below matters too, as get would throw on another type.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!answer.is_object()) return false;
    const auto code = answer.find("countryCode");
    return code != answer.end() && code->is_string() && code->get<std::string>() == "KR";
}

std::string GeneralFunction::RegionQueryURL() {
    // Set, even to nothing, it wins: an empty address means no region service (headless runs).
    if (const char* overridden = std::getenv(kRegionURLEnvironment)) return overridden;
    GameConfig* config = GameConfig::instance.get();
    return config ? config->regionQueryURL : std::string();
}

void GeneralFunction::CheckAgreement() {
    if (GameManager::AgreementConfirm()) return;
    if (regionCheck_) return;  // one check at a time
    regionCheck_ = startSequence(regionCheckSequence());
}

// InputBlock stays up for the whole wait. Success and failure both finish in endRegionCheck, which
// clears the handle and lifts the block last.
engine::Sequence GeneralFunction::regionCheckSequence() {
    Helper::ActiveGameObject(InputBlock, true);
    engine::HttpGetLimits limits;
    limits.timeoutSeconds = kRegionTimeoutSeconds;
    limits.maxBodyBytes = kRegionMaxBytes;
    regionRequest_ = engine::Http::get(RegionQueryURL(), limits);
    co_await engine::until([this] { return regionRequest_ && regionRequest_->done(); });
    // Copied, because the reset below destroys the request.
    const engine::HttpGetResult result = regionRequest_->result();
    regionRequest_.reset();
    if (!result.ok) {
        engine::DebugLog::log("Region check failed: " + result.error);
        // Without an answer the device language stands in for the country, so only a Korean device
        // shows the window.
        endRegionCheck(engine::AppServices::systemLanguage() == "Korean");
        co_return;
    }
    endRegionCheck(IsKoreanRegionAnswer(result.body));
}

void GeneralFunction::endRegionCheck(bool showAgreement) {
    regionCheck_ = 0;
    if (showAgreement) {
        Helper::ActiveGameObject(AgreementWindow, true);
        if (Agreement* window = AgreementWindow.get()) window->Init();
    }
    Helper::ActiveGameObject(InputBlock, false);
}

// ---- the agreement window ----

void Agreement::Init() {
    if (engine::Button* confirm = ConfirmButton.get()) {
        // Set directly, so the disabled state does not depend on the toggles reporting a change.
        confirm->interactable = false;
        if (ButtonLabel) ButtonLabel->color = confirm->disabledColor;
    }
    if (TermToggle) TermToggle->setIsOn(false);
    if (PersonalInfoToggle) PersonalInfoToggle->setIsOn(false);
}

void Agreement::OnToggleChanged() {
    engine::Button* confirm = ConfirmButton.get();
    if (!confirm) return;
    // A missing toggle counts as off, which keeps confirm disabled.
    confirm->interactable = TermToggle && PersonalInfoToggle && TermToggle->isOn() && PersonalInfoToggle->isOn();
    if (ButtonLabel) ButtonLabel->color = confirm->interactable ? confirm->normalColor : confirm->disabledColor;
}

void Agreement::OnClickConfirm() {
    GameManager::SetAgreementConfirm(true);
    Helper::ActiveGameObject(&gameObject(), false);
}

// ---- the quit popup ----

engine::Vec2 QuitPopup::BannerSize(float dpi, engine::Vec2 refSize, engine::Vec2 screenPixels) {
    if (screenPixels.x <= 0 || screenPixels.y <= 0) return {};
    // One unit is one pixel at 160 dpi. At 320 dpi the width is 600 pixels; with a reference 720
    // wide on a 1080-pixel screen, that makes 400 canvas units.
    return {dpi * 300 / 160 * refSize.x / screenPixels.x, dpi * 250 / 160 * refSize.y / screenPixels.y};
}

void QuitPopup::onCreated() {
    engine::RectTransform* banner = BannerBackImg.get();
    engine::RectTransform* reference = RefEntireSize.get();
    if (!banner || !reference) return;
    // The canvas covers the letterboxed view, not a window with bars beside or above it.
    const engine::Vec2 window{float(engine::AppServices::screenWidthPixels()), float(engine::AppServices::screenHeightPixels())};
    const engine::Vec2 view = engine::letterboxViewport(window).size();
    // A density of zero or less would give an empty or negative box, so the default replaces it.
    const float dpi = engine::AppServices::screenDpi() > 0 ? engine::AppServices::screenDpi() : engine::AppServices::kDefaultScreenDpi;
    engine::Vec2 size = BannerSize(dpi, reference->size(), view);
    // A small window on a dense screen must not push the box over the popup's buttons.
    if (engine::RectTransform* room = banner->parentRect()) {
        const engine::Vec2 most{room->size().x * 0.9f, room->size().y * 0.55f};
        // A single factor keeps the proportions, and the cap of 1 means the box is only ever
        // shrunk. In a 720 x 1280 room the limits are 648 x 704, so an 800 x 600 box gets 0.81 and
        // becomes 648 x 486. A side of zero counts as fitting, which avoids dividing by it.
        const float fit = std::min({1.0f, size.x > 0 ? most.x / size.x : 1.0f, size.y > 0 ? most.y / size.y : 1.0f});
        size = size * fit;
    }
    banner->setSize(size);
}

void QuitPopup::Show() { Helper::ActiveGameObject(&gameObject(), true); }
void QuitPopup::Close() { Helper::ActiveGameObject(&gameObject(), false); }
void QuitPopup::OnClickContinueButton() { Close(); }
void QuitPopup::OnClickQuitButton() { engine::AppServices::quit(); }
