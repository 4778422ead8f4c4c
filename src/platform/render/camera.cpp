/*
 * Keeps the enabled cameras of the current context in a list and maps points between world units
 * and screen pixels. Enabling appends and disabling removes, so the list stays in enabling order;
 * the main-camera lookup walks it backwards, which lets the latest tagged camera win before
 * falling back to the latest of all.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <vector>

#include "platform/core/context.h"

namespace engine {
namespace {
struct ActiveCameras {
    std::vector<Camera*> cameras;
};
std::vector<Camera*>& activeCameras() { return context().get<ActiveCameras>().cameras; }
}  // namespace

void Camera::onEnabled() { activeCameras().push_back(this); }

void Camera::onDisabled() {
    auto& list = activeCameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
    auto& list = activeCameras();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->gameObject().tag() == "MainCamera") return *it;
    return list.empty() ? nullptr : list.back();
}

Vec2 Camera::worldToScreen(Vec2 world, Vec2 screenPixels) const {
    // With orthographicSize 5 and a screen 1000 pixels high, 1000 / 10 gives 100 pixels per unit
    // on both axes.
    const float pixelsPerUnit = screenPixels.y / (2.0f * orthographicSize);
    const Vec2 c = transform().position().xy();
    return {screenPixels.x * 0.5f + (world.x - c.x) * pixelsPerUnit, screenPixels.y * 0.5f - (world.y - c.y) * pixelsPerUnit};
}

Vec2 Camera::screenToWorld(Vec2 screen, Vec2 screenPixels) const {
    const float unitsPerPixel = (2.0f * orthographicSize) / screenPixels.y;
    const Vec2 c = transform().position().xy();
    return {c.x + (screen.x - screenPixels.x * 0.5f) * unitsPerPixel, c.y - (screen.y - screenPixels.y * 0.5f) * unitsPerPixel};
}

}  // namespace engine
