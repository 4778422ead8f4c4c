// The splash and the home scene.
#include "audio/music.h"
#include "content/advert_content.h"
#include "content/art/art.h"
#include "content/art/frontend_art.h"
#include "content/front_end.h"
#include "content/knife_shop_ui.h"
#include "content/game_scene_parts.h"
#include "foundation/game_config.h"
#include "foundation/front_end_palette.h"
#include "foundation/toast.h"
#include "frontend/base_controller.h"
#include "frontend/logo.h"
#include "frontend/main_menu.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_canvas.h"
#include "services/fire_base_controller.h"
#include "services/game_master.h"

namespace content {

using game_scene::addImage;
using game_scene::addText;
using game_scene::uiButton;
using game_scene::uiNode;
using game_scene::uiStretch;

namespace {

// Anchor for elements placed from the middle of their parent; their positions are then offsets
// from there, with y growing upwards.
constexpr engine::Vec2 kCentre{0.5f, 0.5f};

// Creates a scene's controller and gives it the means to make a GameMaster, without making one
// here. Controller can be any component with a gameMaster field that accepts an object template.
template <class Controller>
void buildSceneController(const char* name) {
    engine::GameObject& object = engine::createObject(name);
    // Inactive while the component is added, so that the controller's creation hook finds
    // gameMaster already set. Adding it to an active object would run the hook too early.
    object.setActive(false);
    object.addComponent<Controller>().gameMaster = [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& master = engine::createObject("GameMaster", parent);
        master.addComponent<GameMaster>();
        return master;
    };
    object.setActive(true);
}

// Each call makes another root object, so a scene builder calls this once and passes the reference
// on.
engine::GameObject& canvas() {
    engine::GameObject& object = engine::createObject("Canvas");
    object.addComponent<engine::Canvas>();
    return object;
}

// ---- splash ----

void buildSplash(engine::Scene&) {
    // Comes first, as the elements built further down name their pictures by look id.
    art::registerArtSprites();
    game_scene::buildCamera();
    engine::createObject("GameConfig").addComponent<GameConfig>();
    buildSceneAudio();
    engine::createObject("FireBaseController").addComponent<FireBaseController>();
    buildSceneController<LogoController>("LogoController");
    buildGeneralFunction();
    // Has to follow buildGeneralFunction, because it does nothing while there is no front-end
    // object. That object outlives the scene, so each scene sets the inset anew instead of
    // inheriting the last one's.
    placeCoinCounter(kCoinCounterTopInset);

    engine::GameObject& ui = canvas();
    engine::GameObject& backdrop = uiStretch("Backdrop", ui);
    addImage(backdrop, 0, FrontEndPalette::kHomeBackdrop, false);
    engine::GameObject& logoObject = uiNode("Logo", ui, kCentre, {0, 120}, {900, 600});
    // Kept inactive until the end, so that Logo does not start before its animation and sound are
    // set.
    logoObject.setActive(false);
    auto& jingle = logoObject.addComponent<engine::AudioSource>();  // enabled before the logo starts
    jingle.clip = logoJingleClip();
    auto& logo = logoObject.addComponent<Logo>();
    engine::GameObject& aniObject = uiNode("LogoAni", logoObject, kCentre, {0, 0}, {900, 600});
    const art::EffectArt ani = art::attachLogoArt(aniObject);
    // The cast gives null when the attached skeleton is not a SkeletonGraphic, which leaves
    // LogoAni empty.
    logo.LogoAni = dynamic_cast<engine::SkeletonGraphic*>(ani.skeleton);
    logo.LogoSound = &jingle;
    logoObject.setActive(true);
}

// ---- home ----

engine::Button& iconButton(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor, engine::Vec2 position,
                           engine::Vec2 size, art::FrontIcon icon, const std::string& caption, art::ButtonRole role,
                           std::function<void()> onClick) {
    // The button's own text stays empty; picture and words are added as the children "Icon" and
    // "Caption". buildGift looks up "Icon" by name, so the two must stay in step.
    engine::Button& button = uiButton(name, parent, anchor, position, size, "", role, std::move(onClick));
    const bool captioned = !caption.empty();
    // The icon is measured by the shorter side. A captioned 250 x 250 button gets a 125 unit icon
    // raised by 30, with the words 75 below the middle; a 250 x 130 one without caption gets an
    // icon of 80.6 raised by 4.
    const float iconSize = std::min(size.x, size.y) * (captioned ? 0.5f : 0.62f);
    engine::GameObject& image = uiNode("Icon", button.gameObject(), kCentre, {0, captioned ? size.y * 0.12f : 4}, {iconSize, iconSize});
    addImage(image, art::frontIconLookId(icon), {1, 1, 1, 1}, false);
    if (captioned) {
        engine::GameObject& text = uiNode("Caption", button.gameObject(), kCentre, {0, -size.y * 0.3f}, {size.x * 0.9f, size.y * 0.26f});
        addText(text, caption, size.y * 0.17f);
    }
    return button;
}

// Turns a MainMenu method into a click handler. It holds a Ref instead of the plain reference, so
// a click that comes after the menu has gone does nothing.
std::function<void()> onMenu(MainMenu& menu, void (MainMenu::*operation)()) {
    return [self = engine::Ref<MainMenu>(&menu), operation] {
        if (MainMenu* m = self.get()) (m->*operation)();
    };
}

// Both figures fill the same rectangle. Each graphic is handed to the menu together with the list
// of skin names that belongs to it, so a change of art has to change both.
void buildCharacter(MainMenu& menu, engine::GameObject& ui) {
    engine::GameObject& ninja = uiNode("Ninja", ui, kCentre, {0, -110}, art::kNinjaRectSize);
    engine::GameObject& sword = uiStretch("NinjaSwordGraphic", ninja);
    menu.NinjaSwordGraphic = &art::attachNinjaSwordArt(sword);
    menu.SwordSkinNames = art::longswordSkinNames();
    engine::GameObject& dagger = uiStretch("NinjaDaggerGraphic", ninja);
    menu.NinjaDaggerGraphic = &art::attachNinjaDaggerArt(dagger);
    menu.DaggerSkinNames = art::knifeSkinNames();
}

// Builds the gift button with its timer, and below it the button for the rewarded video. The menu
// receives references to all of them, since their state depends on the gift.
void buildGift(MainMenu& menu, engine::GameObject& ui) {
    engine::Button& gift = iconButton("giftButton", ui, kCentre, {370, 250}, {250, 250}, art::FrontIcon::Gift, "", art::ButtonRole::Reward,
                                      onMenu(menu, &MainMenu::OnGiftClick));
    gift.disabledColor = {0.7f, 0.7f, 0.75f, 1};
    menu.giftButton = &gift;
    engine::GameObject& timer = uiNode("giftLable", gift.gameObject(), kCentre, {0, -96}, {250, 60});
    // The group sits on the timer's own object and so covers the card and the text on it, which
    // lets them be faded as one.
    menu.giftLableCanvasGroup = &timer.addComponent<engine::CanvasGroup>();
    addImage(timer, art::cardLookId(), {1, 1, 1, 1}, false);
    menu.giftLable = &addText(timer, "08:00:00", 40, true, FrontEndPalette::kGoldText);
    // The video that brings the gift an hour closer; its advert comes with the advert service.
    engine::Button& video = iconButton("DecTimeButton", ui, kCentre, {370, 40}, {250, 130}, art::FrontIcon::Video, "", art::ButtonRole::Secondary, {});
    video.disabledColor = {0.7f, 0.7f, 0.75f, 0.6f};
    engine::GameObject& hour = uiNode("Label", video.gameObject(), kCentre, {38, 0}, {120, 70});
    addText(hour, "-1H", 44);
    // Without a caption iconButton centres the icon, so it is moved left here to make room for the
    // words. At 80.6 units wide it now spans about -92 to -12, while "-1H" is centred at 38.
    video.gameObject().findChild("Icon")->getComponent<engine::RectTransform>()->anchoredPosition = {-52, 4};
    menu.DecTimeButton = &video.gameObject();
    menu.DecTimeButtonComp = &video;
    // Its reward (an hour off the gift) is set by the menu when it starts; the no-video sign
    // shows under it, clear of the gift timer.
    attachRewardedVideo(video.gameObject(), FANProduction::AdRewarded::main_box_rv_time, false, false, nullptr, {-150, -270});
}

/// The daily run's button under PLAY: a trophy, the date and, once played today, today's best.
void buildDailyButton(MainMenu& menu, engine::GameObject& ui) {
    // The button's width is the base for the text room below: its middle lies 300 units from
    // either edge.
    constexpr engine::Vec2 size{600, 150};
    engine::Button& daily = uiButton("DailyButton", ui, {0.5f, 0}, {0, 112}, size, "", art::ButtonRole::Secondary,
                                     onMenu(menu, &MainMenu::OnDailyClick));
    menu.DailyButton = &daily;
    // Anchored to the left edge, so the 96 unit trophy covers 32 to 128 units from it.
    engine::GameObject& icon = uiNode("Icon", daily.gameObject(), {0, 0.5f}, {80, 4}, {96, 96});
    addImage(icon, art::frontIconLookId(art::FrontIcon::Trophy), {1, 1, 1, 1}, false);
    // The words take the room right of the trophy, a margin short of the button's edge.
    constexpr float kTextRoom = 400, kTextX = 62;
    // Centred 62 right of the middle, the 400 unit box runs from 162 to 562 of the button's 600.
    // That leaves 34 units to the trophy and 38 to the right edge; a change to one of these
    // numbers has to keep both gaps.
    engine::GameObject& date = uiNode("DateLabel", daily.gameObject(), kCentre, {kTextX, 24}, {kTextRoom, 60});
    menu.DailyDateText = &addText(date, "DAILY 2000-01-01", 44);
    game_scene::fitText(*menu.DailyDateText, kTextRoom);
    engine::GameObject& best = uiNode("BestLabel", daily.gameObject(), kCentre, {kTextX, -32}, {kTextRoom, 46});
    menu.DailyBestText = &addText(best, "NOT PLAYED YET", 38, true, FrontEndPalette::kGoldText);
    game_scene::fitText(*menu.DailyBestText, kTextRoom);
}

// A cover over the whole canvas, built ahead of time and left hidden, so that the menu only has to
// show it and move the bar when a load begins.
void buildLoadingScreen(MainMenu& menu, engine::GameObject& ui) {
    engine::GameObject& screen = uiStretch("LoadingScreen", ui);
    addImage(screen, 0, {0.07f, 0.05f, 0.14f, 1}, true);
    engine::GameObject& logo = uiNode("Logo", screen, kCentre, {0, 260}, {840, 560});
    addImage(logo, art::logoLookId(), {1, 1, 1, 1}, false);
    engine::GameObject& caption = uiNode("Caption", screen, kCentre, {0, -220}, {700, 90});
    addText(caption, "LOADING...", 64, true, FrontEndPalette::kSoftText);
    engine::GameObject& back = uiNode("LoadingBarBack", screen, kCentre, {0, -360}, {760, 84});
    addImage(back, art::loadingBarBackLookId(), {1, 1, 1, 1}, false);
    engine::GameObject& fill = uiStretch("LoadingBar", back);
    engine::Image& bar = addImage(fill, art::loadingBarFillLookId(), {1, 1, 1, 1}, false);
    // The bar grows by showing a share of its picture, not by being resized: at a fillAmount of
    // 0.5 half of its width is drawn. It starts at 0, so the screen opens with an empty bar.
    bar.fill = engine::ImageFill::Horizontal;
    bar.fillAmount = 0;
    menu.LoadingScreen = &screen;
    menu.LoadingBar = &bar;
    screen.setActive(false);
}

// The order of the calls is the order of the canvas's children, and later ones lie over earlier
// ones. The background therefore comes first, and the shop, settings, loading screen and toast
// come after the buttons they have to cover.
void buildHomeCanvas(MainMenu& menu) {
    engine::GameObject& ui = canvas();
    engine::GameObject& background = uiStretch("Background", ui);
    menu.BackgroundGraphic = &art::attachHomeBackgroundArt(background);
    menu.BackgroundSkinNames = art::homeBackgroundSkinNames();

    engine::GameObject& title = uiNode("Title", ui, {0.5f, 1}, {0, -350}, {720, 480});
    addImage(title, art::logoLookId(), {1, 1, 1, 1}, false);

    engine::GameObject& best = uiNode("BestStage", ui, {0.5f, 1}, {0, -690}, {420, 130});
    addImage(best, art::cardLookId(), {1, 1, 1, 0.9f}, false);
    engine::GameObject& bestCaption = uiNode("Caption", best, kCentre, {0, 30}, {400, 50});
    addText(bestCaption, "BEST STAGE", 38, true, FrontEndPalette::kSoftText);
    engine::GameObject& bestValue = uiNode("HighStageText", best, kCentre, {0, -22}, {400, 70});
    menu.HighStageText = &addText(bestValue, "0", 60, true, FrontEndPalette::kGoldText);

    buildCharacter(menu, ui);
    buildGift(menu, ui);
    // Mirrors the gift button: the same size and height, 370 units to the other side of the
    // middle.
    iconButton("ShopButton", ui, kCentre, {-370, 250}, {250, 250}, art::FrontIcon::Shop, "SHOP", art::ButtonRole::Secondary,
               onMenu(menu, &MainMenu::OpenShopUI));
    iconButton("SettingButton", ui, {0, 1}, {100, -100}, {130, 130}, art::FrontIcon::Gear, "", art::ButtonRole::Neutral,
               onMenu(menu, &MainMenu::OpenSettingUI));
    iconButton("RateButton", ui, {0, 1}, {250, -100}, {130, 130}, art::FrontIcon::Star, "", art::ButtonRole::Neutral,
               onMenu(menu, &MainMenu::RateGame));
    // Centred 300 above the bottom edge and 200 high, PLAY reaches down to 200. The daily button,
    // centred at 112 and 150 high, reaches up to 187, so only 13 units part the two.
    uiButton("PlayButton", ui, {0.5f, 0}, {0, 300}, {640, 200}, "PLAY", art::ButtonRole::Primary, onMenu(menu, &MainMenu::OnPlayClick));
    buildDailyButton(menu, ui);
    buildKnifeShop(ui);
    buildSettingsPanel(ui);
    buildLoadingScreen(menu, ui);
    game_scene::buildToast(ui);
}

void buildHome(engine::Scene&) {
    art::registerArtSprites();
    game_scene::buildCamera();
    engine::createObject("GameConfig").addComponent<GameConfig>();
    buildSceneAudio();
    buildAdvertController();
    buildSceneController<HomeController>("HomeController");
    // Does nothing when an earlier scene has already made the front-end object, so a run can start
    // here as well as at the splash.
    buildGeneralFunction();
    placeCoinCounter(kCoinCounterTopInset);
    // Made inactive so that its creation hook runs once every reference is set.
    engine::GameObject& menuObject = engine::createObject("MainMenu");
    menuObject.setActive(false);
    auto& menu = menuObject.addComponent<MainMenu>();
    // Fills in the menu's references. The canvas is a root of its own and not a child of the menu
    // object, so it is active while it is being built and only the menu component waits.
    buildHomeCanvas(menu);
    menuObject.setActive(true);
}

}  // namespace

// Ties each scene name to its builder. A scene that is to be opened by name has to be registered
// here first.
void registerFrontEndScenes() {
    engine::Engine::registerScene(kSplashSceneName, buildSplash);
    engine::Engine::registerScene(kHomeSceneName, buildHome);
}

}  // namespace content
