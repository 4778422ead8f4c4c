#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace engine {

/// The primary pointer and the back key, as seen by the game during one frame. The host feeds
/// events (from SDL2 or a script) before the frame; the engine clears the per-frame flags after.
/// Positions are in screen pixels, origin at the top left, y down.
class Input {
public:
    bool pressedThisFrame() const { return pressed_; }
    bool releasedThisFrame() const { return released_; }
    bool isHeld() const { return held_; }
    Vec2 pointerPosition() const { return position_; }
    bool backReleasedThisFrame() const { return backReleased_; }

    /// Screen size in pixels (the canvas and camera map through it).
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 pixels) { screenSize_ = pixels; }

    // Fed by the host.
    void feedPress(Vec2 screenPixels);
    void feedRelease(Vec2 screenPixels);
    void feedMove(Vec2 screenPixels) { position_ = screenPixels; }
    void feedBackReleased() { backReleased_ = true; }
    /// Called by the engine at the end of each frame.
    void endFrame();

    /// A tap that a player program (a bot) gave the game straight, not through the host's input:
    /// counted, so that a recording of the run keeps it as a tap of its frame.
    void noteProgramTap() { ++programTaps_; }
    /// Program taps since the engine started.
    uint64_t programTapCount() const { return programTaps_; }

private:
    bool pressed_ = false;
    bool released_ = false;
    bool held_ = false;
    bool backReleased_ = false;
    Vec2 position_{};
    Vec2 screenSize_{1080, 1920};
    uint64_t programTaps_ = 0;
};

}  // namespace engine
