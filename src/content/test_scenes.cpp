// Assembles the test scenes from the game scene's parts: its world (background, scenery, points,
// hand), the boss world (longsword, hit effect, second target), the shipped target templates,
// and a small HUD and result view of their own.
#include "content/test_scenes.h"

#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "content/advert_content.h"
#include "content/art/art.h"
#include "content/boss_content.h"
#include "content/front_end.h"
#include "content/game_scene.h"
#include "content/game_scene_parts.h"
#include "content/knife_templates.h"
#include "content/sound_bank.h"
#include "content/tables/make_setting.h"
#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "foundation/front_end_palette.h"
#include "gameplay/game_play_manager.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"
#include "targets/target_maker.h"
#include "targets/target_mask.h"
#include "testscenes/test_game_play_managers.h"

namespace content {
namespace {

using game_scene::addImage;
using game_scene::addText;
using game_scene::uiButton;
using game_scene::uiNode;
using game_scene::uiStretch;

// Anchors are fractions of the parent with y growing upwards, so a negative y offset from kTop
// moves an element down into the view.
constexpr engine::Vec2 kCentre{0.5f, 0.5f};
constexpr engine::Vec2 kTop{0.5f, 1.0f};
/// The coin counter sits below the controls, the title and the boss's bar.
constexpr float kTestCoinCounterTopInset = 350;

// The looping source is made first because the manager is handed a pointer to it; both live on the
// same object.
void buildSounds() {
    engine::GameObject& sounds = engine::createObject("SoundManager");
    auto& loop = sounds.addComponent<engine::AudioSource>();
    loop.loop = true;
    auto& manager = sounds.addComponent<SoundManager>();
    manager.LoopSource = &loop;
    assignSoundBank(manager);
}

// Flattens the groups into one list in table order. Group boundaries are dropped and a rotation
// listed in two groups appears twice: groups of 2 and 3 rotations give 5 entries.
std::vector<GameObjectTemplate> rotationsOf(const std::vector<RandomRotationPatternGroup>& groups) {
    std::vector<GameObjectTemplate> all;
    for (const RandomRotationPatternGroup& group : groups)
        all.insert(all.end(), group.Rotations.begin(), group.Rotations.end());
    return all;
}

/// The boss faces carry their own hit points here: the test manager never writes them.
std::vector<GameObjectTemplate> withHitPoints(const std::vector<GameObjectTemplate>& faces) {
    // Wraps each template in one that builds the face and then sets its hit points, so that every
    // clone gets them while the templates passed in stay as they were. The lambda captures face by
    // value because it is called after this loop has ended. MaxHp is written before ResetHp, so
    // the reset already sees the new maximum; a face without a TargetMask passes through
    // unchanged.
    std::vector<GameObjectTemplate> out;
    for (const GameObjectTemplate& face : faces)
        out.push_back([face](engine::GameObject* parent) -> engine::GameObject& {
            engine::GameObject& made = face(parent);
            if (TargetMask* mask = made.getComponent<TargetMask>()) {
                mask->MaxHp = kTestBossHitPoints;
                mask->ResetHp();
            }
            return made;
        });
    return out;
}

// Binds a button to a manager operation through a Ref that is looked up at each press: if the
// manager is gone by then, the press does nothing. The operation is named on the base class, so
// the same table of pointers serves both managers.
template <class Manager>
std::function<void()> call(Manager& manager, void (TestGamePlayManager::*operation)()) {
    return [self = engine::Ref<Manager>(&manager), operation] {
        if (Manager* m = self.get()) (m->*operation)();
    };
}

/// The scene's world, made by the game scene's builders into a controller that never wakes up,
/// then handed to the test manager.
void buildWorld(TestGamePlayManager& manager, BossGamePlayManager* boss) {
    engine::GameObject& dormant = engine::createObject("WorldBuilder");
    // Made inactive before the component is added, so that the controller can be filled without
    // starting up.
    dormant.setActive(false);
    GamePlayManager& parts = dormant.addComponent<GamePlayManager>();
    game_scene::buildWorld(parts);
    // The boss parts go into the same controller as the normal ones, so they too must be built
    // before the copying below.
    if (boss) buildBossWorld(parts);
    manager.circleSpawnPoint = parts.circleSpawnPoint;
    manager.circleReachPoint = parts.circleReachPoint;
    manager.HandSkeletonAnimation = parts.HandSkeletonAnimation;
    manager.KnifeSpawnPoint = parts.KnifeSpawnPoint;
    manager.knifeHeightByScreen = parts.knifeHeightByScreen;
    manager.SeasonAnimation = parts.SeasonAnimation;
    manager.SeasonAnimationName = parts.SeasonAnimationName;
    manager.BackgroundWeatherInfos = parts.BackgroundWeatherInfos;
    manager.BackGround = parts.BackGround;
    // In the boss scene manager and boss are the same object: the lines above fill the fields of
    // the shared base, these the boss's own. A null boss skips them.
    if (boss) {
        boss->LongSwordSkeletonAnimation = parts.LongSwordSkeletonAnimation;
        boss->LongSwordHitEffectAnimation = parts.LongSwordHitEffectAnimation;
        boss->LongSwordSkinNames = parts.LongSwordSkinNames;
        boss->AniNames = parts.AniNames;
        boss->LongSwordHitEventInfos = parts.LongSwordHitEventInfos;
        boss->SecondTarget = parts.SecondTarget;
        boss->MaxSecondBattleTime = parts.MaxSecondBattleTime;
    }
    // parts lives on this object, so the reference is dead from here on and every copy has to come
    // before.
    engine::destroyImmediate(&dormant);
}

// The box is 900 wide and 1.4 times the text size high: size 64 gives a height of 89.6. The text
// is returned so that a caller can keep it and rewrite it later.
engine::Text& label(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 at,
                    const std::string& text, float size, engine::Rgba color = {1, 1, 1, 1}) {
    engine::GameObject& object = uiNode(name, parent, anchor, at, {900, size * 1.4f});
    return addText(object, text, size, true, color);
}

// Lays the buttons out in one row centred on x = 0, 205 apart from centre to centre. Four buttons
// land at -307.5, -102.5, 102.5 and 307.5, three at -205, 0 and 205; at 190 wide they keep a gap
// of 15.
template <class Manager>
void buildControls(Manager& manager, engine::GameObject& parent, float y, bool withShare) {
    struct Control {
        const char* name;
        const char* text;
        void (TestGamePlayManager::*operation)();
    };
    std::vector<Control> row = {{"HomeButton", "HOME", &TestGamePlayManager::BackToHome},
                                {"ShopButton", "SHOP", &TestGamePlayManager::OpenShop},
                                {"SettingButton", "SETTINGS", &TestGamePlayManager::SettingClick}};
    if (withShare) row.push_back({"ShareButton", "SHARE", &TestGamePlayManager::ShareClick});
    const float count = float(row.size());
    for (size_t i = 0; i < row.size(); ++i)
        uiButton(row[i].name, parent, kCentre, {(float(i) - (count - 1) / 2) * 205, y}, {190, 110}, row[i].text,
                 art::ButtonRole::Secondary, call(manager, row[i].operation));
}

template <class Manager>
void buildHud(Manager& manager, engine::GameObject& canvas, const std::string& title) {
    engine::GameObject& hud = uiStretch("HUD", canvas);
    label(hud, "Title", kTop, {0, -180}, title, 64, FrontEndPalette::kGoldText);
    engine::GameObject& controls = uiNode("Controls", hud, kTop, {0, -80}, {1000, 120});
    buildControls(manager, controls, 0, true);
}

// Adds the boss's bar and combo text to the object named HUD that buildHud makes, so buildHud must
// have run on this canvas first. Both start hidden, with the manager already holding pointers to
// them.
void buildBossHud(BossGamePlayManager& boss, engine::GameObject& canvas) {
    engine::GameObject& hud = *canvas.findChild("HUD");
    engine::GameObject& bar = uiNode("BossHPBar", hud, kTop, {0, -290}, {640, 56});
    addImage(bar, art::hpBarBackLookId(), {1, 1, 1, 1}, false);
    // Smaller than the bar by 15 at each side and by 10 at top and bottom, so the back shows as a
    // frame.
    engine::GameObject& fill = uiNode("Fill", bar, kCentre, {0, 0}, {610, 36});
    engine::Image& image = addImage(fill, 0, {1, 0.3f, 0.36f, 1}, false);
    image.fill = engine::ImageFill::Horizontal;
    boss.BossHPBar = &bar;
    boss.BossHP = &image;
    bar.setActive(false);
    engine::GameObject& combo = uiNode("ComboText", hud, kCentre, {0, 420}, {800, 120});
    boss.ComboText = &addText(combo, "ComboCount=0", 72, true, FrontEndPalette::kGoldText);
    combo.setActive(false);
}

// The view starts hidden and the manager reaches it through gameOverView. Labels and buttons are
// children of the view, not of the panel, which keeps their paths directly under ResultView.
template <class Manager>
void buildResultView(Manager& manager, engine::GameObject& canvas) {
    engine::GameObject& view = uiStretch("ResultView", canvas);
    addImage(view, 0, FrontEndPalette::kDim, true);
    addImage(uiNode("Panel", view, kCentre, {0, 0}, {900, 1100}), art::panelLookId(), {1, 1, 1, 1}, false);
    label(view, "Title", kCentre, {0, 420}, "GAME OVER", 96, {1, 0.35f, 0.4f, 1});
    manager.gameOverSocreLbl = &label(view, "ScoreLabel", kCentre, {0, 220}, "0", 150, FrontEndPalette::kGoldText);
    manager.gameOverStageLbl = &label(view, "StageLabel", kCentre, {0, 60}, "Stage 1", 64);
    engine::GameObject& best = uiNode("NewBest", view, kCentre, {0, -60}, {600, 90});
    addText(best, "NEW BEST!", 60, true, FrontEndPalette::kGoldText);
    manager.newBestScore = &best;
    buildControls(manager, view, -300, false);
    manager.gameOverView = &view;
    view.setActive(false);
}

// Makes what both scenes have in common and returns the manager on an inactive object. The caller
// must fill in the remaining fields and then activate it.
template <class Manager>
Manager& buildTestScene(const std::string& title, TargetMakeSetting& setting) {
    engine::createObject("GameConfig").addComponent<GameConfig>();
    buildSounds();
    buildAdvertController();
    engine::createObject("TargetMaker").addComponent<TargetMaker>().MakeSetting = setting;

    engine::GameObject& object = engine::createObject(title);
    object.setActive(false);  // its creation hook runs once every field is set
    Manager& manager = object.addComponent<Manager>();
    manager.TargetBaseObj = setting.TargetBaseObj;
    manager.knifePrefab = knifeTemplate(0);
    // selectedKnifePrefab is static and outlasts a scene, so it is set anew from the selected
    // index, while knifePrefab takes template 0 whatever is selected.
    GameManager::selectedKnifePrefab = knifeTemplate(GameManager::SelectedKnifeIndex());

    engine::GameObject& canvas = engine::createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    // The back key and the quit popup work here as in every other scene.
    buildGeneralFunction();
    placeCoinCounter(kTestCoinCounterTopInset);
    return manager;
}

// Reads the tables into setting. The sprites and the camera come first, so that they are there for
// the error text as well. On false the message is already on the canvas, and the caller must build
// nothing more.
bool loadSetting(TargetMakeSetting& setting) {
    art::registerArtSprites();
    game_scene::buildCamera();
    std::string error;
    setting = makeTargetMakeSetting(error);
    if (error.empty()) return true;
    engine::GameObject& canvas = engine::createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    addText(uiNode("TableError", canvas, kCentre, {0, 0}, {1000, 1400}), "The test scene cannot start:\n" + error, 44,
            false)
        .wrap = true;
    return false;
}

// The last line activates the manager and so runs its creation hook; the fields, the world and the
// views all have to be in place by then.
void buildNormalTestScene(engine::Scene&) {
    TargetMakeSetting setting;
    if (!loadSetting(setting)) return;
    auto& manager = buildTestScene<NormalGamePlayManager>("NormalGamePlayManager", setting);
    manager.NormalMasks = setting.Masks;
    manager.Protectors = setting.NormalProtectors;
    manager.RandomRotations = rotationsOf(setting.NormalRandomRotationPatternGroups);
    buildWorld(manager, nullptr);
    engine::GameObject& canvas = *engine::Engine::current().activeScene().find("Canvas");
    buildHud(manager, canvas, "TEST: NORMAL TARGETS");
    buildResultView(manager, canvas);
    game_scene::buildToast(canvas);
    manager.gameObject().setActive(true);
}

// Keeps the order of the normal scene, with two additions: the faces are wrapped to carry
// kTestBossHitPoints, and buildBossHud follows buildHud because it hangs its parts on that HUD.
void buildBossTestScene(engine::Scene&) {
    TargetMakeSetting setting;
    if (!loadSetting(setting)) return;
    auto& manager = buildTestScene<BossGamePlayManager>("BossGamePlayManager", setting);
    manager.BossMasks = withHitPoints(setting.BossMasks);
    manager.Protectors = setting.BossProtectors;
    manager.RandomRotations = rotationsOf(setting.BossRandomRotationPatternGroups);
    buildWorld(manager, &manager);
    engine::GameObject& canvas = *engine::Engine::current().activeScene().find("Canvas");
    buildHud(manager, canvas, "TEST: BOSS TARGETS");
    buildBossHud(manager, canvas);
    buildResultView(manager, canvas);
    game_scene::buildToast(canvas);
    manager.gameObject().setActive(true);
}

}  // namespace

// Only hands the builders over under their scene names; no scene object is made here.
void registerTestScenes() {
    engine::Engine::registerScene(kNormalTestSceneName, buildNormalTestScene);
    engine::Engine::registerScene(kBossTestSceneName, buildBossTestScene);
}

}  // namespace content
