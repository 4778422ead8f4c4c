// The game scene's overlays: the coin reward, the boss intro and defeat, the continue popup, the
// result screen and the toast.
#include "content/advert_content.h"
#include <algorithm>
#include <vector>

#include "content/art/art.h"
#include "content/art/frontend_art.h"
#include "content/game_scene_parts.h"
#include "foundation/front_end_palette.h"
#include "foundation/toast.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/engine.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_canvas.h"

namespace content::game_scene {
namespace {

constexpr engine::Vec2 kCentre{0.5f, 0.5f};

/// A full-screen layer that dims what is below and takes every press.
engine::GameObject& dimmedLayer(const std::string& name, engine::GameObject& parent) {
    engine::GameObject& layer = uiStretch(name, parent);
    addImage(layer, 0, FrontEndPalette::kDim, true);
    return layer;
}

/// Fits a panel's bottom edge to what it shows: buttons that come and go (the decline button a
/// few seconds in, the optional coin button) take the panel down with them, so that no empty
/// band is left when they are away.
class PanelFit : public engine::Component {
public:
    struct Part {
        engine::Ref<engine::GameObject> object;
        float bottom = 0;  // its lowest edge, canvas units from the panel's centre
    };
    float top = 0;            // the panel's top edge
    float contentBottom = 0;  // the lowest edge of what is always shown
    float margin = 70;
    std::vector<Part> parts;

    void update() override {
        float bottom = contentBottom;
        for (const Part& part : parts)
            if (part.object && part.object->activeSelf()) bottom = std::min(bottom, part.bottom);
        bottom -= margin;
        auto* rect = gameObject().getComponent<engine::RectTransform>();
        if (!rect) return;
        rect->sizeDelta.y = top - bottom;
        rect->anchoredPosition.y = (top + bottom) / 2;
    }
};

engine::GameObject& panel(engine::GameObject& parent, engine::Vec2 size) {
    engine::GameObject& object = uiNode("Panel", parent, kCentre, {0, 0}, size);
    addImage(object, art::panelLookId(), {1, 1, 1, 1}, false);
    return object;
}

/// The result screen's small buttons: two rows under RESTART, then the optional coin offer.
constexpr engine::Vec2 kSmallButtonSize{420, 124};
constexpr float kSmallButtonX = 220;
constexpr float kSmallRowY[2] = {-292, -432};
constexpr float kFreeCoinY = -610;

engine::GameObject& panelOf(engine::GameObject& view) { return *view.findChild("Panel"); }

engine::Text& label(const std::string& name, engine::GameObject& parent, float y, const std::string& text,
                    float fontSize, engine::Rgba color = {1, 1, 1, 1}) {
    engine::GameObject& object = uiNode(name, parent, kCentre, {0, y}, {840, fontSize * 1.4f});
    return addText(object, text, fontSize, true, color);
}

/// A UI skeleton in a rect of the given size, made by attach.
template <class Attach>
art::EffectArt uiEffect(const std::string& name, engine::GameObject& parent, engine::Vec2 position,
                        engine::Vec2 size, Attach attach) {
    engine::GameObject& object = uiNode(name, parent, kCentre, position, size);
    return attach(object);
}

engine::SkeletonGraphic* uiSkeleton(const art::EffectArt& effect) {
    return dynamic_cast<engine::SkeletonGraphic*>(effect.skeleton);
}

}  // namespace

void buildOverlays(GamePlayManager& controller, engine::GameObject& canvas) {
    engine::GameObject& gift = uiStretch("GiftOverlay", canvas);
    engine::GameObject& blackScreen = dimmedLayer("GiftBlackScreen", gift);
    controller.giftBlackScreen = &blackScreen;
    controller.FreeGiftCoinCount = &label("FreeGiftCoinCount", blackScreen, -260, "+0", 130, FrontEndPalette::kGoldText);
    blackScreen.setActive(false);
    const art::EffectArt burst = uiEffect("GiftCoinAnimation", gift, {0, 80}, {700, 700}, art::attachCoinBurstArt);
    controller.giftCoinAnimation = uiSkeleton(burst);
    controller.giftCoinAniName = burst.animationName;
    if (burst.skeleton) burst.skeleton->gameObject().setActive(false);

    engine::GameObject& intro = uiStretch("BossFightStart", canvas);
    const art::EffectArt introArt = uiEffect("Animation", intro, {0, 200}, {1000, 600}, art::attachBossIntroArt);
    controller.bossFightStart = &intro;
    controller.bossFightStartAnimation = uiSkeleton(introArt);
    controller.bossFightStartAniName = introArt.animationName;
    intro.setActive(false);

    engine::GameObject& defeat = uiStretch("BossFightEnd", canvas);
    const art::EffectArt defeatArt = uiEffect("Animation", defeat, {0, 200}, {1000, 800}, art::attachBossDefeatArt);
    controller.bossFightEnd = &defeat;
    controller.bossDefeatAni = uiSkeleton(defeatArt);
    controller.bossDefeatAniName = defeatArt.animationName;
    controller.switchBackgroundEvent = art::kSwitchBackgroundEvent;
    defeat.setActive(false);
}

void buildContinuePopup(GamePlayManager& controller, engine::GameObject& canvas) {
    engine::GameObject& popup = dimmedLayer("ContinuePopup", canvas);
    panel(popup, {880, 1120});
    label("Title", popup, 440, "CONTINUE?", 96, FrontEndPalette::kGoldText);
    // The buttons keep clear of the middle of the lower screen, where scripted taps land.
    const art::EffectArt countdown = uiEffect("TimerGraphic", popup, {0, 170}, {380, 380}, art::attachCountdownArt);
    controller.TimerGraphic = uiSkeleton(countdown);
    controller.TimerAniName = countdown.animationName;
    controller.ContinueAdFreeContButton =
        &uiButton("ContinueAdFreeContButton", popup, kCentre, {0, -110}, {640, 160}, "FREE CONTINUE",
                  art::ButtonRole::Reward, call(controller, &GamePlayManager::OnClickContinue))
             .gameObject();
    controller.NoThanksButton = &uiButton("NoThanksButton", popup, kCentre, {0, -370}, {420, 110}, "No, thanks",
                                          art::ButtonRole::Neutral,
                                          call(controller, &GamePlayManager::OnClickNoThanksButton))
                                     .gameObject();
    auto& fit = panelOf(popup).addComponent<PanelFit>();
    fit.top = 1120.0f / 2;
    fit.contentBottom = -110 - 160.0f / 2;
    fit.parts.push_back({controller.NoThanksButton, -370 - 110.0f / 2});
    controller.adsShowView = &popup;
    popup.setActive(false);
}

void buildResultView(GamePlayManager& controller, engine::GameObject& canvas) {
    engine::GameObject& view = dimmedLayer("ResultView", canvas);
    // The panel's top stays below the coin counter, which is shown over every game screen.
    constexpr float kPanelTop = 590;
    panel(view, {920, 2 * kPanelTop});
    controller.ResultTitleText = &label("Title", view, 495, "GAME OVER", 96, {1, 0.35f, 0.4f, 1});
    controller.DailyTitleText = &label("DailyTitle", view, 495, "DAILY 2000-01-01", 76, FrontEndPalette::kGoldText);
    controller.DailyTitleText->gameObject().setActive(false);
    label("StageCaption", view, 360, "STAGE", 64);
    controller.gameOverStageLbl = &label("StageLabel", view, 225, "1", 170, FrontEndPalette::kGoldText);
    controller.BestStageText = &label("BestStageText", view, 80, "BEST RECORD : 0", 56);
    // A daily run's streak, between today's best and RESTART.
    controller.DailyStreakText = &label("DailyStreakText", view, 18, "STREAK : 0", 44, FrontEndPalette::kSoftText);
    controller.DailyStreakText->gameObject().setActive(false);
    uiButton("RestartButton", view, kCentre, {0, -110}, {620, 170}, "RESTART", art::ButtonRole::Primary,
             call(controller, &GamePlayManager::RestartGame));
    struct SmallButton {
        const char* name;
        const char* text;
        art::FrontIcon icon;
        void (GamePlayManager::*operation)();
    };
    // Two rows of two, each word beside its icon and large enough to read on a phone.
    const SmallButton row[] = {{"HomeButton", "HOME", art::FrontIcon::Home, &GamePlayManager::BackToHome},
                               {"ShopButton", "SHOP", art::FrontIcon::Cart, &GamePlayManager::OpenShop},
                               {"SettingButton", "SETTINGS", art::FrontIcon::Gear, &GamePlayManager::SettingClick},
                               {"ShareButton", "SHARE", art::FrontIcon::Share, &GamePlayManager::ShareClick}};
    for (int i = 0; i < 4; ++i)
        uiIconButton(row[i].name, view, {i % 2 == 0 ? -kSmallButtonX : kSmallButtonX, i < 2 ? kSmallRowY[0] : kSmallRowY[1]},
                     kSmallButtonSize, row[i].text, art::frontIconLookId(row[i].icon), art::ButtonRole::Secondary,
                     call(controller, row[i].operation));
    game_scene::unifyLabelSizes(view, {"HomeButton", "ShopButton", "SettingButton", "ShareButton"});
    // A watched video pays its coins once; the offer then goes away until the next result.
    controller.FreeCoinButtonRoot =
        &uiButton("FreeCoinButtonRoot", view, kCentre, {0, kFreeCoinY}, {620, 150}, "FREE COINS", art::ButtonRole::Reward, {})
             .gameObject();
    attachRewardedVideo(*controller.FreeCoinButtonRoot, FANProduction::AdRewarded::end_rv_cash, true, true);
    controller.ButtonSelectEnums = {GamePlayManager::GameOverButtonSelect::None,
                                    GamePlayManager::GameOverButtonSelect::FreeCoin};
    // The weighted draw gives the last candidate one unit less: 70 : 30.
    controller.ButtonSelectRates = {70, 31};
    controller.FreeCoinButtonRoot->setActive(false);
    auto& fit = panelOf(view).addComponent<PanelFit>();
    fit.top = kPanelTop;
    fit.contentBottom = kSmallRowY[1] - kSmallButtonSize.y / 2;
    fit.parts.push_back({controller.FreeCoinButtonRoot, kFreeCoinY - 150.0f / 2});
    controller.gameOverView = &view;
    view.setActive(false);
}

void buildToast(engine::GameObject& canvas) {
    engine::GameObject& object = uiNode("Toast", canvas, {0.5f, 0.22f}, {0, 0}, {960, 140});
    object.addComponent<engine::AnimatorFlags>();
    engine::GameObject& background = uiNode("Background", object, kCentre, {0, 0}, {900, 120});
    addImage(background, art::panelLookId(), {1, 1, 1, 0.92f}, false);
    engine::GameObject& message = uiNode("Message", object, kCentre, {0, 0}, {880, 110});
    engine::Text& text = addText(message, "", 44, false);
    text.wrap = true;
    auto& toast = object.addComponent<Toast>();
    toast.messageText = &text;
    toast.background = background.getComponent<engine::RectTransform>();
}

}  // namespace content::game_scene
