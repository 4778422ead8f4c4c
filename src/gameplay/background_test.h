#pragma once
#include <string>

#include "platform/object.h"

namespace engine {
class Image;
}

/// The full-screen background whose texture scrolls along its height, by absolute game time.
class BackgroundTest : public engine::Component {
public:
    engine::Ref<engine::Image> TestImage;
    float ScrollSpeed = 0.5f;  // texture heights per second

    void update() override;
    /// Replaces the image's material (the name of its texture) when one is given (not empty).
    void SetMaterial(const std::string& mt);

    /// The current texture offset along the height, 0..1 (for the renderer).
    float textureOffsetY() const { return offsetY_; }

private:
    float offsetY_ = 0;
};
