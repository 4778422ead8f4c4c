#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/font.h"
#include "platform/core/object.h"
#include "platform/render/render_color.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_canvas.h"

namespace engine {

/// UI colours are the renderer's colours: float components 0..1, straight alpha.
using Rgba = Color;

/// A colour with 8-bit components, as per-character vertex colours are kept (so that byte
/// arithmetic on them is exact).
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
    constexpr Rgba toRgba() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

/// A list of listeners called in the order they were added. Listeners may add or remove
/// listeners while it is being invoked; the change applies from the next invoke.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    /// Returns an id for removeListener.
    int addListener(Listener fn) {
        listeners_.emplace_back(++lastId_, std::move(fn));
        return lastId_;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& entry : snapshot) entry.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

/// Something a canvas draws: a colour and whether it takes pointer presses. Needs a
/// RectTransform on the same object for its placement.
class Graphic : public Component {
public:
    Rgba color{};
    /// Takes presses (and so blocks what is below it) when true.
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return getComponent<RectTransform>(); }
};

/// The colour a graphic is drawn with: its colour, tinted by a Button or Toggle on the same
/// object that targets it (normal or disabled colour), with its alpha multiplied by every
/// CanvasGroup up the hierarchy.
Rgba effectiveColor(const Graphic& graphic);

/// How an Image is cut by its fill amount.
enum class ImageFill {
    None,        // drawn whole; fillAmount is ignored
    Horizontal,  // the left fillAmount of the width is drawn
    Vertical,    // the bottom fillAmount of the height is drawn
    Radial360,   // a pie from the top, clockwise, of fillAmount × 360 degrees
};

/// A rectangle drawn with a sprite by name, or with a procedural draw registered with the
/// renderer (drawCallbackId > 0), or as a plain coloured rectangle when neither is set.
class Image : public Graphic {
public:
    std::string sprite;
    int drawCallbackId = 0;
    ImageFill fill = ImageFill::None;
    /// 0..1; values outside are clamped when drawn.
    float fillAmount = 1.0f;
    bool preserveAspect = false;
};

/// Where text sits within its rect.
enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// A text label drawn with the DejaVu faces. Sizes are canvas units in a canvas; a label with no
/// Canvas above it is drawn in the world at its object's transform, and its sizes are then the
/// object's local units (world units at scale 1; see RenderSystem). Labels do not take presses
/// by default (a label over a button must not swallow its press).
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;           // UTF-8; '\n' breaks lines
    /// Em height: canvas units in a canvas, world units on a world object (0.4 is about 48
    /// canvas units under the game's camera, which shows 16 world units over 1920).
    float fontSize = 40.0f;
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    bool wrap = false;          // wrap words to the rect's width
    float lineSpacing = 1.0f;   // multiplies the font's line height
    Rgba outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;     // the units of fontSize; 0 draws no outline
    Rgba shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{};        // the units of fontSize (y up); zero draws no shadow
    /// Optional colour per code point of text (index = code point index). When shorter than
    /// the text, the remaining characters use color. The alpha of each is multiplied by
    /// color's alpha and the group alpha, and fades the character's outline and shadow too.
    std::vector<Color32> characterColors;

    /// The width the text needs on unwrapped lines, and the height it needs (wrapped to the
    /// rect's width when wrap is on), in canvas units. Empty text measures 0 x 0.
    float preferredWidth() const;
    float preferredHeight() const;

    /// The text laid out in the label's rect, aligned as set. A glyph's pen sits at
    /// lines[g.line].baselineStart + (g.penX, 0) in the label's local space (pivot origin, y up);
    /// sizes are canvas units, so the renderer rasterizes at fontSize × the canvas scale.
    struct PlacedLine {
        Vec2 baselineStart;  // local point where the line's pen starts on the baseline
        int firstGlyph = 0, glyphCount = 0;
    };
    struct Placement {
        TextLayout layout;              // positions relative to the text box, y down
        std::vector<PlacedLine> lines;
    };
    Placement placeInRect() const;
    /// The colour of the code point at index (per-character colour or color), before group alpha.
    Rgba characterColor(int codepointIndex) const;

    const Font& font() const { return Font::get(bold); }
};

/// Base of widgets that react to presses. Not interactable (itself or through a CanvasGroup)
/// still takes the press — it blocks what is below — but does nothing with it.
class Selectable : public Component {
public:
    bool interactable = true;
    Rgba normalColor{1, 1, 1, 1};
    Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// The graphic tinted by normal/disabled colour: the Image on this object when unset.
    Ref<Graphic> targetGraphic;
    /// Scale of the element while the pointer holds it down (1 = no feedback).
    float pressScale = 1.0f;

    /// interactable, and every CanvasGroup up the hierarchy allows interaction, and active.
    bool isInteractable() const;
    Graphic* resolvedTargetGraphic() const;
    /// Normal or disabled colour, by isInteractable().
    Rgba currentTint() const { return isInteractable() ? normalColor : disabledColor; }

    // Called by the event system.
    virtual void pointerDown();
    virtual void pointerUp();
    /// A press and release over this element.
    virtual void pointerClick() {}
    bool isHeld() const { return held_; }

    void onDisabled() override;

private:
    bool held_ = false;
};

/// A push button: onClick runs when a press and its release both land on it.
class Button : public Selectable {
public:
    UiEvent<> onClick;
    void pointerClick() override;
};

class ToggleGroup;

/// An on/off switch: a click flips it; graphic (when set) is shown while it is on.
class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    Ref<GameObject> graphic;
    /// Optional: at most one toggle of the group is on (see ToggleGroup).
    Ref<ToggleGroup> group;

    bool isOn() const { return isOn_; }
    /// Sets the value; onValueChanged runs when it changed and notify is true.
    void setIsOn(bool on, bool notify = true);
    void pointerClick() override;
    void onEnabled() override;

private:
    bool isOn_ = false;
};

/// Keeps at most one of its toggles on: turning one on turns the others off. When
/// allowSwitchOff is false, clicking the toggle that is on leaves it on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    void notifyToggleOn(Toggle& toggle);
    void registerToggle(Toggle& toggle);
    void unregisterToggle(Toggle& toggle);

private:
    std::vector<Ref<Toggle>> toggles_;
};

/// Takes drags of the primary pointer that start on it or below it. A component that also
/// derives from this receives, through the event system, the press point once the pointer has
/// moved kDragThresholdUnits from it (a press that drags is no click), then the pointer's
/// position every frame it stays down, then the release point. Points are canvas units.
class UiDragHandler {
public:
    /// How far the pointer moves, canvas units, before a press becomes a drag.
    static constexpr float kDragThresholdUnits = 20.0f;
    virtual ~UiDragHandler() = default;
    virtual void beginDrag(Vec2 pressPoint) = 0;
    virtual void drag(Vec2 pointerPoint) = 0;
    virtual void endDrag(Vec2 releasePoint) = 0;
};

/// Clips what the objects below it draw to its own rect, and lets no press outside that rect
/// reach them. Rotation is ignored: the clip is the rect's bounding box on the canvas.
class RectMask : public Component {};

/// The canvas rect that the enabled RectMasks above object (itself included) leave visible,
/// or nullopt when none clips it. An empty rect when the masks do not overlap.
std::optional<Rect> visibleCanvasRect(const GameObject& object);

/// Fades and gates a whole subtree: alpha multiplies down the hierarchy; interactable false makes
/// every Selectable below not interactable; blocksRaycasts false lets presses through the subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    /// Product of the alphas of the active groups on object and its ancestors.
    static float alphaOf(const GameObject& object);
    static bool interactableOf(const GameObject& object);
    static bool blocksRaycastsOf(const GameObject& object);
};

/// Named boolean flags that drive an element's show/hide animation. Code that animates the
/// element subscribes to onChanged (called only when a value changes).
class AnimatorFlags : public Component {
public:
    void setBool(const std::string& name, bool value);
    /// False for a name never set.
    bool getBool(const std::string& name) const;
    UiEvent<const std::string&, bool> onChanged;

private:
    std::map<std::string, bool> flags_;
};

}  // namespace engine
