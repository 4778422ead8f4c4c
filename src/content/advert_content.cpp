// The house video: a short reel of the game's knives, longswords and bosses under the advert
// SDK's countdown and close buttons; and the pieces every scene with video offers uses.
#include "content/advert_content.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/art/frontend_art.h"
#include "content/game_scene_parts.h"
#include "foundation/front_end_palette.h"
#include "foundation/game_config.h"
#include "platform/core/engine.h"
#include "platform/sdk/rewarded_video_sdk.h"
#include "platform/ui/ui_widgets.h"
#include "services/fan_controller.h"
#include "services/rewarded_video_button.h"

namespace content {
namespace {

using game_scene::addImage;
using game_scene::addText;
using game_scene::uiNode;
using game_scene::uiStretch;

constexpr engine::Vec2 kCentre{0.5f, 0.5f};
constexpr double kSlideSeconds = 5.0;

/// Plays the reel: a slide every kSlideSeconds, the hero pieces turning, the progress bar filling.
class HouseVideoReel : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> slides;
    std::vector<engine::Ref<engine::GameObject>> spinners;
    engine::Ref<engine::Image> progress;
    // buildReel overwrites it with the length the SDK gives.
    double lengthSeconds = 15;

    void update() override {
        elapsed_ += engine::Engine::current().deltaTime();
        // The slides go round for as long as the video runs: with three of them, 12 s gives 12 / 5
        // = 2, the last, and 15 s gives 3 % 3 = 0, the first again. Without slides the modulo is
        // not reached.
        const int shown = slides.empty() ? 0 : int(elapsed_ / kSlideSeconds) % int(slides.size());
        for (size_t i = 0; i < slides.size(); ++i)
            if (slides[i]) slides[i]->setActive(int(i) == shown);
        // A swing, not a full turn: 18 degrees to either side, there and back in about 3.1 s.
        for (const auto& spinner : spinners)
            if (spinner) spinner->transform().setLocalRotation(float(std::sin(elapsed_ * 2.0) * 18.0));
        if (progress) progress->fillAmount = float(std::min(1.0, elapsed_ / lengthSeconds));
    }

private:
    double elapsed_ = 0;
};

/// The no-advert sign as the player sees it: the button's own sign image only starts it (its
/// quick fade is what the button does); the sign then stays readable for kHoldSeconds and fades.
class NoAdSignLook : public engine::Component {
public:
    static constexpr double kHoldSeconds = 1.5;
    static constexpr double kFadeSeconds = 0.3;
    engine::Ref<engine::Image> source;
    engine::Ref<engine::Image> look;
    engine::Ref<engine::Text> label;

    // The source's alpha is only read as a signal; what the player sees gets its alpha from the
    // time since the last start.
    void lateUpdate() override {
        if (!source) return;
        const double now = engine::Engine::current().time();
        const float alpha = source->color.a;
        // A start is a jump of more than 0.5 within one frame, which also restarts a sign still
        // showing, or full alpha while nothing shows. A slow rise, say 0.1 a frame, starts it only
        // on reaching 0.999.
        if (alpha > lastAlpha_ + 0.5f || (alpha >= 0.999f && !shown_)) {
            shownAt_ = now;
            shown_ = true;
        }
        lastAlpha_ = alpha;
        const double age = now - shownAt_;
        float a = 0;
        // At an age of 1.65 s the fade is halfway: 1 - 0.15 / 0.3 = 0.5. From 1.8 s on shown_ is
        // false, and full alpha can start the sign again.
        if (shown_ && age < kHoldSeconds) a = 1;
        else if (shown_ && age < kHoldSeconds + kFadeSeconds) a = float(1 - (age - kHoldSeconds) / kFadeSeconds);
        else shown_ = false;
        if (look) look->color.a = a;
        if (label) label->color.a = a;
    }

private:
    float lastAlpha_ = 0;
    bool shown_ = false;
    double shownAt_ = -1e9;
};

/// A video offer waits greyed, with a small spinner, until its slot has a loaded video.
class VideoOfferLoading : public engine::Component {
public:
    engine::Ref<engine::Image> face;
    engine::Ref<engine::GameObject> spinner;
    std::vector<engine::Ref<engine::Text>> words;

    engine::Ref<RewardedVideoButton> offer;

    // Sets the colours anew every frame, so a tint or word alpha given to these pieces elsewhere
    // does not last. A missing offer counts as loading.
    void lateUpdate() override {
        const bool loading = !offer || !offer->IsLoaded();
        if (face) face->color = loading ? engine::Rgba{0.55f, 0.55f, 0.62f, 1} : engine::Rgba{1, 1, 1, 1};
        for (const auto& word : words)
            if (word) word->color.a = loading ? 0.6f : 1.0f;
        if (engine::GameObject* s = spinner.get()) {
            if (s->activeSelf() != loading) s->setActive(loading);
            // One turn a second; fmod keeps the angle below a full turn however long the game has
            // run: at 12.25 s it is -90 degrees.
            if (loading) s->transform().setLocalRotation(float(-std::fmod(engine::Engine::current().time(), 1.0) * 360.0));
        }
    }
};

/// What the video being shown pays, as its end card says it.
std::string rewardOfShownVideo() {
    const FANController* controller = FANController::instance.get();
    if (!controller) return "";
    // Takes the first slot whose advert is showing and passes over slots without an advert object.
    // With none showing the result is empty, and decorate keeps the SDK's own message.
    for (const auto& [slot, info] : controller->RewardVideoAds) {
        if (!info.rewardVideoAd || info.rewardVideoAd->state() != engine::RewardedVideoAd::State::Showing) continue;
        switch (slot) {
            case FANProduction::AdRewarded::main_box_rv_time: return "-1 HOUR";
            case FANProduction::AdRewarded::store_rv_rewp: return "ONE MORE DRAW";
            default: {
                // Without a config instance the amount comes from a default-built GameConfig, so
                // the card still names a number.
                const GameConfig* config = GameConfig::instance.get();
                return "+" + std::to_string(config ? config->rewardedVideoAmount : GameConfig().rewardedVideoAmount) + " COINS";
            }
        }
    }
    return "";
}

/// Hides the close question once the video has reached its end card (the reward is earned).
class CloseQuestion : public engine::Component {
public:
    engine::Ref<engine::GameObject> endCard;
    engine::Ref<engine::GameObject> question;
    void lateUpdate() override {
        // A question left open when the video ends would go on warning of a lost reward over the
        // end card.
        if (endCard && question && endCard->activeSelf() && question->activeSelf()) question->setActive(false);
    }
};

// y is measured from the parent's centre. The box is 1000 wide and one and a half times the text
// size high, so size 130 gets 195.
engine::Text& caption(engine::GameObject& parent, const std::string& name, float y, const std::string& text,
                      float size, engine::Rgba color = {1, 1, 1, 1}) {
    engine::GameObject& object = uiNode(name, parent, kCentre, {0, y}, {1000, size * 1.5f});
    engine::Text& label = addText(object, text, size, true, color);
    label.wrap = true;
    return label;
}

engine::GameObject& icon(engine::GameObject& parent, const std::string& name, engine::Vec2 at, float size, int lookId) {
    engine::GameObject& object = uiNode(name, parent, kCentre, at, {size, size});
    addImage(object, lookId, {1, 1, 1, 1}, false);
    return object;
}

// Starts hidden; the reel switches it on when its turn comes, so a slide must also be pushed to
// the reel's list.
engine::GameObject& slide(engine::GameObject& creative, const std::string& name) {
    engine::GameObject& object = uiStretch(name, creative);
    object.setActive(false);
    return object;
}

// Each slide hands its swinging piece and then itself to the reel component; the order of the
// pushes to slides is the order shown.
void buildReel(engine::RewardedVideoOverlayParts& parts) {
    engine::GameObject& creative = *parts.creative;
    addImage(uiStretch("Backdrop", creative), art::panelLookId(), {0.55f, 0.5f, 0.85f, 1}, false);
    auto& reel = creative.addComponent<HouseVideoReel>();
    reel.lengthSeconds = parts.lengthSeconds;

    engine::GameObject& blades = slide(creative, "Blades");
    caption(blades, "Title", 560, "RINGBLADE", 130, FrontEndPalette::kGoldText);
    reel.spinners.push_back(&icon(blades, "HeroKnife", {0, 60}, 620, art::knifeIconLookId(0)));
    caption(blades, "Tagline", -420, "Throw. Strike. Break the face!", 64);
    reel.slides.push_back(&blades);

    engine::GameObject& shop = slide(creative, "Shop");
    caption(shop, "Title", 600, "NEW BLADES", 110, FrontEndPalette::kGoldText);
    // Three columns and at most two rows: i = 4 lands in column 1, row 1, at x = 0, y = 300 - 330
    // = -30. The looks start from knife 1, as knife 0 is the first slide's hero. When there is no
    // next knife the place keeps its own index, so four knives give 1, 2, 3, 3.
    const int knives = std::min(art::knifeCount(), 6);
    for (int i = 0; i < knives; ++i)
        icon(shop, "Knife" + std::to_string(i), {(float(i % 3) - 1) * 300, 300 - float(i / 3) * 330}, 280,
             art::knifeIconLookId(i + 1 < art::knifeCount() ? i + 1 : i));
    // The second longsword, or the first if there is just one.
    reel.spinners.push_back(&icon(shop, "Longsword", {0, -420}, 380, art::longswordIconLookId(std::min(1, art::longswordCount() - 1))));
    caption(shop, "Tagline", -680, "Draw knives and longswords in the shop", 54);
    reel.slides.push_back(&shop);

    engine::GameObject& bosses = slide(creative, "Bosses");
    caption(bosses, "Title", 600, "BOSS FIGHTS", 110, {1, 0.4f, 0.45f, 1});
    // The second boss, or index 0 when there are fewer than two; max keeps the modulo from
    // dividing by zero.
    const int boss = 1 % std::max(1, art::bossFaceCount());
    reel.spinners.push_back(&icon(bosses, "BossFace", {0, 120}, 640, art::faceIconLookId(boss, true)));
    caption(bosses, "BossName", -290, art::faceName(boss, true), 80, FrontEndPalette::kGoldText);
    caption(bosses, "Tagline", -440, "Every fifth stage. Bring a longsword!", 56);
    reel.slides.push_back(&bosses);

    engine::GameObject& bar = uiNode("ProgressBar", creative, {0.5f, 0}, {0, 60}, {1000, 24});
    addImage(bar, 0, {1, 1, 1, 0.25f}, false);
    engine::Image& fill = addImage(uiStretch("Fill", bar), 0, FrontEndPalette::kGoldText, false);
    // With a horizontal fill, fillAmount is the share of the bar's width that shows; the reel
    // raises it to 1.
    fill.fill = engine::ImageFill::Horizontal;
    fill.fillAmount = 0;
    reel.progress = &fill;
    reel.update();  // the first slide shows on the video's first frame
}

/// Gives the SDK's plain close buttons the game's look (the press still goes to the SDK).
void styleCloseButton(engine::GameObject* button) {
    if (!button) return;
    if (auto* image = button->getComponent<engine::Image>()) {
        image->drawCallbackId = art::buttonLookId(art::ButtonRole::Neutral);
        image->color = {1, 1, 1, 1};
    }
}

/// An early close loses the reward: the close button asks first, and only its CLOSE closes.
void askBeforeClosingEarly(engine::RewardedVideoOverlayParts& parts) {
    // Without a close button or a root nothing is changed, and the SDK's button closes at once as
    // before.
    engine::Button* close = parts.closeButton ? parts.closeButton->getComponent<engine::Button>() : nullptr;
    if (!close || !parts.root) return;
    engine::GameObject& question = uiStretch("CloseQuestion", *parts.root);
    addImage(question, 0, FrontEndPalette::kDim, true);
    engine::GameObject& box = uiNode("Panel", question, kCentre, {0, 0}, {900, 620});
    addImage(box, art::panelLookId(), {1, 1, 1, 1}, false);
    caption(box, "Message", 140, "Close and lose the reward?", 54);
    // Copied before the listeners are removed below, so that CLOSE can still run what the SDK
    // attached.
    const engine::UiEvent<> closes = close->onClick;
    // The listeners hold this Ref and test it, rather than a plain reference to the question,
    // which may be gone by then.
    const engine::Ref<engine::GameObject> asked = &question;
    game_scene::uiButton("KeepWatchingButton", box, kCentre, {0, -60}, {620, 130}, "KEEP WATCHING", art::ButtonRole::Primary,
                         [asked] {
                             if (asked) asked->setActive(false);
                         });
    // Hides the question before invoking, because the SDK's listeners may take the overlay down.
    game_scene::uiButton("CloseButton", box, kCentre, {0, -220}, {620, 120}, "CLOSE", art::ButtonRole::Danger,
                         [asked, closes] {
                             if (asked) asked->setActive(false);
                             closes.invoke();
                         });
    game_scene::unifyLabelSizes(box, {"KeepWatchingButton", "CloseButton"});
    // From here on a press on the SDK's button only opens the question; the way out is the copy
    // that CLOSE invokes.
    close->onClick.removeAllListeners();
    close->onClick.addListener([asked] {
        if (asked) asked->setActive(true);
    });
    auto& watch = question.addComponent<CloseQuestion>();
    // May be null when the overlay has no end card; CloseQuestion then leaves the question alone.
    watch.endCard = parts.endCard;
    watch.question = &question;
    question.setActive(false);
}

// Called by the SDK with the parts of its overlay. creative and root must be there; the buttons,
// the countdown and the end card may be missing and are tested before use.
void decorate(engine::RewardedVideoOverlayParts& parts) {
    buildReel(parts);
    styleCloseButton(parts.closeButton);
    styleCloseButton(parts.endCardClose);
    if (parts.countdown) parts.countdown->color = FrontEndPalette::kGoldText;
    engine::GameObject& badge = uiNode("AdBadge", *parts.root, {0, 1}, {110, -90}, {150, 70});
    addImage(badge, art::buttonLookId(art::ButtonRole::Reward), {1, 1, 1, 1}, false);
    addText(uiStretch("Label", badge), "AD", 44);
    if (parts.endCard) {
        engine::GameObject& panel = uiNode("Panel", *parts.endCard, kCentre, {0, 0}, {900, 560});
        addImage(panel, art::panelLookId(), {1, 1, 1, 1}, false);
        // First among the end card's children, so that the panel lies behind the message already
        // there.
        panel.setSiblingIndex(0);
        icon(panel, "Coin", {0, 150}, 170, art::coinIconLookId());
        if (engine::GameObject* message = parts.endCard->findChild("Message")) {
            message->getComponent<engine::RectTransform>()->anchoredPosition = {0, -110};
            if (auto* text = message->getComponent<engine::Text>()) {
                text->color = FrontEndPalette::kGoldText;
                // The reward is read once, here, so the video must already be in its Showing
                // state; otherwise the SDK's wording stays. For main_box_rv_time the second line
                // is "-1 HOUR".
                if (const std::string reward = rewardOfShownVideo(); !reward.empty()) text->text = "REWARD EARNED!\n" + reward;
            }
        }
    }
    // Comes last, so that the question is a later child of the root than the badge and covers it.
    askBeforeClosingEarly(parts);
}

}  // namespace

void buildAdvertController() {
    // Registered before the controller wakes, so that the look is in place for the videos it
    // shows.
    engine::RewardedVideoSdk::get().setOverlayDecorator(decorate);
    engine::GameObject& object = engine::createObject("FANController");
    object.setActive(false);  // the template is in place before its creation hook runs
    auto& controller = object.addComponent<FANController>();
    controller.goForAdHandlerPrefab = [](engine::GameObject* parent) -> engine::GameObject& {
        return engine::createObject("AdHandler", parent);
    };
    object.setActive(true);
}

// Turns a finished button into a video offer. Its Image and its children's words are collected
// once, here, so a word added afterwards is not greyed while the video loads.
RewardedVideoButton& attachRewardedVideo(engine::GameObject& button, FANProduction::AdRewarded slot, bool coinApply,
                                         bool disappearAfterShowAd, std::function<void()> onRewarded,
                                         engine::Vec2 signOffset) {
    // Hangs from the middle of the button's top edge, 70 units up; signOffset shifts it from there
    // where the layout needs it.
    engine::GameObject& sign = uiNode("NoAdSign", button, {0.5f, 1}, engine::Vec2{0, 70} + signOffset, {580, 90});
    engine::Image& signImage = addImage(sign, art::panelLookId(), {1, 1, 1, 0}, false);
    signImage.setEnabled(false);  // the button fades it; NoAdSignLook draws what is seen
    engine::Image& signLook = addImage(uiStretch("Look", sign), art::panelLookId(), {1, 1, 1, 0}, false);
    engine::Text& signText = addText(uiStretch("Label", sign), "NO VIDEO RIGHT NOW", 40);
    signText.color.a = 0;
    auto& follow = sign.addComponent<NoAdSignLook>();
    follow.source = &signImage;
    follow.look = &signLook;
    follow.label = &signText;
    sign.setActive(false);
    auto& offer = button.addComponent<RewardedVideoButton>();
    offer.FANAdRewarded = slot;
    offer.CoinApply = coinApply;
    offer.DisapperAfterShowAd = disappearAfterShowAd;
    offer.NoAdSprite = &signImage;
    offer.AlphaCurve = engine::AnimationCurve::easeInOut(0, 0, 1, 1);
    offer.OnAdRewarded = std::move(onRewarded);
    auto& loading = button.addComponent<VideoOfferLoading>();
    loading.offer = &offer;
    // Null on a button without an Image of its own; VideoOfferLoading then greys only the words.
    loading.face = button.getComponent<engine::Image>();
    // Looks one level deep: Text on the button's direct children is dimmed, deeper text is not.
    // The sign's label is left to NoAdSignLook, which sets its alpha.
    for (engine::GameObject* child : button.children())
        if (child != &sign)
            if (auto* word = child->getComponent<engine::Text>()) loading.words.emplace_back(word);
    // The offset from the corner is a quarter of this, 14 units in and 14 down.
    const float side = 56;
    // It sits on the button's top right corner, clear of the word.
    engine::GameObject& spinner = uiNode("LoadingSpinner", button, {1, 1}, {-side * 0.25f, -side * 0.25f}, {side, side});
    addImage(spinner, art::frontIconLookId(art::FrontIcon::Spinner), {1, 1, 1, 1}, false);
    loading.spinner = &spinner;
    // Hidden until the first lateUpdate of VideoOfferLoading finds the slot still loading.
    spinner.setActive(false);
    return offer;
}

}  // namespace content
