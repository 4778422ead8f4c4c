#pragma once
// The pieces the game scene is assembled from, one builder per area, and the small UI helpers
// they share. Used only by the game scene's builder files.
#include <functional>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "platform/core/math.h"
#include "platform/ui/ui_widgets.h"

namespace engine {
class GameObject;
}
class GamePlayManager;

namespace content::game_scene {

// ---- UI helpers (canvas units; anchors and pivots are fractions of the parent rect) ----

/// An element of the given size whose pivot sits at anchor + position in its parent.
engine::GameObject& uiNode(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});
/// An element covering its whole parent.
engine::GameObject& uiStretch(const std::string& name, engine::GameObject& parent);
/// Adds an image drawn with an art look (0: a plain rectangle of the colour). Takes presses only
/// when raycast is set.
engine::Image& addImage(engine::GameObject& object, int lookId, engine::Rgba color, bool raycast);
/// Adds a label.
engine::Text& addText(engine::GameObject& object, const std::string& text, float fontSize, bool bold = true,
                      engine::Rgba color = {1, 1, 1, 1});
/// A button with its look and a label child "Label"; onClick runs on a click.
engine::Button& uiButton(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                         engine::Vec2 position, engine::Vec2 size, const std::string& label, art::ButtonRole role,
                         std::function<void()> onClick);

/// Shrinks a label's font until its line fits room (canvas units); never grows it.
void fitText(engine::Text& caption, float room);
/// Every button's word keeps this share of the button's width clear, half at each side.
inline constexpr float kButtonWordMargin = 0.22f;
/// A button with an icon at its left and its word beside it (children "Icon" and "Label").
engine::Button& uiIconButton(const std::string& name, engine::GameObject& parent, engine::Vec2 position,
                             engine::Vec2 size, const std::string& label, int iconLookId, art::ButtonRole role,
                             std::function<void()> onClick);

/// Gives the labels of the named buttons (children of parent) one font size: the smallest of
/// them, so that a row of buttons reads evenly.
void unifyLabelSizes(engine::GameObject& parent, const std::vector<std::string>& buttonNames);

/// A click handler that calls a controller operation while the controller lives.
std::function<void()> call(GamePlayManager& controller, void (GamePlayManager::*operation)());

/// The main camera every scene of the game looks through: orthographic, over the dark backdrop.
void buildCamera();

// ---- the areas (each fills the controller fields of what it makes) ----

/// Background, scenery, spawn and reach points, the hand and the world effects.
void buildWorld(GamePlayManager& controller);
/// Stage label, stage icons, HP bar, ComboText and the knife counter, under canvas.
void buildHud(GamePlayManager& controller, engine::GameObject& canvas);
/// The coin-reward overlay and the boss intro and defeat overlays.
void buildOverlays(GamePlayManager& controller, engine::GameObject& canvas);
/// The continue popup.
void buildContinuePopup(GamePlayManager& controller, engine::GameObject& canvas);
/// The result screen.
void buildResultView(GamePlayManager& controller, engine::GameObject& canvas);
/// The toast, on top of everything.
void buildToast(engine::GameObject& canvas);

}  // namespace content::game_scene
