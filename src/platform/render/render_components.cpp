/*
 * Keeps renderers listed with the render system while they are enabled, supplies the order they
 * are sorted in, and turns shape lists and textured rectangles into canvas calls. Drawing works in
 * local coordinates, so the canvas must already carry the object's transform. Sprites draw one
 * quad, or a row of mirrored columns when the canvas has a screen fill set.
 */
#include "platform/render/render_components.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace engine {
namespace {
uint64_t nextCreationSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Renderer::Renderer() : creationSerial_(nextCreationSerial()) {}

bool Renderer::drawsBefore(const Renderer& a, const Renderer& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.orderInLayer != b.orderInLayer) return a.orderInLayer < b.orderInLayer;
    const float za = a.transform().position().z, zb = b.transform().position().z;
    if (za != zb) return za > zb;
    // Serials are unique, so two renderers never tie and equal layers and depths keep a stable
    // order from frame to frame.
    return a.creationSerial_ < b.creationSerial_;
}

void Renderer::onEnabled() {
    if (Engine::exists()) Engine::current().system<RenderSystem>().registerRenderer(this);
}

void Renderer::onDisabled() {
    if (!Engine::exists()) return;
    if (auto* system = Engine::current().findSystem<RenderSystem>()) system->unregisterRenderer(this);
}

void ShapeRenderer::draw(ShapeCanvas& canvas) {
    for (const Shape& shape : shapes) canvas.draw(shape);
}

Vec2 SpriteRenderer::drawnSize() const {
    // One non-zero component is enough for size to be used as it stands, so (3, 0) gives a height
    // of 0.
    if (size.x != 0 || size.y != 0) return size;
    if (!texture.valid() || pixelsPerUnit <= 0) return {};
    return {float(texture.width()) / pixelsPerUnit, float(texture.height()) / pixelsPerUnit};
}

void SpriteRenderer::draw(ShapeCanvas& canvas) {
    if (!texture.valid()) return;
    const Vec2 s = drawnSize();
    const float left = -pivot.x * s.x, bottom = -pivot.y * s.y;
    const float right = left + s.x, top = bottom + s.y;
    UvRect uv{uvOffset.x, uvOffset.y, uvOffset.x + uvScale.x, uvOffset.y + uvScale.y};
    if (flipX) std::swap(uv.u0, uv.u1);
    if (flipY) std::swap(uv.v0, uv.v1);
    const std::optional<Rect> cover = canvas.screenCover();
    // The tiling below divides by both sizes, so zero or negative ones take the single quad.
    if (!cover || s.x <= 0 || s.y <= 0) {
        canvas.image(texture, {left, top}, {right, top}, {right, bottom}, {left, bottom}, uv, Color::white());
        return;
    }
    // The image repeats along v, so the column grows to the cover's height with its v range.
    const float vPerUnit = (uv.v1 - uv.v0) / s.y;
    const float low = std::min(bottom, cover->y), high = std::max(top, cover->yMax());
    // With height 2 and v 0..1, reaching 1 unit above top moves v0 to -0.5, leaving the original
    // rectangle's texels in place.
    const UvRect tall{uv.u0, uv.v0 - (high - top) * vPerUnit, uv.u1, uv.v1 + (bottom - low) * vPerUnit};
    // Floor, not truncation, keeps the left side covered: left -2, width 4 and cover -5..5 give
    // columns -1 to 1.
    const int firstColumn = int(std::floor((cover->x - left) / s.x)), lastColumn = int(std::floor((cover->xMax() - left) / s.x));
    for (int column = firstColumn; column <= lastColumn; ++column) {
        UvRect u = tall;
        if (column % 2 != 0) std::swap(u.u0, u.u1);  // mirrored, so neighbours meet edge to edge
        const float x0 = left + float(column) * s.x, x1 = x0 + s.x;
        canvas.image(texture, {x0, high}, {x1, high}, {x1, low}, {x0, low}, u, Color::white());
    }
}

Affine2 worldMatrix(const Transform& transform) {
    const Vec3 s = transform.localScale();
    const Vec3 p = transform.localPosition();
    const Affine2 local = Affine2::trs(p.xy(), transform.localRotation(), s.xy());
    const Transform* parent = transform.parent();
    return parent ? worldMatrix(*parent) * local : local;
}

}  // namespace engine
