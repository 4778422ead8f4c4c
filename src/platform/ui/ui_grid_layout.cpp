/*
 * Derives the grid's size from the child count, then overwrites each child's anchors, pivot, size
 * and position. Every pass stores the count it handled, and the per-frame hook compares against
 * that.
 */
#include "platform/ui/ui_grid_layout.h"

#include <algorithm>

namespace engine {

void GridLayout::layoutChildren() {
    const auto& children = gameObject().children();
    laidOut_ = children.size();
    // A single short row is centred; once there are several rows they keep their columns.
    const int cols = std::max(1, std::min(columns, std::max(int(children.size()), minRows > 1 ? columns : 1)));
    // Rounds up: 5 children in 4 columns give (5 + 3) / 4 = 2 rows.
    const int rows = std::max(minRows, int((children.size() + size_t(cols) - 1) / size_t(cols)));
    const float width = float(cols) * cellSize.x + float(cols - 1) * spacing.x;
    const float height = float(rows) * cellSize.y + float(std::max(0, rows - 1)) * spacing.y;
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject& child = *children[i];
        RectTransform* rect = child.getComponent<RectTransform>();
        if (!rect) rect = &child.addComponent<RectTransform>();
        const int col = int(i) % cols, row = int(i) / cols;
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->pivot = {0.5f, 0.5f};
        rect->sizeDelta = cellSize;
        // Offsets run from the grid's centre: two 200-wide columns without spacing sit at x -100
        // and 100.
        rect->anchoredPosition = {-width * 0.5f + cellSize.x * 0.5f + float(col) * (cellSize.x + spacing.x),
                                  height * 0.5f - cellSize.y * 0.5f - float(row) * (cellSize.y + spacing.y)};
    }
}

// Only the count is compared, so changed cell sizes, spacing or columns need a layoutChildren()
// call.
void GridLayout::update() {
    if (gameObject().children().size() != laidOut_) layoutChildren();
}

}  // namespace engine
