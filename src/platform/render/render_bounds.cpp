/*
 * Builds a world-space box around the sprites and visible shapes of an object and its children.
 * Each of them is reduced to a local rectangle, whose corners go through that renderer's world
 * matrix and are merged one by one into the running box. Renderers of other kinds add nothing, and
 * with nothing to merge the box stays empty.
 */
#include "platform/render/render_bounds.h"

#include <algorithm>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render_affine.h"
#include "platform/render/render_components.h"

namespace engine {
namespace {

// The first point replaces min and max rather than merging with them, so their initial values
// cannot stretch the box.
void grow(WorldBounds& bounds, Vec2 p) {
    if (bounds.empty) {
        bounds.min = bounds.max = p;
        bounds.empty = false;
        return;
    }
    bounds.min = {std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y)};
    bounds.max = {std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y)};
}

/// Grows the bounds by the world corners of a local rectangle.
void growByLocalRect(WorldBounds& bounds, const Affine2& toWorld, Vec2 localMin, Vec2 localMax) {
    // All four corners are needed, as rotation can make any of them the extreme one: a 2 by 2 box
    // turned 45 degrees reaches 1.41 from its centre, not 1.
    const Vec2 corners[4] = {localMin, {localMin.x, localMax.y}, localMax, {localMax.x, localMin.y}};
    for (const Vec2& c : corners) grow(bounds, toWorld.apply(c));
}

/// The local bounding box of one shape.
void shapeBounds(const Shape& shape, Vec2& mn, Vec2& mx) {
    using Kind = Shape::Kind;
    switch (shape.kind) {
        case Kind::Polygon:
            mn = mx = shape.points.empty() ? Vec2{} : shape.points.front();
            for (const Vec2& p : shape.points) {
                mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
                mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
            }
            break;
        // A ring is measured as its full circle whatever its angles, so a short arc gets a box
        // larger than itself.
        case Kind::Circle:
        case Kind::Ring:
            mn = shape.centre - Vec2{shape.radius, shape.radius};
            mx = shape.centre + Vec2{shape.radius, shape.radius};
            break;
        case Kind::RoundedRect:
            mn = shape.centre - shape.size * 0.5f;
            mx = shape.centre + shape.size * 0.5f;
            break;
        case Kind::Line: {
            const float h = shape.width * 0.5f;
            // Half the width is added on both axes, which covers any direction and a round cap as
            // well.
            mn = {std::min(shape.start.x, shape.end.x) - h, std::min(shape.start.y, shape.end.y) - h};
            mx = {std::max(shape.start.x, shape.end.x) + h, std::max(shape.start.y, shape.end.y) + h};
            break;
        }
    }
}

}  // namespace

WorldBounds worldBoundsOfLook(const GameObject& object) {
    WorldBounds bounds;
    std::vector<Renderer*> renderers;
    object.getComponentsInChildren(renderers);
    for (Renderer* r : renderers) {
        const Affine2 toWorld = worldMatrix(r->transform());
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
            const Vec2 size = sprite->drawnSize();
            // A pivot of (0.5, 0.5) puts a 4 by 2 sprite at (-2, -1) to (2, 1).
            const Vec2 mn{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y};
            growByLocalRect(bounds, toWorld, mn, mn + size);
        } else if (auto* shapes = dynamic_cast<ShapeRenderer*>(r)) {
            for (const Shape& shape : shapes->shapes) {
                if (!shape.visible) continue;
                Vec2 mn, mx;
                shapeBounds(shape, mn, mx);
                growByLocalRect(bounds, toWorld, mn, mx);
            }
        }
    }
    return bounds;
}

}  // namespace engine
