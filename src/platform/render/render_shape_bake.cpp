#include "platform/render/render_shape_bake.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/render_components.h"
#include "platform/render/render_system.h"

namespace engine {
namespace {
// A renderer that needed this many new images within kWatchFrames is animated: drawn as shapes.
constexpr int kChangesBeforeDynamic = 4;
constexpr int64_t kWatchFrames = 180;
// Images and renderers unused for this long are forgotten.
constexpr int64_t kIdleFrames = 120;
// A baked image is reused while the scale on screen stays this close to the one it was made at.
constexpr float kScaleTolerance = 0.005f;
constexpr int kMaxImageSide = 1024;
constexpr int kMarginPixels = 2;

struct LookHash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <typename T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void add(Vec2 v) { add(v.x), add(v.y); }
    void add(Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(const Paint& p) {
        add(int(p.kind)), add(p.color), add(p.color2), add(p.start), add(p.end), add(p.radius);
    }
};

uint64_t lookOf(const ShapeRenderer& renderer) {
    LookHash h;
    for (const Shape& s : renderer.shapes) {
        if (!s.visible) continue;
        h.add(int(s.kind));
        h.add(s.points.size());
        for (const Vec2& p : s.points) h.add(p);
        h.add(s.centre), h.add(s.radius), h.add(s.thickness), h.add(s.startDegrees), h.add(s.endDegrees);
        h.add(s.size), h.add(s.cornerRadius), h.add(s.start), h.add(s.end), h.add(s.width), h.add(int(s.cap));
        h.add(s.fill), h.add(s.outline.color), h.add(s.outline.width);
    }
    return h.h;
}

// Records how far the triangles reach.
struct BoundsSink final : GeometrySink {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    void drawTriangles(const TextureData*, std::span<const CanvasVertex> vertices, std::span<const int>) override {
        for (const CanvasVertex& v : vertices) {
            minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
        }
    }
    bool empty() const { return minX > maxX; }
};

// The raster's premultiplied pixels (drawn over transparent black) as straight alpha, each
// empty pixel taking the colour of a neighbour so that smooth sampling shows no dark seam.
std::vector<uint8_t> straightWithBleed(const uint8_t* premultiplied, int w, int h) {
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 0);
    for (size_t i = 0; i < out.size(); i += 4) {
        const int a = premultiplied[i + 3];
        if (a == 0) continue;
        for (int k = 0; k < 3; ++k) out[i + size_t(k)] = uint8_t(std::min(255, (premultiplied[i + size_t(k)] * 255 + a / 2) / a));
        out[i + 3] = uint8_t(a);
    }
    std::vector<uint8_t> bled = out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &bled[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (p[3] != 0) continue;
            const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
            for (int k = 0; k < 4; ++k) {
                const int nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const uint8_t* q = &out[(size_t(ny) * size_t(w) + size_t(nx)) * 4];
                if (q[3] == 0) continue;
                std::memcpy(p, q, 3);
                break;
            }
        }
    return bled;
}
}  // namespace

const ShapeBakery::Baked* ShapeBakery::find(uint64_t look, float pixelsPerUnit, bool antialias) {
    for (Baked& b : baked_)
        if (b.look == look && b.antialias == antialias &&
            std::fabs(b.pixelsPerUnit - pixelsPerUnit) <= kScaleTolerance * pixelsPerUnit) {
            b.lastUsedFrame = frame_;
            return &b;
        }
    return nullptr;
}

const ShapeBakery::Baked* ShapeBakery::bake(const ShapeRenderer& renderer, uint64_t look, float pixelsPerUnit,
                                            bool antialias) {
    // The shapes in a frame that only scales (with the camera's flip), as on screen less the turn.
    const Affine2 scaled{pixelsPerUnit, 0, 0, -pixelsPerUnit, 0, 0};
    BoundsSink bounds;
    {
        ShapeCanvas measure(bounds);
        measure.setAntialiasing(antialias);
        measure.setTransform(scaled);
        for (const Shape& s : renderer.shapes) measure.draw(s);
        measure.flush();
    }
    if (bounds.empty()) return nullptr;
    const float left = std::floor(bounds.minX) - kMarginPixels, top = std::floor(bounds.minY) - kMarginPixels;
    const int w = int(std::ceil(bounds.maxX) - left) + kMarginPixels, h = int(std::ceil(bounds.maxY) - top) + kMarginPixels;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return nullptr;
    raster_.resize(w, h);
    raster_.clear(Color::clear());
    {
        ShapeCanvas paint(raster_);
        paint.setAntialiasing(antialias);
        paint.setTransform(Affine2::translation({-left, -top}) * scaled);
        for (const Shape& s : renderer.shapes) paint.draw(s);
        paint.flush();
    }
    ++bakes_;
    Baked b;
    b.look = look;
    b.pixelsPerUnit = pixelsPerUnit;
    b.antialias = antialias;
    b.texture = RenderSystem::createTexture(w, h, straightWithBleed(raster_.rgba(), w, h));
    b.topLeft = {left / pixelsPerUnit, -top / pixelsPerUnit};
    b.bottomRight = {(left + float(w)) / pixelsPerUnit, -(top + float(h)) / pixelsPerUnit};
    b.lastUsedFrame = frame_;
    baked_.push_back(std::move(b));
    return &baked_.back();
}

bool ShapeBakery::draw(const ShapeRenderer& renderer, ShapeCanvas& canvas, bool antialias) {
    // Only a turn, a move and an even scale with the camera's flip keep the image faithful.
    const Affine2& m = canvas.transform();
    const float xx = m.a * m.a + m.b * m.b, yy = m.c * m.c + m.d * m.d, xy = m.a * m.c + m.b * m.d;
    if (!(xx > 0) || std::fabs(xx - yy) > 1e-3f * xx || std::fabs(xy) > 1e-3f * xx || m.determinant() >= 0) return false;
    const float pixelsPerUnit = std::sqrt(xx);

    // A renderer whose look keeps needing new images (animated shapes, a scale tween) is drawn
    // as shapes until it settles.
    const uint64_t look = lookOf(renderer);
    Watched& w = watched_[&renderer];
    if (frame_ - w.firstSeenFrame > kWatchFrames) w.firstSeenFrame = frame_, w.changes = 0;
    w.look = look;
    w.lastUsedFrame = frame_;
    if (w.changes >= kChangesBeforeDynamic) return false;
    const Baked* b = find(look, pixelsPerUnit, antialias);
    if (!b) {
        ++w.changes;
        b = bake(renderer, look, pixelsPerUnit, antialias);
    }
    if (!b) return false;
    const Vec2 tl = b->topLeft, br = b->bottomRight;
    canvas.image(b->texture, tl, {br.x, tl.y}, br, {tl.x, br.y}, {}, Color::white());
    return true;
}

void ShapeBakery::endFrame() {
    ++frame_;
    if (frame_ % kIdleFrames != 0) return;
    std::erase_if(baked_, [&](const Baked& b) { return frame_ - b.lastUsedFrame > kIdleFrames; });
    std::erase_if(watched_, [&](const auto& e) { return frame_ - e.second.lastUsedFrame > kIdleFrames; });
}

}  // namespace engine
