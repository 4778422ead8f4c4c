// What every scene shares with the front end: the sound manager and music, the persistent
// front-end object with its overlays, and the settings panel.
#include "audio/music.h"
#include "audio/sound_manager.h"
#include "content/art/frontend_art.h"
#include "content/front_end.h"
#include "content/game_scene_parts.h"
#include "content/scene_registry.h"
#include "content/sound_bank.h"
#include "foundation/front_end_palette.h"
#include "frontend/general_function.h"
#include "frontend/setting_ui.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_canvas.h"

namespace content {

using game_scene::addImage;
using game_scene::addText;
using game_scene::uiButton;
using game_scene::uiNode;
using game_scene::uiStretch;

namespace {

constexpr engine::Vec2 kCentre{0.5f, 0.5f};
/// The front end's canvas draws over every scene's own.
constexpr int kFrontCanvasOrder = 100;

// A layer as large as its parent that darkens what lies behind it. A window put inside it, as for
// the agreement and the quit popup, is shown and hidden along with the dimming.
engine::GameObject& dimmedLayer(const std::string& name, engine::GameObject& parent) {
    engine::GameObject& layer = uiStretch(name, parent);
    addImage(layer, 0, FrontEndPalette::kDim, true);
    return layer;
}

// Returns the box itself as the parent for a window's contents, which are then placed from its
// middle: in a box 1180 high, y runs from 590 at the top to -590.
engine::GameObject& panel(const std::string& name, engine::GameObject& parent, engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject& object = uiNode(name, parent, kCentre, position, size);
    addImage(object, art::panelLookId(), {1, 1, 1, 1}, true);
    return object;
}

// Returns the Text and not its object, so that the caller can go on to set wrapping and alignment.
engine::Text& label(const std::string& name, engine::GameObject& parent, engine::Vec2 position, engine::Vec2 size,
                    const std::string& text, float fontSize, engine::Rgba color = {1, 1, 1, 1}, bool bold = true) {
    engine::GameObject& object = uiNode(name, parent, kCentre, position, size);
    return addText(object, text, fontSize, bold, color);
}

/// A switch: the off track, and the on track shown while it is on.
engine::Toggle& switchToggle(const std::string& name, engine::GameObject& parent, engine::Vec2 position) {
    // The off track is the toggle's own object and stays visible; the on track is a child lying
    // over it. As the toggle's graphic, that child is all that has to be shown or hidden when the
    // state changes.
    engine::GameObject& object = uiNode(name, parent, kCentre, position, {170, 90});
    addImage(object, art::switchLookId(false), {1, 1, 1, 1}, true);
    auto& toggle = object.addComponent<engine::Toggle>();
    engine::GameObject& on = uiStretch("On", object);
    addImage(on, art::switchLookId(true), {1, 1, 1, 1}, false);
    toggle.graphic = &on;
    return toggle;
}

/// A check box with its tick shown while it is on.
engine::Toggle& checkBox(const std::string& name, engine::GameObject& parent, engine::Vec2 position) {
    // Built like the switch: the empty box is the toggle's own object, and the tick is the child
    // that comes and goes.
    engine::GameObject& object = uiNode(name, parent, kCentre, position, {96, 96});
    addImage(object, art::checkBoxLookId(), {1, 1, 1, 1}, true);
    auto& toggle = object.addComponent<engine::Toggle>();
    engine::GameObject& tick = uiStretch("Checkmark", object);
    addImage(tick, art::checkMarkLookId(), {1, 1, 1, 1}, false);
    toggle.graphic = &tick;
    return toggle;
}

// Makes a click handler from a method of a component. The Ref is checked at the time of the click,
// so a handler that outlives its target does nothing.
template <class T>
std::function<void()> callOn(T& target, void (T::*operation)()) {
    return [self = engine::Ref<T>(&target), operation] {
        if (T* t = self.get()) (t->*operation)();
    };
}

// The counter is pinned by its top right corner, 30 units in and 34 down. placeCoinCounter later
// finds "CoinCounter" and "HitGetCoinText" by name and writes their positions again, so names and
// side offsets must match there.
void buildCoinCounter(GeneralFunction& front, engine::GameObject& canvas) {
    engine::GameObject& counter = uiNode("CoinCounter", canvas, {1, 1}, {-30, -34}, {280, 88}, {1, 1});
    addImage(counter, art::panelLookId(), {1, 1, 1, 0.92f}, false);
    engine::GameObject& icon = uiNode("CoinIcon", counter, {0, 0.5f}, {50, 0}, {72, 72});
    addImage(icon, art::coinIconLookId(), {1, 1, 1, 1}, false);
    front.TargetTm = &icon;
    // The box starts 100 units from the left and ends at 270 of the counter's 280. The text is
    // aligned right, so a longer amount grows towards the icon, which ends at 86.
    engine::GameObject& amount = uiNode("appleLbl", counter, {0, 0.5f}, {100, 0}, {170, 80}, {0, 0.5f});
    engine::Text& text = addText(amount, "0", 50, true, FrontEndPalette::kGoldText);
    text.alignment = engine::TextAlign::Right;
    front.appleLbl = &text;
    // A price that a shop draw has committed but not yet taken (the shop shows and counts it).
    engine::GameObject& pending = uiNode("PendingPrice", counter, {1, 0}, {-10, -8}, {240, 64}, {1, 1});
    // Hangs with its top edge 8 units below the counter. Being a child of the counter, it moves
    // along when a scene places the counter elsewhere.
    engine::Text& price = addText(pending, "-0", 48, true, {1, 0.38f, 0.42f, 1});
    price.alignment = engine::TextAlign::Right;
    pending.setActive(false);
    // A child of the canvas and not of the counter, so it has to be moved separately. Its -130 is
    // the counter's -34 less 96, the same distance placeCoinCounter keeps.
    engine::GameObject& plus = uiNode("HitGetCoinText", canvas, {1, 1}, {-50, -130}, {260, 80}, {1, 1});
    engine::Text& gained = addText(plus, "+0", 56, true, FrontEndPalette::kGoldText);
    gained.alignment = engine::TextAlign::Right;
    front.HitGetCoinText = &gained;
    plus.setActive(false);
    // Coins picked up in play fly from the target towards the counter.
    front.CoinOrginalTm = &uiNode("CoinOrginalTm", canvas, kCentre, {0, 300}, {10, 10});
    // Makes one coin per call. Unlike a template for a world object, it dereferences the parent,
    // so it must be given one.
    front.CoinAniInGamePrefab = [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& coin = uiNode("FlyingCoin", *parent, kCentre, {0, 0}, {70, 70});
        art::attachFlyingCoinArt(coin);
        return coin;
    };
    front.CoinAniInGameEndPrefab = [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& burst = uiNode("CoinArrival", *parent, kCentre, {0, 0}, {100, 100});
        art::attachCoinArrivalArt(burst);
        return burst;
    };
}

// The dark screen and the coin burst are hidden one by one under a holder that stays active, so
// each can be shown without the other.
void buildRewardOverlay(GeneralFunction& front, engine::GameObject& canvas) {
    engine::GameObject& gift = uiStretch("GiftOverlay", canvas);
    engine::GameObject& blackScreen = dimmedLayer("giftBlackScreen", gift);
    front.giftBlackScreen = &blackScreen;
    // Placed inside the dark screen, so the amount appears and goes with it.
    front.FreeGiftCoinCount = &label("FreeGiftCoinCount", blackScreen, {0, -260}, {840, 180}, "+0", 130, FrontEndPalette::kGoldText);
    blackScreen.setActive(false);
    engine::GameObject& burstObject = uiNode("giftCoinAnimation", gift, kCentre, {0, 80}, {700, 700});
    const art::EffectArt burst = art::attachCoinBurstArt(burstObject);
    // Null when the attached skeleton is not a SkeletonGraphic. The animation's name comes from
    // the same art call, so that it fits the skeleton it is played on.
    front.giftCoinAnimation = dynamic_cast<engine::SkeletonGraphic*>(burst.skeleton);
    front.giftCoinAniName = burst.animationName;
    burstObject.setActive(false);
}

// The Agreement component sits on the dimmed layer itself, so hiding that one object hides the
// whole window. Its references are filled while the front-end root is still inactive, before its
// creation hook can run.
void buildAgreementWindow(GeneralFunction& front, engine::GameObject& canvas) {
    engine::GameObject& window = dimmedLayer("AgreementWindow", canvas);
    auto& agreement = window.addComponent<Agreement>();
    engine::GameObject& box = panel("Panel", window, {0, 0}, {900, 1180});
    label("Title", box, {0, 470}, {800, 120}, "WELCOME!", 88, FrontEndPalette::kGoldText);
    engine::Text& intro = label("Intro", box, {0, 300}, {780, 200},
                                "Before you play, please read and accept our terms of use and how we handle your data.", 40,
                                FrontEndPalette::kSoftText, false);
    intro.wrap = true;
    // The order of the rows counts: the first becomes TermToggle and the second
    // PersonalInfoToggle, by index, after the loop.
    struct Row {
        const char* name;
        const char* text;
        float y;
    };
    const Row rows[] = {{"TermToggle", "I accept the Terms of Use", 90},
                        {"PersonalInfoToggle", "I accept the collection of personal information", -110}};
    engine::Toggle* toggles[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The cards are 170 high and centred at 90 and -110, which leaves 30 units between them.
        engine::GameObject& card = uiNode(std::string(rows[i].name) + "Row", box, kCentre, {0, rows[i].y}, {800, 170});
        addImage(card, art::cardLookId(), {1, 1, 1, 1}, false);
        // The box covers -368 to -272 on the card and the text begins at -230, so the two do not
        // touch.
        toggles[i] = &checkBox(rows[i].name, card, {-320, 0});
        engine::Text& text = label("Label", card, {60, 0}, {580, 150}, rows[i].text, 40, {1, 1, 1, 1}, false);
        text.wrap = true;
        text.alignment = engine::TextAlign::Left;
    }
    agreement.TermToggle = toggles[0];
    agreement.PersonalInfoToggle = toggles[1];
    engine::Button& confirm = uiButton("ConfirmButton", box, kCentre, {0, -400}, {560, 160}, "CONFIRM",
                                       art::ButtonRole::Primary, callOn(agreement, &Agreement::OnClickConfirm));
    confirm.disabledColor = {0.55f, 0.55f, 0.6f, 1};
    agreement.ConfirmButton = &confirm;
    // Found by the name uiButton gives its text child. The result is used unchecked, so that name
    // must not change on one side alone.
    agreement.ButtonLabel = confirm.gameObject().findChild("Label")->getComponent<engine::Text>();
    // Both boxes report to the same method and the new value is dropped, so OnToggleChanged has to
    // read the state of both toggles itself.
    for (engine::Toggle* toggle : toggles)
        toggle->onValueChanged.addListener([self = engine::Ref<Agreement>(&agreement)](bool) {
            if (Agreement* a = self.get()) a->OnToggleChanged();
        });
    front.AgreementWindow = &agreement;
    window.setActive(false);
}

void buildQuitPopup(GeneralFunction& front, engine::GameObject& canvas) {
    engine::GameObject& popupObject = dimmedLayer("QuitGamePopup", canvas);
    auto& popup = popupObject.addComponent<QuitPopup>();
    engine::GameObject& box = panel("Panel", popupObject, {0, 0}, {900, 1060});
    label("Title", box, {0, 400}, {800, 120}, "QUIT GAME?", 84, FrontEndPalette::kGoldText);
    // The inner box measures 300 x 250 density-independent units however dense the screen.
    engine::GameObject& banner = uiNode("BannerBackImg", box, kCentre, {0, 40}, {300, 250});
    addImage(banner, art::cardLookId(), {1, 1, 1, 1}, false);
    engine::GameObject& logo = uiStretch("Logo", banner);
    addImage(logo, art::logoLookId(), {1, 1, 1, 1}, false);
    // The popup gets the banner's rectangle and that of the layer spanning the whole canvas, so it
    // can relate the banner's size to the full screen.
    popup.BannerBackImg = banner.getComponent<engine::RectTransform>();
    popup.RefEntireSize = popupObject.getComponent<engine::RectTransform>();
    // The two buttons are 360 wide and centred 200 to either side of the middle, which leaves 40
    // units between them.
    uiButton("ContinueButton", box, kCentre, {-200, -370}, {360, 150}, "CONTINUE", art::ButtonRole::Primary,
             callOn(popup, &QuitPopup::OnClickContinueButton));
    uiButton("QuitButton", box, kCentre, {200, -370}, {360, 150}, "QUIT", art::ButtonRole::Danger,
             callOn(popup, &QuitPopup::OnClickQuitButton));
    // Looks the buttons up by name, so it has to run after both exist. Without it the long
    // "CONTINUE" and the short "QUIT" could end up in different sizes.
    game_scene::unifyLabelSizes(box, {"ContinueButton", "QuitButton"});
    front.QuitGamePopup = &popup;
    popupObject.setActive(false);
}

}  // namespace

// Uses two objects because they live for different times: the sound manager is kept across loads,
// while the music player belongs to the scene. Each has a looping source of its own, so a looped
// sound does not take the music's place.
void buildSceneAudio() {
    engine::GameObject& sounds = engine::createObject("SoundManager");
    auto& loop = sounds.addComponent<engine::AudioSource>();
    loop.loop = true;
    auto& manager = sounds.addComponent<SoundManager>();  // a later one removes itself
    manager.LoopSource = &loop;
    assignSoundBank(manager);

    engine::GameObject& musicObject = engine::createObject("Music");
    auto& source = musicObject.addComponent<engine::AudioSource>();
    source.loop = true;
    auto& music = musicObject.addComponent<Music>();
    music.audioSource = &source;
    assignMusicClips(music);
}

void buildGeneralFunction() {
    // The object survives scene changes, so later scenes leave it as it is, with its counter and
    // overlays.
    if (GeneralFunction::instance) return;
    // Made inactive so that its creation hook runs once every reference is set.
    engine::GameObject& root = engine::createObject("GeneralFunction");
    root.setActive(false);
    root.addComponent<engine::Canvas>().sortingOrder = kFrontCanvasOrder;
    auto& front = root.addComponent<GeneralFunction>();
    buildCoinCounter(front, root);
    buildRewardOverlay(front, root);
    buildAgreementWindow(front, root);
    // Made after the gift and agreement overlays but before the quit popup, so it covers the first
    // two while the popup stays on top and can still be used.
    engine::GameObject& block = uiStretch("InputBlock", root);
    addImage(block, 0, {0, 0, 0, 0.2f}, true);
    front.InputBlock = &block;
    block.setActive(false);
    buildQuitPopup(front, root);
    // The note is read before it is cleared; the other way round the toast would never be asked
    // for. Clearing it keeps the same reset from being reported again.
    front.ShowDataResetToast = playerDataWasReset();
    clearPlayerDataResetNote();
    // Runs the creation hooks held back since the root was switched off, so whatever they need
    // must be set above this line.
    root.setActive(true);
}

// Returns quietly when there is no front-end object, so buildGeneralFunction has to come first. An
// inset of 102 puts the counter at -102 and the gained amount at -198, always 96 lower; the
// pending price follows as the counter's child.
void placeCoinCounter(float topInset) {
    GeneralFunction* front = GeneralFunction::instance.get();
    if (!front) return;
    engine::GameObject& root = front->gameObject();
    if (engine::GameObject* counter = root.findChild("CoinCounter"))
        counter->getComponent<engine::RectTransform>()->anchoredPosition = {-30, -topInset};
    if (engine::GameObject* gained = root.findChild("HitGetCoinText"))
        gained->getComponent<engine::RectTransform>()->anchoredPosition = {-50, -topInset - 96};
}

// The holder with the SettingUI component stays active, and only the backdrop and the box are
// hidden at the end, so the component is there to open them.
void buildSettingsPanel(engine::GameObject& canvas) {
    engine::GameObject& holder = uiStretch("SettingUI", canvas);
    auto& settings = holder.addComponent<SettingUI>();
    engine::GameObject& backdrop = dimmedLayer("bg", holder);
    engine::GameObject& box = panel("UIParent", holder, {0, 0}, {900, 1200});
    label("Title", box, {0, 490}, {700, 120}, "SETTINGS", 88, FrontEndPalette::kGoldText);
    // The member pointer says which SettingUI field a row's switch belongs to, so one loop can
    // fill all three and a new row needs no code of its own beyond the loop's count.
    struct Row {
        const char* name;
        const char* text;
        art::FrontIcon icon;
        engine::Ref<engine::Toggle> SettingUI::*field;
    };
    const Row rows[] = {{"BGMToggle", "MUSIC", art::FrontIcon::Music, &SettingUI::BGMToggle},
                        {"soundToggle", "SOUND", art::FrontIcon::Sound, &SettingUI::soundToggle},
                        {"vibrationToggle", "VIBRATION", art::FrontIcon::Vibration, &SettingUI::vibrationToggle}};
    for (int i = 0; i < 3; ++i) {
        // Gives 300, 110 and -80. With cards 160 high this leaves 30 units between rows, and the
        // last card ends at -160, above the terms button's top edge at -203.
        const float y = 300 - 190 * float(i);
        engine::GameObject& card = uiNode(std::string(rows[i].text) + "Row", box, kCentre, {0, y}, {780, 160});
        addImage(card, art::cardLookId(), {1, 1, 1, 1}, false);
        engine::GameObject& icon = uiNode("Icon", card, kCentre, {-300, 0}, {90, 90});
        addImage(icon, art::frontIconLookId(rows[i].icon), {1, 1, 1, 1}, false);
        engine::Text& text = label("Label", card, {-40, 0}, {380, 100}, rows[i].text, 54);
        text.alignment = engine::TextAlign::Left;
        // The switch is a child of the box and not of the card, so it is found directly under
        // UIParent; it therefore takes the card's y again to line up with it.
        settings.*rows[i].field = &switchToggle(rows[i].name, box, {270, y});
    }
    settings.UIParent = &box;
    settings.bg = &backdrop;
    // The two links one above the other, wide enough for their words at a readable size.
    uiButton("TermsButton", box, kCentre, {0, -255}, {600, 104}, "TERMS OF USE", art::ButtonRole::Neutral,
             callOn(settings, &SettingUI::OnClickViewTerms));
    uiButton("PrivacyButton", box, kCentre, {0, -373}, {600, 104}, "PRIVACY POLICY", art::ButtonRole::Neutral,
             callOn(settings, &SettingUI::OnClickPrivatePolicyButton));
    // Needs both buttons in place, as it finds them by name; the two links then share one text
    // size.
    game_scene::unifyLabelSizes(box, {"TermsButton", "PrivacyButton"});
    uiButton("CloseButton", box, kCentre, {0, -505}, {420, 128}, "CLOSE", art::ButtonRole::Primary,
             callOn(settings, &SettingUI::CloseUI));
    // Dimming and box are siblings here, so both have to be hidden; hiding one would leave the
    // other on screen.
    backdrop.setActive(false);
    box.setActive(false);
}

}  // namespace content
