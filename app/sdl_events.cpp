/*
 * Sorts SDL events by type and hands them to one of two receivers: the engine's input while the
 * player plays, or a ReplayWatch while a replay is shown. Both paths turn button positions from
 * window points into drawable pixels first, and both pass a resize to the host's callback, which
 * may be null. Nothing is kept between calls.
 */
#include "sdl_events.h"

#include "replay_watch.h"
#include "sdl_pixels.h"

void feedSdlEvent(const SDL_Event& event, SDL_Window* window, engine::Engine& engine, const SdlEventFeed& feed) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                engine.input().feedPress(toDrawablePixels(window, event.button.x, event.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // With pressesOnly the mouse's own release is dropped, since the host feeds one
            // itself; letting both through would give one press two releases.
            if (event.button.button == SDL_BUTTON_LEFT && !feed.pressesOnly)
                engine.input().feedRelease(toDrawablePixels(window, event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (!feed.pressesOnly) engine.input().feedMove(toDrawablePixels(window, event.motion.x, event.motion.y));
            break;
        case SDL_KEYUP:
            // Waits for key up because a held key repeats only its key-down events, so one hold
            // gives one back action.
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) engine.input().feedBackReleased();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && feed.updateScreenSize) feed.updateScreenSize(window, engine);
            break;
        default: break;
    }
}

void feedSdlEventToWatch(const SDL_Event& event, SDL_Window* window, ReplayWatch& watch, const SdlEventFeed& feed) {
    // Needed only for the resize callback; no pointer or key event reaches this engine's input
    // from here.
    engine::Engine& engine = watch.session().engine();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) watch.press(toDrawablePixels(window, event.button.x, event.button.y));
            break;
        case SDL_KEYDOWN:
            // Without this check, holding Space would flip the pause with each repeated key-down
            // event.
            if (event.key.repeat) break;
            switch (event.key.keysym.sym) {
                case SDLK_SPACE: watch.togglePause(); break;
                case SDLK_f: watch.toggleSpeed(); break;
                case SDLK_s:
                case SDLK_END: watch.skipToEnd(); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: watch.askForDaily(); break;
                default: break;
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && feed.updateScreenSize) feed.updateScreenSize(window, engine);
            break;
        default: break;
    }
}
