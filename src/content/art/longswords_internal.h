#pragma once
// Longsword drawing shared by the second-battle skeleton and the shop icons.
#include "platform/render/render_canvas.h"

namespace art {

/// Draws longsword index in its own frame: guard at the origin, point up, longswordLocalLength() long.
void drawLongswordLocal(engine::ShapeCanvas& canvas, int index);
/// Pommel to tip, in the sword's own units, and the y of the middle of that span.
float longswordLocalLength();
float longswordLocalCentreY();

}  // namespace art
