#pragma once
#include <functional>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

/// An axis-aligned rectangle: x, y is the minimum corner. In canvas units the origin is the
/// bottom-left of the canvas and y goes up; in screen pixels the origin is the top-left of the
/// window and y goes down (then x, y is the top-left corner).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges count as inside on the min side and outside on the max side.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

/// The reference resolution of every canvas, in canvas units (portrait 9:16).
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

/// The 9:16 game view centred in a window of this size, in screen pixels (top-left origin, y
/// down). A wider window gets bars left and right, a taller one bars above and below. The world
/// camera draws into the same rectangle. A zero-sized window gives an empty rect at its origin.
Rect letterboxViewport(Vec2 windowPixels);
/// Whether a screen point falls inside the 9:16 view of a window of this size. A press in the
/// bars around the view may reach the UI but is never a throw.
bool insideLetterboxView(Vec2 screenPixels, Vec2 windowPixels);
/// Screen pixels per canvas unit for a window of this size.
float canvasScale(Vec2 windowPixels);
/// Screen pixels (top-left origin, y down) to canvas units (bottom-left origin, y up), and back.
/// Points in the letterbox bars map outside 0..1080 x 0..1920.
Vec2 screenToCanvas(Vec2 screenPixels, Vec2 windowPixels);
Vec2 canvasToScreen(Vec2 canvasPoint, Vec2 windowPixels);

/// The root of a UI hierarchy: its own rect is always the whole 1080 x 1920 canvas, scaled to
/// the letterboxed game view. Several canvases draw and take presses by sortingOrder (higher on
/// top; on a tie the one enabled later is on top). A Canvas below another Canvas in the
/// hierarchy is treated as part of the outer one.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    void onEnabled() override;
    void onDisabled() override;

    /// Enabled root canvases, bottom first (the order to draw in; hit-testing walks it backwards).
    static std::vector<Canvas*> sortedCanvases();
    /// The same into out (cleared first), reusing its storage.
    static void sortedCanvases(std::vector<Canvas*>& out);
    /// The canvas whose hierarchy holds this object (nearest Canvas up the chain), or nullptr.
    static Canvas* canvasOf(const GameObject& object);
};

/// Calls fn for the canvas's object and every descendant active in the hierarchy, in draw
/// order: a parent before its children, children in sibling order (later ones on top).
void forEachUiObjectInDrawOrder(Canvas& canvas, const std::function<void(GameObject&)>& fn);

/// Placement of a UI element within its parent's rect. The parent rect is the parent object's
/// RectTransform, or the whole canvas when there is none. Anchors are fractions of the parent
/// rect (0,0 bottom-left .. 1,1 top-right); sizeDelta is added to the anchor span; the pivot is
/// a fraction of the element's own rect. The element's pivot sits at the anchor reference point
/// (anchors lerped by the pivot) plus anchoredPosition plus the GameObject's local position
/// (so that a move tween on the transform moves the element). The GameObject's local scale and
/// rotation apply about the pivot, and feedbackScale (set by a pressed Button) on top of that.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};   // canvas units
    Vec2 sizeDelta{100, 100};  // canvas units
    float feedbackScale = 1.0f;

    /// Anchors the element to every edge of its parent with the given insets (stretch).
    void stretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);
    /// Sets sizeDelta so that the rect has this size with the current anchors.
    void setSize(Vec2 sizeUnits);

    /// The element's rect in its own local space: the pivot is the origin (before scale/rotation).
    Rect localRect() const;
    Vec2 size() const { return localRect().size(); }
    /// The pivot's position in the parent's local space (the parent's pivot is the origin).
    Vec2 pivotInParent() const;

    /// A point of the local space (pivot origin) to canvas units, and back. Exact with rotation.
    Vec2 localToCanvas(Vec2 local) const;
    Vec2 canvasToLocal(Vec2 canvasPoint) const;
    /// Several local points to canvas units with one walk up the hierarchy (out holds as many).
    void localToCanvas(std::span<const Vec2> local, std::span<Vec2> out) const;
    /// The four corners in canvas units (bottom-left, top-left, top-right, bottom-right).
    void canvasCorners(Vec2 out[4]) const;
    /// Bounding box of the corners in canvas units (the rect itself when nothing is rotated).
    Rect canvasRect() const;
    Vec2 canvasCenter() const;
    /// Whether a canvas point falls inside the (possibly rotated) rect.
    bool containsCanvasPoint(Vec2 canvasPoint) const;
    /// Product of the scales from this element up to its canvas (x, y), for drawing.
    Vec2 canvasScaleFactor() const;
    /// Rotation from this element up to its canvas, degrees counter-clockwise.
    float canvasRotation() const;

    /// The RectTransform of the parent object, or nullptr.
    RectTransform* parentRect() const;
    /// The rect of a parent (its localRect), or the whole canvas centred on the origin.
    Rect parentLocalRect() const;
    /// localRect and pivotInParent for a given parent rect (not for a canvas's root object).
    Rect localRectIn(const Rect& parent) const;
    Vec2 pivotInParentRect(const Rect& parent) const;
};

}  // namespace engine
