#pragma once
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

namespace engine {

/// What lies under a canvas point: the top-most graphic that takes presses, and the widget that
/// handles it (the nearest Selectable on it or up its hierarchy, or none).
struct UiHit {
    Graphic* graphic = nullptr;
    Selectable* handler = nullptr;
    explicit operator bool() const { return graphic != nullptr; }
};

/// The top-most raycast target under a point in canvas units: canvases from the highest sorting
/// order down, within a canvas the last drawn first. Objects inactive in the hierarchy, disabled
/// graphics, graphics with raycastTarget false and subtrees under a CanvasGroup with
/// blocksRaycasts false are passed through. A graphic whose colour is transparent still blocks.
UiHit raycastUi(Vec2 canvasPoint);

/// Routes the primary pointer to the UI. A press goes to the widget under it (held while the
/// pointer is down); its click runs on the release when the release lands on the same widget.
/// A press that moves UiDragHandler::kDragThresholdUnits while down becomes a drag of the
/// nearest drag handler at or above what it pressed: the held widget lets go without a click,
/// and the handler follows the pointer until the release.
///
/// It processes each frame's input once, the first time anything asks: whichever comes first of
/// a query below from game code in its per-frame hook, or its own tick after the per-frame hooks
/// (phase Tweens). So game code that asks isPointerOverUi() or pressWasTakenByUi() sees this
/// frame's press already routed, whatever order the objects update in. A Canvas creates it.
class UiEventSystem : public FrameSystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Tweens;

    /// The engine's event system (created on first use).
    static UiEventSystem& current();

    void tick(double deltaSeconds) override;
    void sceneUnloading(Scene&) override;

    /// True when the pointer is over a raycast target now.
    bool isPointerOverUi();
    /// True when this frame's press landed on a raycast target (so gameplay should ignore it).
    bool pressWasTakenByUi();
    /// The graphic that took this frame's press, or nullptr.
    GameObject* pressTarget();
    /// The widget held down by the pointer, or nullptr.
    Selectable* heldWidget() const { return held_.get(); }

    /// A click on an element as a player would do it: a press then a release at the centre of
    /// its rect, both routed through the real hit test (so whatever covers it takes the click).
    /// Returns the object of the graphic that took it, or nullptr when nothing was there.
    GameObject* click(GameObject& element);
    /// The centre of an element's rect in screen pixels for the current screen size.
    static Vec2 screenCenterOf(GameObject& element);

    /// Routes a press, a move of the held pointer and a release at screen pixels (the
    /// per-frame input path uses these).
    void pointerDown(Vec2 screenPixels);
    void pointerMoved(Vec2 screenPixels);
    void pointerUp(Vec2 screenPixels);
    /// A drag of the held pointer is under way.
    bool isDragging() const { return dragging_; }

private:
    void processFrame();
    Vec2 screenSize() const;

    int64_t processedFrame_ = -1;
    Ref<Graphic> pressGraphic_;       // what took the last press
    int64_t pressFrame_ = -1;         // frame of that press
    Ref<Selectable> held_;
    void finishDrag(Vec2 canvasPoint);
    Ref<Component> dragTarget_;  // the drag handler of the last press, while the pointer is down
    Vec2 dragStart_{};           // canvas units
    bool dragging_ = false;
};

}  // namespace engine
