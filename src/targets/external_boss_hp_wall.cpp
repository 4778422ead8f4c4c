/*
 * Pulses a wall's scale without end. After the start delay StartMove() begins the shrinking half,
 * and each finished tween starts the opposite one through ApplyScaling().
 */
#include "targets/external_boss_hp_wall.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/log.h"
#include "platform/render/render_components.h"

namespace {

/// The world size of a sprite's bounds as "(x, y, z)"; a 2D sprite has no depth.
std::string BoundsSizeText(const engine::SpriteRenderer* sprite) {
    float x = 0, y = 0;
    if (sprite) {
        const engine::Vec2 local = sprite->drawnSize();
        const engine::Vec3 scale = sprite->gameObject().transform().lossyScale();
        // A mirrored sprite has a negative scale; its size stays positive, so a width of 2 at
        // scale -1.5 gives 3.
        x = std::abs(local.x * scale.x);
        y = std::abs(local.y * scale.y);
    }
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", x, y, 0.0);
    return text;
}

}  // namespace

void ExternalBossHPWall::onStarted() {
    invoke("StartMove", kStartDelaySeconds, [this] { StartMove(); });
    engine::DebugLog::log("width=" + BoundsSizeText(spriteRenderer.get()));
}

void ExternalBossHPWall::StartMove() { ApplyScaling(false); }

void ExternalBossHPWall::ApplyScaling(bool inverse) {
    // The target is absolute, not a factor on the current scale, so repeated pulses do not drift.
    const float s = inverse ? 1.0f : ScaleTest.minScale;
    const engine::Ref<ExternalBossHPWall> self(this);
    engine::tween::scale(gameObject(), {s, s, 1}, ScaleTest.time)
        .setEase(engine::Easing(ScaleTest.curve))
        .onComplete([self, inverse] {
            // The Ref ends the chain once the wall is gone.
            if (ExternalBossHPWall* wall = self.get()) wall->ApplyScaling(!inverse);
        });
}
