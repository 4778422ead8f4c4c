// The UI pass: canvases drawn over the world at the 1080 x 1920 reference size.
#include "platform/render_system.h"

namespace engine {

void RenderSystem::drawUi(ShapeCanvas&, Rect) {}

}  // namespace engine
