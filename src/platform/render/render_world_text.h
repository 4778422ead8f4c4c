#pragma once
#include "platform/core/object.h"

namespace engine {

/// Places a world text label in the world's drawing order, as Renderer::sortingLayer and
/// orderInLayer place a renderer. Read from the object of a Text that has no Canvas above it
/// (see RenderSystem); a world label without one sorts as layer 0, order 0. On a tie of layer,
/// order and depth a label draws after the renderers, so it reads on top of the art it labels.
/// Has no effect on labels inside a canvas.
class WorldTextSort : public Component {
public:
    /// Coarse order: higher layers draw on top.
    int sortingLayer = 0;
    /// Order within a layer: higher draws on top.
    int orderInLayer = 0;
};

}  // namespace engine
