/*
 * Works out how UI elements look, where text lines sit and how widgets respond to the pointer.
 * Colour, interactivity, raycast blocking and clipping are found by walking from an object up
 * through its parents on each call, with nothing cached. A graphic's final colour depends on its
 * Selectable's tint, which in turn depends on the CanvasGroups above it. A toggle that turns on
 * informs its ToggleGroup, which calls back into the other toggles to turn them off.
 */
#include "platform/ui/ui_widgets.h"

#include <algorithm>

namespace engine {
namespace {

// The Selectable that tints this graphic: one on the same object whose target is this graphic
// (or unset, when the graphic is that object's Image).
const Selectable* tintingSelectable(const Graphic& graphic) {
    // Looks only on the graphic's own object, so a Selectable elsewhere that targets this graphic
    // does not tint it.
    const Selectable* s = graphic.getComponent<Selectable>();
    if (!s) return nullptr;
    return s->resolvedTargetGraphic() == &graphic ? s : nullptr;
}

// Horizontal offset of a line of this width in a box, and the vertical offset of the block.
float alignLineX(TextAlign align, float boxWidth, float lineWidth) {
    switch (align) {
    case TextAlign::TopLeft:
    case TextAlign::Left:
    case TextAlign::BottomLeft: return 0;
    case TextAlign::Top:
    case TextAlign::Center:
    case TextAlign::Bottom: return (boxWidth - lineWidth) * 0.5f;
    // The three right-hand alignments end up here: a 100-wide line in a 300-wide box starts at
    // 200.
    default: return boxWidth - lineWidth;
    }
}

// The result is measured downwards from the top of the box, so the bottom alignments get the full
// leftover height.
float alignBlockTop(TextAlign align, float boxHeight, float blockHeight) {
    switch (align) {
    case TextAlign::TopLeft:
    case TextAlign::Top:
    case TextAlign::TopRight: return 0;
    case TextAlign::Left:
    case TextAlign::Center:
    case TextAlign::Right: return (boxHeight - blockHeight) * 0.5f;
    default: return boxHeight - blockHeight;
    }
}

}  // namespace

Rgba effectiveColor(const Graphic& graphic) {
    Rgba c = graphic.color;
    if (const Selectable* s = tintingSelectable(graphic)) c = c * s->currentTint();
    // Group alpha is applied after the tint, so a disabled widget in a half-faded group is fainter
    // than either effect alone.
    c.a *= CanvasGroup::alphaOf(graphic.gameObject());
    return c;
}

// ---- Text ----

float Text::preferredWidth() const {
    if (text.empty()) return 0;
    return font().layout(text, fontSize, 0, lineSpacing).width;
}

float Text::preferredHeight() const {
    if (text.empty()) return 0;
    const RectTransform* rt = rectTransform();
    // A wrap width of 0 asks the font for unwrapped lines.
    const float wrapWidth = wrap && rt ? std::max(0.0f, rt->size().x) : 0.0f;
    return font().layout(text, fontSize, wrapWidth, lineSpacing).height;
}

Text::Placement Text::placeInRect() const {
    Placement placement;
    const RectTransform* rt = rectTransform();
    const Rect box = rt ? rt->localRect() : Rect{};
    placement.layout = font().layout(text, fontSize, wrap ? std::max(0.0f, box.width) : 0.0f, lineSpacing);
    const TextLayout& layout = placement.layout;
    const float top = alignBlockTop(alignment, box.height, layout.height);
    for (const TextLayout::Line& line : layout.lines) {
        PlacedLine placed;
        placed.firstGlyph = line.firstGlyph;
        placed.glyphCount = line.glyphCount;
        // The line's index comes from its address within layout.lines, so the loop variable must
        // stay a reference; a copy would give a meaningless index. With top 0, ascent 30 and line
        // height 40, the second baseline lies 70 below the top.
        const float baselineFromTop = top + layout.ascent + float(&line - layout.lines.data()) * layout.lineHeight;
        // The layout counts y downwards while the rect's y points up, hence the subtraction from
        // yMax().
        placed.baselineStart = {box.x + alignLineX(alignment, box.width, line.width), box.yMax() - baselineFromTop};
        placement.lines.push_back(placed);
    }
    return placement;
}

Rgba Text::characterColor(int codepointIndex) const {
    // A negative index, or one past the end of characterColors, falls back to the label's colour.
    if (codepointIndex >= 0 && size_t(codepointIndex) < characterColors.size()) {
        Rgba c = characterColors[size_t(codepointIndex)].toRgba();
        c.a *= color.a;
        return c;
    }
    return color;
}

// ---- Selectable, Button, Toggle ----

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::interactableOf(gameObject());
}

Graphic* Selectable::resolvedTargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return getComponent<Image>();
}

void Selectable::pointerDown() {
    held_ = true;
    if (RectTransform* rt = getComponent<RectTransform>()) rt->feedbackScale = pressScale;
}

void Selectable::pointerUp() {
    held_ = false;
    if (RectTransform* rt = getComponent<RectTransform>()) rt->feedbackScale = 1.0f;
}

// Releases a held widget as it is disabled, so it does not stay at its pressed scale.
void Selectable::onDisabled() {
    if (held_) pointerUp();
}

void Button::pointerClick() { onClick.invoke(); }

void Toggle::setIsOn(bool on, bool notify) {
    // Done before the unchanged check, so the graphic is brought in line even when the value stays
    // the same.
    if (GameObject* g = graphic.get()) g->setActive(on);
    if (on == isOn_) return;
    // Stored before the group and listeners are told, so they read the new value. The other
    // toggles' listeners run before this one's.
    isOn_ = on;
    if (on)
        if (ToggleGroup* g = group.get()) g->notifyToggleOn(*this);
    if (notify) onValueChanged.invoke(on);
}

void Toggle::pointerClick() {
    // This restricts clicks only; setIsOn(false) from code can still leave the group with no
    // toggle on.
    if (isOn_ && group && !group->allowSwitchOff) return;
    setIsOn(!isOn_);
}

void Toggle::onEnabled() {
    if (ToggleGroup* g = group.get()) g->registerToggle(*this);
    // Shows or hides the graphic to match the stored value without raising onValueChanged.
    if (GameObject* g = graphic.get()) g->setActive(isOn_);
}

void ToggleGroup::registerToggle(Toggle& toggle) {
    for (const Ref<Toggle>& t : toggles_)
        if (t.get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::unregisterToggle(Toggle& toggle) {
    // Also drops entries whose toggle no longer exists.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::notifyToggleOn(Toggle& toggle) {
    // Covers a toggle turned on before its onEnabled() has registered it.
    registerToggle(toggle);
    // Iterates over a copy because setIsOn() runs listeners, which may register or unregister
    // toggles and so change the list. The calls do not recurse further, as turning a toggle off
    // does not notify the group.
    const auto snapshot = toggles_;
    for (const Ref<Toggle>& t : snapshot)
        if (Toggle* other = t.get(); other && other != &toggle) other->setIsOn(false);
}

// ---- RectMask ----

std::optional<Rect> visibleCanvasRect(const GameObject& object) {
    // Stays empty until the first enabled mask is found, which keeps "no mask" distinct from
    // "nothing visible".
    std::optional<Rect> visible;
    for (const GameObject* o = &object; o; o = o->parent()) {
        const RectMask* mask = o->getComponent<RectMask>();
        const RectTransform* rect = o->getComponent<RectTransform>();
        if (!mask || !mask->enabled() || !rect) continue;
        const Rect r = rect->canvasRect();
        if (!visible) {
            visible = r;
            continue;
        }
        // Intersects the two rects. Masks spanning x 0 to 100 and 150 to 250 give x0 = 150 and x1
        // = 100, and the clamp turns that negative width into 0.
        const float x0 = std::max(visible->x, r.x), y0 = std::max(visible->y, r.y);
        const float x1 = std::min(visible->xMax(), r.xMax()), y1 = std::min(visible->yMax(), r.yMax());
        visible = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return visible;
}

// ---- CanvasGroup ----

float CanvasGroup::alphaOf(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* o = &object; o; o = o->parent())
        if (const CanvasGroup* g = o->getComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
    return alpha;
}

// One enabled group that refuses is enough; a group nearer the object cannot override it.
bool CanvasGroup::interactableOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const CanvasGroup* g = o->getComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

bool CanvasGroup::blocksRaycastsOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const CanvasGroup* g = o->getComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

// ---- AnimatorFlags ----

void AnimatorFlags::setBool(const std::string& name, bool value) {
    // try_emplace leaves an existing entry untouched, so one lookup both adds a new flag and finds
    // the old value to compare.
    auto [it, inserted] = flags_.try_emplace(name, value);
    if (!inserted) {
        if (it->second == value) return;
        it->second = value;
    } else if (!value) {
        return;  // a flag never set reads false already
    }
    // The flag is already stored, so a listener calling getBool() sees the new value. A first set
    // to true gets here, a first set to false does not.
    onChanged.invoke(name, value);
}

bool AnimatorFlags::getBool(const std::string& name) const {
    auto it = flags_.find(name);
    return it != flags_.end() && it->second;
}

}  // namespace engine
