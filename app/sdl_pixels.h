#pragma once
// Pointer positions for the SDL hosts (the window and the browser).
#include <SDL.h>

#include "platform/core/math.h"

/// Window points (mouse and touch coordinates) to drawable pixels, which differ on high-density
/// screens.
inline engine::Vec2 toDrawablePixels(SDL_Window* window, int x, int y) {
    int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    SDL_GetRendererOutputSize(SDL_GetRenderer(window), &pixelsW, &pixelsH);
    const float sx = pointsW > 0 ? float(pixelsW) / float(pointsW) : 1.0f;
    const float sy = pointsH > 0 ? float(pixelsH) / float(pointsH) : 1.0f;
    return {float(x) * sx, float(y) * sy};
}
