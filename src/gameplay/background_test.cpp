#include "gameplay/background_test.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_components.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_widgets.h"

void BackgroundTest::update() {
    // From the absolute time, not accumulated: a new speed jumps to where it puts the texture.
    // The texture repeats, so only the fraction matters (and keeps float precision).
    const double offset = engine::Engine::current().time() * double(ScrollSpeed);
    offsetY_ = float(offset - std::floor(offset));
    if (engine::SpriteRenderer* sprite = TestSprite.get()) sprite->uvOffset.y = offsetY_;
}

void BackgroundTest::SetMaterial(const std::string& mt) {
    if (mt.empty()) return;
    material_ = mt;
    if (engine::Image* image = TestImage.get()) image->sprite = mt;
    if (engine::SpriteRenderer* sprite = TestSprite.get()) {
        const engine::Texture texture = engine::RenderSystem::findSprite(mt);
        if (!texture) engine::DebugLog::error("Background material '" + mt + "' is not registered");
        sprite->texture = texture;
    }
}
