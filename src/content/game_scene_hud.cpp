// The HUD of the game scene: the stage label with its five progress icons, the segmented HP
// bar, the ComboText flash and the knife counter.
#include <string>

#include "content/game_scene_parts.h"
#include "content/knife_templates.h"
#include "foundation/stage_block.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife_counter.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_canvas.h"
#include "targets/dynamic_hp_bar.h"

namespace content::game_scene {
namespace {

constexpr engine::Vec2 kTop{0.5f, 1.0f};
constexpr engine::Vec2 kLeft{0.0f, 0.5f};
constexpr engine::Vec2 kRight{1.0f, 0.5f};

/// One progress icon per stage of a block; the last is the boss.
constexpr int kStagesPerBlock = StageBlock::kStagesPerBlock;
constexpr float kStageIconSize = 64;
constexpr float kStageIconSpacing = 92;

/// The HP bar: ten segments show every boss in full; each hit point takes 53 units.
constexpr int kHpSegments = 10;
constexpr float kHpUnit = 53;
constexpr float kHpCapWidth = 22;
constexpr float kHpHeight = 54;

void buildStageLabel(GamePlayManager& controller, engine::GameObject& hud) {
    engine::GameObject& object = uiNode("StageLabel", hud, kTop, {0, -12}, {900, 84}, {0.5f, 1});
    // The run's first stage; the controller writes the label from the stage from then on.
    controller.lblStage = &addText(object, "STAGE  1", 72);
}

void buildStageIcons(GamePlayManager& controller, engine::GameObject& hud) {
    engine::GameObject& row = uiNode("StageIcons", hud, kTop, {0, -150}, {kStageIconSpacing * kStagesPerBlock, 80});
    controller.stageIcons.clear();
    for (int i = 0; i < kStagesPerBlock; ++i) {
        const bool boss = i == kStagesPerBlock - 1;
        const float x = (float(i) - float(kStagesPerBlock - 1) / 2) * kStageIconSpacing;
        engine::GameObject& icon =
            uiNode("Icon" + std::to_string(i + 1), row, {0.5f, 0.5f}, {x, 0}, {kStageIconSize, kStageIconSize});
        GamePlayManager::StageImageInfo info;
        engine::GameObject& notReached = uiStretch("NoProgress", icon);
        addImage(notReached, art::stageIconLookId(boss ? art::StageIcon::Boss : art::StageIcon::NotReached),
                 {1, 1, 1, 1}, false);
        engine::GameObject& reached = uiStretch("Progress", icon);
        addImage(reached, art::stageIconLookId(boss ? art::StageIcon::BossReached : art::StageIcon::Reached),
                 {1, 1, 1, 1}, false);
        reached.setActive(false);
        info.NoProgress = &notReached;
        info.Progress = &reached;
        controller.stageIcons.push_back(info);
    }
}

/// The bar grows from its centre; the caps sit at its two ends, the segments follow the left cap.
void buildHpBar(GamePlayManager& controller, engine::GameObject& hud) {
    const float width = 2 * kHpCapWidth + kHpUnit * 3 - 2;
    engine::GameObject& object = uiNode("HPBar", hud, kTop, {0, -220}, {width, kHpHeight});
    auto& bar = object.addComponent<DynamicHPBar>();
    bar.ThisRectTm = object.getComponent<engine::RectTransform>();

    engine::GameObject& leftCap = uiNode("LImage", object, kLeft, {0, 0}, {kHpCapWidth, kHpHeight}, kLeft);
    bar.LImage = &addImage(leftCap, art::hpBarCapLookId(), {1, 1, 1, 1}, false);
    engine::GameObject& rightCap =
        uiNode("RImage", object, kRight, {-kHpCapWidth / 2, 0}, {kHpCapWidth, kHpHeight});
    rightCap.transform().setLocalScale({-1, 1, 1});  // the left cap, mirrored about its centre
    addImage(rightCap, art::hpBarCapLookId(), {1, 1, 1, 1}, false);

    engine::GameObject& back = uiNode("HPBarBack", object, kLeft, {kHpCapWidth, 0}, {kHpUnit * 3, kHpHeight - 8}, kLeft);
    bar.HPBarBack = &addImage(back, art::hpBarBackLookId(), {1, 1, 1, 1}, false);
    for (int i = 0; i < kHpSegments; ++i) {
        const float x = kHpCapWidth + kHpUnit * float(i) + 1;
        engine::GameObject& portion =
            uiNode("Portion" + std::to_string(i + 1), object, kLeft, {x, 0}, {kHpUnit - 2, kHpHeight - 14}, kLeft);
        bar.HPBarPortions.emplace_back(&addImage(portion, art::hpBarPortionLookId(), {1, 1, 1, 1}, false));
        engine::GameObject& inner =
            uiNode("Inner" + std::to_string(i + 1), object, kLeft, {x + 4, 0}, {kHpUnit - 10, kHpHeight - 22}, kLeft);
        bar.HPBarInners.emplace_back(&addImage(inner, art::hpBarInnerLookId(), {1, 0.3f, 0.36f, 1}, false));
    }
    bar.Setup(3);
    controller.HPBar = &bar;
}

void buildComboText(GamePlayManager& controller, engine::GameObject& hud) {
    engine::GameObject& object = uiNode("ComboText", hud, {0.5f, 0.5f}, {0, 420}, {800, 120});
    controller.ComboText = &addText(object, "MISS", 96, true, {1, 0.35f, 0.4f, 1});
    object.setActive(false);
}

/// The row of knife icons, bottom left. The stage loop never fills it; a continue recolours it.
void buildKnifeCounter(engine::GameObject& hud) {
    engine::GameObject& object = uiNode("KnifeCounter", hud, {0, 0}, {60, 80}, {80, 600}, {0, 0});
    auto& counter = object.addComponent<KnifeCounter>();
    counter.knifeIcon = knifeCounterIconTemplate();
}

}  // namespace

void buildHud(GamePlayManager& controller, engine::GameObject& canvas) {
    engine::GameObject& hud = uiStretch("HUD", canvas);
    buildStageLabel(controller, hud);
    buildStageIcons(controller, hud);
    buildHpBar(controller, hud);
    buildComboText(controller, hud);
    buildKnifeCounter(hud);
}

}  // namespace content::game_scene
