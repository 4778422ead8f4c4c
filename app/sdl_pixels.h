#pragma once
// Pointer positions for the SDL hosts (the window and the browser).
#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include "pixel_scale.h"
#include "platform/core/math.h"

/// The window's drawable size in pixels, whether SDL's renderer or our own draws into it.
inline void drawablePixels(SDL_Window* window, int& pixelsW, int& pixelsH) {
    pixelsW = pixelsH = 0;
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
        SDL_GetRendererOutputSize(renderer, &pixelsW, &pixelsH);
        return;
    }
#if defined(__EMSCRIPTEN__)
    // Our own rasterizer draws the page's canvas, at the canvas's own size.
    (void)window;
    emscripten_get_canvas_element_size("#canvas", &pixelsW, &pixelsH);
    return;
#endif
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(window, &pixelsW, &pixelsH);
#else
    SDL_GetWindowSize(window, &pixelsW, &pixelsH);
#endif
}

/// Window points (mouse and touch coordinates) to drawable pixels, which differ on high-density
/// screens.
inline engine::Vec2 toDrawablePixels(SDL_Window* window, int x, int y) {
    WindowPixelSizes sizes;
    SDL_GetWindowSize(window, &sizes.pointsW, &sizes.pointsH);
    drawablePixels(window, sizes.pixelsW, sizes.pixelsH);
    return pointsToPixels(sizes, x, y);
}
