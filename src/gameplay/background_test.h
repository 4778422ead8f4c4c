#pragma once
#include <string>

#include "platform/core/object.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

/// The full-screen background whose texture scrolls along its height, by absolute game time.
/// The game scene draws it in the world, behind everything (TestSprite): a UI image would cover
/// the world. A UI image (TestImage) takes the material too, for scenes that draw no world.
class BackgroundTest : public engine::Component {
public:
    engine::Ref<engine::Image> TestImage;
    /// The world picture that scrolls; its texture is the material.
    engine::Ref<engine::SpriteRenderer> TestSprite;
    float ScrollSpeed = 0.5f;  // texture heights per second

    void update() override;
    /// Replaces the material (the name of a registered sprite) when one is given (not empty).
    void SetMaterial(const std::string& mt);

    /// The current texture offset along the height, in [0, 1): t × ScrollSpeed, wrapped.
    float textureOffsetY() const { return offsetY_; }
    /// The material last set; empty until then.
    const std::string& materialName() const { return material_; }

private:
    float offsetY_ = 0;
    std::string material_;
};
