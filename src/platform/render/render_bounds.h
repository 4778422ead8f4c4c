#pragma once
// How much of the world an object's look covers: the box around every sprite and visible shape
// drawn by it and its children, in world units.
#include "platform/core/math.h"

namespace engine {

class GameObject;

/// An axis-aligned box in world units; empty when nothing was drawn.
struct WorldBounds {
    Vec2 min;
    Vec2 max;
    bool empty = true;

    float width() const { return empty ? 0.0f : max.x - min.x; }
    float height() const { return empty ? 0.0f : max.y - min.y; }
};

/// The world box of the sprites and visible shapes of object and its children (hidden ones too:
/// the look, not what is shown this frame).
WorldBounds worldBoundsOfLook(const GameObject& object);

}  // namespace engine
