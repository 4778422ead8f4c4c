#pragma once
// Knife drawing shared by the hand, the icons and the ring parts.
#include "platform/render/render_canvas.h"

namespace art {

/// Draws knife index in its own frame (1 unit tall, point up, centred on the origin).
void drawKnifeLocal(engine::ShapeCanvas& canvas, int index);

}  // namespace art
