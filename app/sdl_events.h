#pragma once
// SDL's pointer, key and window events as the game's input, for both SDL hosts (the window and
// the browser). What is a host's own (closing, focus, the page's viewport) stays in the host.
#include <SDL.h>

#include "platform/core/engine.h"

class ReplayWatch;

/// How one host wants its SDL events fed to the game.
struct SdlEventFeed {
    /// Only presses reach the game: the host releases each press itself on the next frame, as a
    /// scripted tap is (a recording must replay the run it was made from).
    bool pressesOnly = false;
    /// The host's way of telling the game its new drawable size after the window was resized.
    void (*updateScreenSize)(SDL_Window* window, engine::Engine& engine) = nullptr;
};

/// Feeds one SDL event to the game's input: the left button and the pointer in drawable pixels,
/// Escape and the phone's back key (on release) as the back key, and a resize as the new screen
/// size. Other events are left to the host.
void feedSdlEvent(const SDL_Event& event, SDL_Window* window, engine::Engine& engine, const SdlEventFeed& feed);

/// Feeds one SDL event to a watched replay: a press goes to the watch's buttons and never to the
/// game (the replay's own taps play it); Space pauses and plays on, F switches 2x speed, S or
/// End skips to the end, Enter at the end starts today's daily run; a resize is the new screen
/// size. Other events are left to the host.
void feedSdlEventToWatch(const SDL_Event& event, SDL_Window* window, ReplayWatch& watch, const SdlEventFeed& feed);
