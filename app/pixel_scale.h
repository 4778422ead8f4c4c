#pragma once
// Window points (mouse and touch coordinates) to drawable pixels: on a high-density screen one
// point covers several pixels, and each axis keeps its own ratio (the drawable size is rounded).
#include "platform/core/math.h"

/// A window's size in points and its drawable area's size in pixels.
struct WindowPixelSizes {
    int pointsW = 0, pointsH = 0;
    int pixelsW = 0, pixelsH = 0;
};

/// The drawable pixel under the window point (x, y). An axis with no size in points (a window
/// not yet shown, or minimised) maps one to one.
inline engine::Vec2 pointsToPixels(const WindowPixelSizes& sizes, int x, int y) {
    const float sx = sizes.pointsW > 0 ? float(sizes.pixelsW) / float(sizes.pointsW) : 1.0f;
    const float sy = sizes.pointsH > 0 ? float(sizes.pixelsH) / float(sizes.pointsH) : 1.0f;
    return {float(x) * sx, float(y) * sy};
}
