#pragma once
// Drawing skeletons: the context a SkeletonDrawer draws into, and the renderer that gives a
// world skeleton its place in the drawing order.
#include "platform/render/render_canvas.h"
#include "platform/render/render_components.h"

namespace engine {

/// What a SkeletonDrawer draws onto. The canvas is already placed at the skeleton's origin in
/// skeleton units (y up, the same size as world units) and tinted by the component's colour
/// (and, on a UI canvas, by the group alpha), so a drawer applies only its slots' colours.
struct SkeletonDrawContext {
    ShapeCanvas& canvas;
    /// True for a SkeletonGraphic on a UI canvas, false for a SkeletonAnimation in the world.
    bool onUiCanvas = false;
    /// Target pixels per skeleton unit, for drawers that pick a level of detail.
    float pixelsPerUnit = 1;
};

/// A SkeletonGraphic's skeleton unit in canvas units: a skeleton made for the world appears on
/// a canvas at the size it would have under a camera showing 19.2 units of height.
inline constexpr float kCanvasUnitsPerSkeletonUnit = 100.0f;

/// Gives the SkeletonAnimation on the same object a place in the drawing order (layer, order,
/// tint). A SkeletonAnimation with a drawer and without one of these still draws, with layer 0
/// and order 0, after the renderers it ties with.
class SkeletonRenderer : public Renderer {
public:
    void draw(ShapeCanvas& canvas) override;
};

/// Draws a skeleton component's last applied pose with its drawer, if it has both, into
/// canvas (already placed and tinted). Used by the world and UI passes.
class SkeletonComponent;
void drawSkeleton(const SkeletonComponent& skeleton, ShapeCanvas& canvas, bool onUiCanvas);

}  // namespace engine
