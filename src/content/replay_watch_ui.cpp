#include "content/replay_watch_ui.h"

#include <vector>

#include "content/game_scene_parts.h"
#include "foundation/front_end_palette.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

namespace content {

using game_scene::addImage;
using game_scene::addText;
using game_scene::uiButton;
using game_scene::uiNode;

namespace {

/// Above the front end's canvas (100) and every scene's own.
constexpr int kReplayCanvasOrder = 200;
constexpr engine::Vec2 kTopLeft{0, 1}, kBottomRight{1, 0}, kBottom{0.5f, 0};
constexpr engine::Vec2 kControlSize{210, 104};
constexpr float kControlGap = 22;

engine::Text* labelOf(engine::GameObject& button) {
    engine::GameObject* label = button.findChild("Label");
    return label ? label->getComponent<engine::Text>() : nullptr;
}

/// Nothing of the overlay takes the game's presses: a replayed tap under a button still lands
/// where it landed when the run was played.
void passPressesThrough(engine::GameObject& root) {
    std::vector<engine::Graphic*> graphics;
    root.getComponentsInChildren(graphics);
    for (engine::Graphic* graphic : graphics) graphic->raycastTarget = false;
}

bool shownAndUnder(const engine::GameObject* object, engine::Vec2 canvasPoint) {
    if (!object || !object->activeInHierarchy()) return false;
    const auto* rect = object->getComponent<engine::RectTransform>();
    return rect && rect->containsCanvasPoint(canvasPoint);
}

}  // namespace

ReplayWatchUi::ReplayWatchUi() {
    engine::GameObject& root = engine::Engine::current().persistentScene().createObject("ReplayWatch");
    root.addComponent<engine::Canvas>().sortingOrder = kReplayCanvasOrder;

    // Top left under the HUD's rows (a boss's name spans the whole top), above the target.
    engine::GameObject& banner = uiNode("Banner", root, kTopLeft, {28, -250}, {250, 92}, {0, 1});
    addImage(banner, art::panelLookId(), FrontEndPalette::kWhite, false);
    engine::GameObject& word = uiNode("Label", banner, {0.5f, 0.5f}, {0, 0}, {230, 80});
    addText(word, kReplayBannerText, 50, true, FrontEndPalette::kGoldText);

    // Bottom right, over the scenery beside the throwing hand (the knife counter is on the left).
    engine::GameObject& controls = uiNode("Controls", root, kBottomRight, {-28, 40},
                                          {kControlSize.x, kControlSize.y * 3 + kControlGap * 2}, {1, 0});
    const float step = kControlSize.y + kControlGap;
    pause_ = &uiButton("PauseButton", controls, {0.5f, 0}, {0, kControlSize.y / 2 + 2 * step}, kControlSize, "PAUSE",
                       art::ButtonRole::Neutral, nullptr)
                  .gameObject();
    speed_ = &uiButton("SpeedButton", controls, {0.5f, 0}, {0, kControlSize.y / 2 + step}, kControlSize, "2X",
                       art::ButtonRole::Neutral, nullptr)
                  .gameObject();
    skip_ = &uiButton("SkipButton", controls, {0.5f, 0}, {0, kControlSize.y / 2}, kControlSize, "SKIP",
                      art::ButtonRole::Neutral, nullptr)
                 .gameObject();
    game_scene::unifyLabelSizes(controls, {"PauseButton", "SpeedButton", "SkipButton"});
    pauseLabel_ = labelOf(*pause_);
    speedLabel_ = labelOf(*speed_);
    controls_ = &controls;

    // Low in the middle, under the result screen's panel.
    engine::GameObject& end = uiNode("End", root, kBottom, {0, 60}, {760, 150}, {0.5f, 0});
    daily_ = &uiButton("DailyButton", end, {0.5f, 0.5f}, {0, 0}, {760, 150}, kPlayTodaysDailyText,
                       art::ButtonRole::Primary, nullptr)
                  .gameObject();
    end_ = &end;
    end.setActive(false);
    passPressesThrough(root);
}

void ReplayWatchUi::showPaused(bool paused) {
    if (pauseLabel_) pauseLabel_->text = paused ? "PLAY" : "PAUSE";
}

void ReplayWatchUi::showSpeed(int framesPerDrawnFrame) {
    // The button names the speed a press gives.
    if (speedLabel_) speedLabel_->text = framesPerDrawnFrame > 1 ? "1X" : "2X";
}

void ReplayWatchUi::showEnd() {
    controls_->setActive(false);
    end_->setActive(true);
}

ReplayWatchUi::Control ReplayWatchUi::controlAt(engine::Vec2 screenPixels, engine::Vec2 screenSize) const {
    const engine::Vec2 at = engine::screenToCanvas(screenPixels, screenSize);
    if (shownAndUnder(daily_, at)) return Control::PlayDaily;
    if (shownAndUnder(pause_, at)) return Control::Pause;
    if (shownAndUnder(speed_, at)) return Control::Speed;
    if (shownAndUnder(skip_, at)) return Control::Skip;
    return Control::None;
}

}  // namespace content
