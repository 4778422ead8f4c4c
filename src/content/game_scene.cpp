// Assembles the game scene. The order of creation is the order of the start-up hooks: the
// target maker starts before the controller, which sets up the first stage in its own.
#include "content/game_scene.h"

#include <optional>
#include <string>

#include "audio/music.h"
#include "audio/sound_manager.h"
#include "content/advert_content.h"
#include "content/art/art.h"
#include "content/boss_content.h"
#include "content/first_throw_hint.h"
#include "content/front_end.h"
#include "content/game_scene_parts.h"
#include "content/knife_shop_ui.h"
#include "content/knife_templates.h"
#include "content/scene_registry.h"
#include "content/sound_bank.h"
#include "content/tables/make_setting.h"
#include "foundation/daily_run.h"
#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "gameplay/battle_setting.h"
#include "gameplay/game_play_manager.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_canvas.h"
#include "services/game_master.h"
#include "targets/target_maker.h"

namespace content {
namespace {

/// The stage a run starts at when --start-stage asks for one (0: the first stage), kept with the engine.
struct DebugStartStage {
    int stage = 0;
};
int& debugStartStage() { return engine::context().get<DebugStartStage>().stage; }

void buildSceneController() {
    // Made inactive so that its creation hook runs once the templates are in place.
    engine::GameObject& object = engine::createObject("GameController");
    object.setActive(false);
    auto& controller = object.addComponent<GameController>();
    controller.gameMaster = [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& object = engine::createObject("GameMaster", parent);
        object.addComponent<GameMaster>();
        return object;
    };
    controller.battleSetting = [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& object = engine::createObject("BattleSetting", parent);
        object.addComponent<BattleSetting>();
        return object;
    };
    object.setActive(true);
}

void buildTargetMaker(TargetMakeSetting setting) {
    engine::createObject("TargetMaker").addComponent<TargetMaker>().MakeSetting = std::move(setting);
}

/// The scene the game shows instead of play when its tables are bad: the one line that names
/// the file, the field and the value.
void buildTableErrorScene(const std::string& error) {
    engine::GameObject& canvas = engine::createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& object = game_scene::uiNode("TableError", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 1400});
    engine::Text& text = game_scene::addText(object, "The game cannot start:\n" + error, 44, false);
    text.wrap = true;
}

void buildController(GamePlayManager& controller) {
    // The template of the equipped knife; the shop replaces it when another is equipped.
    controller.knifePrefab = knifeTemplate(0);
    GameManager::selectedKnifePrefab = knifeTemplate(GameManager::SelectedKnifeIndex());
    controller.cLevel = debugStartStage() > 0 ? debugStartStage() : 1;
    controller.isDebug = debugStartStage() > 0;

    game_scene::buildWorld(controller);

    engine::GameObject& canvasObject = engine::createObject("Canvas");
    canvasObject.addComponent<engine::Canvas>();
    game_scene::buildHud(controller, canvasObject);
    buildBossParts(controller, *canvasObject.findChild("HUD"));
    buildFirstThrowHint(*canvasObject.findChild("HUD"));
    game_scene::buildOverlays(controller, canvasObject);
    game_scene::buildContinuePopup(controller, canvasObject);
    game_scene::buildResultView(controller, canvasObject);
    buildKnifeShop(canvasObject);
    buildSettingsPanel(canvasObject);
    game_scene::buildToast(canvasObject);
}

/// The tables read by a background load's preparation, kept until the scene is built.
struct PreparedTables {
    TargetMakeSetting setting;
    std::string error;
};
struct PreparedTablesSlot {
    std::optional<PreparedTables> prepared;
};
std::optional<PreparedTables>& preparedTables() { return engine::context().get<PreparedTablesSlot>().prepared; }

void prepareTables() {
    PreparedTables tables;
    tables.setting = makeTargetMakeSetting(tables.error);
    preparedTables() = std::move(tables);
}

/// The prepared tables when a background load read them, else read now.
TargetMakeSetting takePreparedTables(std::string& error) {
    std::optional<PreparedTables>& prepared = preparedTables();
    if (!prepared) return makeTargetMakeSetting(error);
    TargetMakeSetting setting = std::move(prepared->setting);
    error = std::move(prepared->error);
    prepared.reset();
    return setting;
}

}  // namespace

namespace game_scene {

void buildCamera() {
    engine::GameObject& object = engine::createObject("Main Camera");
    object.setTag("MainCamera");
    object.transform().setPosition({0, 0, -10});
    auto& camera = object.addComponent<engine::Camera>();
    camera.orthographicSize = kGameCameraOrthographicSize;
    camera.backgroundColor = 0x1b1433ff;
}

}  // namespace game_scene

void setDebugStartStage(int stage) { debugStartStage() = stage > 0 ? stage : 0; }

void buildGameScene(engine::Scene& /*scene*/) {
    art::registerArtSprites();
    game_scene::buildCamera();
    std::string tableError;
    TargetMakeSetting setting = takePreparedTables(tableError);
    if (!tableError.empty()) {
        buildTableErrorScene(tableError);  // the maker has logged the line
        noteBrokenTable(tableError);
        return;
    }
    // A daily run's streams take the date's seeds before anything of the run draws.
    startDailyRunStreams();
    engine::createObject("GameConfig").addComponent<GameConfig>();
    buildSceneAudio();
    buildGeneralFunction();
    placeCoinCounter(kGameCoinCounterTopInset);  // below the stage row and the boss's name, beside the icons
    buildAdvertController();
    buildSceneController();
    buildTargetMaker(std::move(setting));
    auto& controller = engine::createObject("GamePlayManager").addComponent<GamePlayManager>();
    buildController(controller);
}

void registerGameScene() {
    engine::Engine::registerScene(kGameSceneName, buildGameScene);
    // Behind the loading bar: the tables, the scenery's art and the sounds.
    engine::Engine::registerScenePreparation(kGameSceneName,
                                             {prepareTables, [] { art::registerArtSprites(); }, [] { sharedSoundBank(); }});
}

}  // namespace content
