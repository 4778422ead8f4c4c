#pragma once
// Pointer positions for the SDL hosts (the window and the browser).
#include <SDL.h>

#include "platform/core/math.h"

/// The window's drawable size in pixels, whether SDL's renderer or our own draws into it.
inline void drawablePixels(SDL_Window* window, int& pixelsW, int& pixelsH) {
    pixelsW = pixelsH = 0;
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
        SDL_GetRendererOutputSize(renderer, &pixelsW, &pixelsH);
        return;
    }
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(window, &pixelsW, &pixelsH);
#else
    SDL_GetWindowSize(window, &pixelsW, &pixelsH);
#endif
}

/// Window points (mouse and touch coordinates) to drawable pixels, which differ on high-density
/// screens.
inline engine::Vec2 toDrawablePixels(SDL_Window* window, int x, int y) {
    int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    drawablePixels(window, pixelsW, pixelsH);
    const float sx = pointsW > 0 ? float(pixelsW) / float(pointsW) : 1.0f;
    const float sy = pointsH > 0 ? float(pixelsH) / float(pointsH) : 1.0f;
    return {float(x) * sx, float(y) * sy};
}
