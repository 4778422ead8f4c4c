/*
 * Turns pointer events into press and release flags that endFrame clears, while the held state
 * lasts until a release.
 */
#include "platform/core/input.h"

namespace engine {

void Input::feedPress(Vec2 screenPixels) {
    position_ = screenPixels;
    pressed_ = true;
    held_ = true;
}

void Input::feedRelease(Vec2 screenPixels) {
    position_ = screenPixels;
    released_ = true;
    held_ = false;
}

void Input::endFrame() {
    pressed_ = false;
    released_ = false;
    backReleased_ = false;
}

}  // namespace engine
