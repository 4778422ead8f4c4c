#pragma once
#include "platform/core/object.h"
#include "platform/ui/ui_canvas.h"

namespace engine {

/// Lays its object's children out in a grid of fixed cells, row by row from the top left, the grid
/// centred in the object's rect. Children are placed when they come or go (checked each frame)
/// and whenever layoutChildren() is called; each needs a RectTransform (one is added).
class GridLayout : public Component {
public:
    int columns = 4;
    Vec2 cellSize{200, 200};  // canvas units
    Vec2 spacing{0, 0};       // canvas units between cells
    /// The grid is laid out as if it had at least this many rows, so that a short last page
    /// starts at the top like the full ones.
    int minRows = 0;

    void layoutChildren();
    void onStarted() override { layoutChildren(); }
    void update() override;

private:
    size_t laidOut_ = 0;
};

}  // namespace engine
