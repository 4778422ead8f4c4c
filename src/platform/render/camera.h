#pragma once
#include "platform/core/object.h"

namespace engine {

/// An orthographic camera looking down the view axis. The one tagged "MainCamera" (or the
/// most recent one created, when none is tagged) is the main camera.
class Camera : public Component {
public:
    /// Half the visible height, in world units.
    float orthographicSize = 5.0f;
    /// Colour the view is cleared to (0xRRGGBBAA).
    unsigned backgroundColor = 0x101018ff;

    void onEnabled() override;
    void onDisabled() override;

    /// The main camera, or nullptr when none is active.
    static Camera* main();

    /// World point to screen pixels (origin top left, y down) and back, for a screen of this size.
    Vec2 worldToScreen(Vec2 world, Vec2 screenPixels) const;
    Vec2 screenToWorld(Vec2 screen, Vec2 screenPixels) const;
};

}  // namespace engine
