// The UI helpers of the game scene's builders.
#include <algorithm>

#include "content/game_scene_parts.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_canvas.h"

namespace content::game_scene {

// Creates canvas objects in code: placed or stretched rects, images, texts and buttons, with
// helpers that shrink captions to fit and bind a controller's method to a callback. Each builder
// puts its object under the given parent and returns a reference, so callers can go on configuring
// it. uiIconButton starts from uiButton and re-lays the child named "Label"; unifyLabelSizes finds
// captions by that same name, so after a rename both would silently skip their caption work.
// Whatever changes a font size here also resets the outline to 0.06 of it.
engine::GameObject& uiNode(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot) {
    engine::GameObject& object = engine::createObject(name, &parent);
    auto& rect = object.addComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

engine::GameObject& uiStretch(const std::string& name, engine::GameObject& parent) {
    engine::GameObject& object = engine::createObject(name, &parent);
    object.addComponent<engine::RectTransform>().stretchToParent();
    return object;
}

engine::Image& addImage(engine::GameObject& object, int lookId, engine::Rgba color, bool raycast) {
    auto& image = object.addComponent<engine::Image>();
    image.drawCallbackId = lookId;
    image.color = color;
    image.raycastTarget = raycast;
    return image;
}

engine::Text& addText(engine::GameObject& object, const std::string& text, float fontSize, bool bold,
                      engine::Rgba color) {
    auto& label = object.addComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.bold = bold;
    label.color = color;
    label.outlineColor = {0.1f, 0.06f, 0.19f, 1};
    label.outlineWidth = fontSize * 0.06f;
    return label;
}

engine::Button& uiButton(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                         engine::Vec2 position, engine::Vec2 size, const std::string& label, art::ButtonRole role,
                         std::function<void()> onClick) {
    engine::GameObject& object = uiNode(name, parent, anchor, position, size);
    addImage(object, art::buttonLookId(role), {1, 1, 1, 1}, true);
    auto& button = object.addComponent<engine::Button>();
    button.pressScale = 0.95f;
    // An empty function adds no listener, so a caller may pass {} and attach the action
    // afterwards.
    if (onClick) button.onClick.addListener(std::move(onClick));
    engine::GameObject& text = uiStretch("Label", object);
    // The font follows the button's height: 170 high starts at 64.6, before the fit to the width.
    engine::Text& caption = addText(text, label, size.y * 0.38f);
    // A long word on a small button gets a smaller font rather than reaching its edges.
    fitText(caption, size.x * (1 - kButtonWordMargin));
    return button;
}

// Scales the font by room / width, taking the width to grow in step with the font size: a caption
// 500 wide in 400 of room goes from 50 to 40. It never enlarges, and a width of zero is left
// alone. Room must be positive, or the font size would not be.
void fitText(engine::Text& caption, float room) {
    if (const float width = caption.preferredWidth(); width > room && width > 0) {
        caption.fontSize *= room / width;
        caption.outlineWidth = caption.fontSize * 0.06f;
    }
}

engine::Button& uiIconButton(const std::string& name, engine::GameObject& parent, engine::Vec2 position,
                             engine::Vec2 size, const std::string& label, int iconLookId, art::ButtonRole role,
                             std::function<void()> onClick) {
    engine::Button& button = uiButton(name, parent, {0.5f, 0.5f}, position, size, label, role, std::move(onClick));
    engine::GameObject& object = button.gameObject();
    const float pad = size.y * 0.2f, icon = size.y * 0.62f;
    engine::GameObject& picture = uiNode("Icon", object, {0, 0.5f}, {pad + icon / 2, 0}, {icon, icon});
    addImage(picture, iconLookId, {1, 1, 1, 1}, false);
    // The word takes the room right of the icon, centred in it, with the same margin at its end.
    engine::GameObject* text = object.findChild("Label");
    auto* rect = text ? text->getComponent<engine::RectTransform>() : nullptr;
    auto* caption = text ? text->getComponent<engine::Text>() : nullptr;
    if (!rect || !caption) return button;
    // For a 660 x 120 button pad is 24 and the icon 74.4, so the word starts at 110.4 and has
    // 525.6 of room.
    const float left = pad + icon + pad * 0.5f;
    rect->stretchToParent(left, 0, pad, 0);
    // Set afresh because uiButton has already fitted the caption to the whole width, and fitText
    // can only shrink it.
    caption->fontSize = size.y * 0.4f;
    caption->outlineWidth = caption->fontSize * 0.06f;
    fitText(*caption, size.x - left - pad);
    return button;
}

// Gives the named buttons' captions the smallest size among them: 48, 40 and 44 all become 40.
// Call it after the captions are fitted, since it reads their present sizes. Names that lead to no
// caption are skipped.
void unifyLabelSizes(engine::GameObject& parent, const std::vector<std::string>& buttonNames) {
    std::vector<engine::Text*> labels;
    for (const std::string& name : buttonNames)
        if (engine::GameObject* button = parent.findChild(name))
            if (engine::GameObject* text = button->findChild("Label"))
                if (auto* caption = text->getComponent<engine::Text>()) labels.push_back(caption);
    // Zero stands for no size taken yet.
    float smallest = 0;
    for (engine::Text* caption : labels) smallest = smallest == 0 ? caption->fontSize : std::min(smallest, caption->fontSize);
    for (engine::Text* caption : labels) {
        caption->fontSize = smallest;
        caption->outlineWidth = smallest * 0.06f;
    }
}

// The Ref is checked at each call, so a callback that outlives the controller does nothing.
std::function<void()> call(GamePlayManager& controller, void (GamePlayManager::*operation)()) {
    return [self = engine::Ref<GamePlayManager>(&controller), operation] {
        if (GamePlayManager* c = self.get()) (c->*operation)();
    };
}

}  // namespace content::game_scene
