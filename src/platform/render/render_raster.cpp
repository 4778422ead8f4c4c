#include "platform/render/render_raster.h"

// The pixel loops are plain integer arithmetic over arrays; GCC vectorizes them only when asked.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize")
#endif

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/render/render_texture.h"

namespace engine {
namespace {
static_assert(std::endian::native == std::endian::little, "pixels are packed R first in memory");

// Coordinates farther out than this are a mistake upstream; such triangles are skipped rather
// than overflowing the integer pixel range.
constexpr float kMaxCoordinate = 1 << 20;

inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }
// x / 255 rounded, for x in 0 .. 255 * 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
// ceil for the pixel range (|v| < kMaxCoordinate): cheaper than the library call without SSE4.1.
inline int ceilToInt(float v) {
    const int t = int(v);
    return float(t) < v ? t + 1 : t;
}
inline uint32_t toByte(float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// div255 of both 16-bit lanes of x at once (each lane at most 255 * 255).
inline uint32_t div255Lanes(uint32_t x) {
    x += 0x00800080;
    return ((x + ((x >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
}

// Straight-alpha "over": the colour by its alpha plus what is there by the rest, two channels
// per multiply. The source's alpha lane is 255, so the result's alpha is a + da × (1 − a).
inline uint32_t blend(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a >= 255) return pack(r, g, b, 255);
    const uint32_t keep = 255 - a;
    const uint32_t rb = (r | (b << 16)) * a + (dst & 0x00ff00ff) * keep;
    const uint32_t ag = (g | (255u << 16)) * a + ((dst >> 8) & 0x00ff00ff) * keep;
    return div255Lanes(rb) | (div255Lanes(ag) << 8);
}

// One colour over many pixels: its share is worked out once.
struct FlatBlend {
    uint32_t rb, ag, keep;
    FlatBlend(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
        : rb((r | (b << 16)) * a), ag((g | (255u << 16)) * a), keep(255 - a) {}
    uint32_t over(uint32_t dst) const {
        return div255Lanes(rb + (dst & 0x00ff00ff) * keep) | (div255Lanes(ag + ((dst >> 8) & 0x00ff00ff) * keep) << 8);
    }
};

inline uint32_t texel(const uint8_t* pixels, int width, int x, int y) {
    uint32_t t;
    std::memcpy(&t, pixels + (size_t(y) * size_t(width) + size_t(x)) * 4, 4);
    return t;
}

// Both byte pairs of two texels at once: a + (b - a) × w / 256, w in 0..256.
inline uint32_t lerpTexel(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t rb = (((a & 0x00ff00ff) * (256 - w) + (b & 0x00ff00ff) * w) >> 8) & 0x00ff00ff;
    const uint32_t ag = ((((a >> 8) & 0x00ff00ff) * (256 - w) + ((b >> 8) & 0x00ff00ff) * w)) & 0xff00ff00;
    return rb | ag;
}

struct Sampler {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    bool smooth = true;

    // (u, v) in 16.16 texel units: texel (i, j) covers [i, i + 1) × [j, j + 1); for smooth
    // sampling the caller has added half a texel, so that the whole part is the texel right of
    // (below) the sample point and the fraction its weight.
    uint32_t atFixed(int32_t u, int32_t v) const {
        const int ix = std::max(u, 0) >> 16, iy = std::max(v, 0) >> 16;
        if (!smooth) return texel(pixels, width, std::min(ix, width - 1), std::min(iy, height - 1));
        const uint32_t wx = uint32_t(std::max(u, 0) >> 8) & 0xff, wy = uint32_t(std::max(v, 0) >> 8) & 0xff;
        const int x0 = std::clamp(ix - 1, 0, width - 1), x1 = std::min(ix, width - 1);
        const int y0 = std::clamp(iy - 1, 0, height - 1), y1 = std::min(iy, height - 1);
        const uint32_t top = lerpTexel(texel(pixels, width, x0, y0), texel(pixels, width, x1, y0), wx);
        const uint32_t bottom = lerpTexel(texel(pixels, width, x0, y1), texel(pixels, width, x1, y1), wx);
        return lerpTexel(top, bottom, wy);
    }
    // The smooth blend down one texel column at 16.16 texel row v (see atFixed).
    uint32_t column(int ix, int32_t v) const {
        const int iy = std::max(v, 0) >> 16;
        const uint32_t wy = uint32_t(std::max(v, 0) >> 8) & 0xff;
        const int x = std::clamp(ix, 0, width - 1);
        const int y0 = std::clamp(iy - 1, 0, height - 1), y1 = std::min(iy, height - 1);
        return lerpTexel(texel(pixels, width, x, y0), texel(pixels, width, x, y1), wy);
    }
};

// A value across the triangle: its value at the first pixel of a row and its step per pixel.
struct Plane {
    float atOrigin = 0, dx = 0, dy = 0;  // value at (0, 0) and its gradient
    float at(float x, float y) const { return atOrigin + dx * x + dy * y; }
};
}  // namespace

void SoftwareRasterizer::resize(int widthPixels, int heightPixels) {
    width_ = std::max(0, widthPixels);
    height_ = std::max(0, heightPixels);
    pixels_.resize(size_t(width_) * size_t(height_));
    setClip(nullptr);
}

void SoftwareRasterizer::clear(Color color) {
    ++frame_;
    const uint32_t c = pack(toByte(color.r * 255), toByte(color.g * 255), toByte(color.b * 255), toByte(color.a * 255));
    std::fill(pixels_.begin(), pixels_.end(), c);
}

void SoftwareRasterizer::setClip(const PixelClip* clip) {
    clipX0_ = 0, clipY0_ = 0, clipX1_ = width_, clipY1_ = height_;
    if (!clip) return;
    clipX0_ = std::clamp(clip->x, 0, width_);
    clipY0_ = std::clamp(clip->y, 0, height_);
    clipX1_ = std::clamp(clip->x + clip->width, clipX0_, width_);
    clipY1_ = std::clamp(clip->y + clip->height, clipY0_, height_);
}

void SoftwareRasterizer::drawTriangles(const TextureData* texture, std::span<const CanvasVertex> vertices,
                                       std::span<const int> indices) {
    if (texture && (texture->width <= 0 || texture->height <= 0 ||
                    texture->rgbaPixels.size() < size_t(texture->width) * size_t(texture->height) * 4))
        return;
    ++drawCalls;
    const float tw = texture ? float(texture->width) : 0, th = texture ? float(texture->height) : 0;
    auto corner = [&](int index) {
        const CanvasVertex& v = vertices[size_t(index)];
        return Corner{v.position.x,
                      v.position.y,
                      std::clamp(v.color.r, 0.0f, 1.0f) * 255,
                      std::clamp(v.color.g, 0.0f, 1.0f) * 255,
                      std::clamp(v.color.b, 0.0f, 1.0f) * 255,
                      std::clamp(v.color.a, 0.0f, 1.0f) * 255,
                      std::clamp(v.uv.x, 0.0f, 1.0f) * tw,
                      std::clamp(v.uv.y, 0.0f, 1.0f) * th};
    };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // An image quad (corners 0 1 2, 0 2 3, upright, one colour) may come from the cache.
        if (texture && i + 5 < indices.size() && indices[i + 3] == indices[i] && indices[i + 4] == indices[i + 2]) {
            const CanvasVertex &tl = vertices[size_t(indices[i])], &tr = vertices[size_t(indices[i + 1])],
                               &br = vertices[size_t(indices[i + 2])], &bl = vertices[size_t(indices[i + 5])];
            const bool upright = tl.position.y == tr.position.y && tr.position.x == br.position.x &&
                                 br.position.y == bl.position.y && bl.position.x == tl.position.x &&
                                 tl.uv.y == tr.uv.y && tr.uv.x == br.uv.x && br.uv.y == bl.uv.y && bl.uv.x == tl.uv.x &&
                                 tl.color == tr.color && tl.color == br.color && tl.color == bl.color;
            if (upright && uprightImage(*texture, corner(indices[i]), corner(indices[i + 2]), tl.color)) {
                trianglesDrawn += 2;
                i += 3;
                continue;
            }
        }
        ++trianglesDrawn;
        triangle(corner(indices[i]), corner(indices[i + 1]), corner(indices[i + 2]), texture);
    }
}

bool SoftwareRasterizer::uprightImage(const TextureData& texture, const Corner& a, const Corner& c, Color tint) {
    // Only images big enough for the cache to pay (backgrounds, panels) take this way.
    constexpr float kMinCachedPixels = 64 * 64;
    // Enough for a shop page's cards and panels with the backgrounds behind them; the pixel
    // budget keeps many big images (at a big window size) from taking much memory.
    constexpr size_t kMaxCachedImages = 40;
    constexpr size_t kMaxCachedPixels = size_t(8) << 20;
    const float x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x), y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
    if ((x1 - x0) * (y1 - y0) < kMinCachedPixels || !(x1 - x0 < kMaxCoordinate && y1 - y0 < kMaxCoordinate)) return false;
    const bool flipX = a.x > c.x, flipY = a.y > c.y;
    // Texel coordinates at the left / top and right / bottom edges.
    const float uL = flipX ? c.u : a.u, uR = flipX ? a.u : c.u, vT = flipY ? c.v : a.v, vB = flipY ? a.v : c.v;
    const bool smooth = texture.smooth;
    const float shift = smooth ? 0.5f : 0.0f;
    auto fixed = [](float v) { return int32_t(std::max(v, 0.0f) * 65536.0f + 0.5f); };
    ++imagesDrawn_;
    // The same image shown the same way is a copy; one that only moved up or down since the last
    // frame (a scrolling background) keeps its rows; several upright pieces of one image (the
    // cells of a repeating one) each keep their own.
    ResampledImage* entry = nullptr;
    ResampledImage* moved = nullptr;
    for (ResampledImage& r : resampled_) {
        if (r.textureId != texture.id || r.textureVersion != texture.version || r.x0 != x0 || r.x1 != x1 ||
            r.u0 != uL || r.u1 != uR)
            continue;
        if (r.shownY0 == y0 && r.shownY1 == y1 && r.shownV0 == vT && r.shownV1 == vB) {
            entry = &r;
            break;
        }
        if (r.lastFrame != frame_) moved = &r;
    }
    if (!entry) entry = moved;
    if (!entry) {
        size_t cachedPixels = 0;
        for (const ResampledImage& r : resampled_) cachedPixels += r.rows.size() + r.shown.size();
        if (resampled_.size() < kMaxCachedImages && cachedPixels < kMaxCachedPixels) {
            entry = &resampled_.emplace_back();
        } else {
            entry = &*std::min_element(resampled_.begin(), resampled_.end(),
                                       [](const ResampledImage& p, const ResampledImage& q) { return p.lastUsed < q.lastUsed; });
        }
        std::vector<uint32_t> rows = std::move(entry->rows), shown = std::move(entry->shown);
        *entry = ResampledImage{};
        entry->textureId = texture.id, entry->textureVersion = texture.version;
        entry->x0 = x0, entry->x1 = x1, entry->u0 = uL, entry->u1 = uR, entry->opaque = true;
        entry->rows = std::move(rows);
        entry->shown = std::move(shown);
        // Pixel centres inside the rectangle, within the image, as the triangles would light them.
        const int left = std::clamp(ceilToInt(x0 - 0.5f), 0, width_), right = std::clamp(ceilToInt(x1 - 0.5f), 0, width_);
        entry->left = left, entry->width = right - left;
        entry->rows.resize(size_t(entry->width) * size_t(texture.height));
        const float dudx = (uR - uL) / (x1 - x0);
        const int32_t du = int32_t(dudx * 65536.0f);
        const int32_t u0 = fixed(uL + (float(left) + 0.5f - x0) * dudx + shift);
        for (int ty = 0; ty < texture.height; ++ty) {
            uint32_t* out = &entry->rows[size_t(ty) * size_t(entry->width)];
            int32_t u = u0;
            for (int x = 0; x < entry->width; ++x, u += du) {
                const int ix = u >> 16;
                uint32_t t;
                if (smooth) {
                    const int xa = std::clamp(ix - 1, 0, texture.width - 1), xb = std::min(ix, texture.width - 1);
                    t = lerpTexel(texel(texture.rgbaPixels.data(), texture.width, xa, ty),
                                  texel(texture.rgbaPixels.data(), texture.width, xb, ty), uint32_t(u >> 8) & 0xff);
                } else {
                    t = texel(texture.rgbaPixels.data(), texture.width, std::min(ix, texture.width - 1), ty);
                }
                out[x] = t;
                if ((t >> 24) != 255) entry->opaque = false;
            }
        }
    }
    entry->lastUsed = imagesDrawn_;
    entry->lastFrame = frame_;

    const uint32_t tr = toByte(tint.r * 255), tg = toByte(tint.g * 255), tb = toByte(tint.b * 255),
                   ta = toByte(tint.a * 255);
    if (ta == 0) return true;
    const bool plain = tr == 255 && tg == 255 && tb == 255 && ta == 255;
    const int top = std::max(ceilToInt(y0 - 0.5f), clipY0_), bottom = std::min(ceilToInt(y1 - 0.5f), clipY1_);
    const int cx0 = std::max(entry->left, clipX0_), cx1 = std::min(entry->left + entry->width, clipX1_);
    const int n = cx1 - cx0;
    if (n <= 0) return true;
    // The rows on screen, blended down from the resampled texel rows unless the image has not
    // moved up or down since it was last shown.
    const int fullTop = std::clamp(ceilToInt(y0 - 0.5f), 0, height_), fullBottom = std::clamp(ceilToInt(y1 - 0.5f), 0, height_);
    if (!(entry->hasShown && entry->shownY0 == y0 && entry->shownY1 == y1 && entry->shownV0 == vT && entry->shownV1 == vB)) {
        entry->shown.resize(size_t(entry->width) * size_t(std::max(0, fullBottom - fullTop)));
        const float dvdy = (vB - vT) / (y1 - y0);
        for (int row = fullTop; row < fullBottom; ++row) {
            // The two texel rows around this screen row's sample point and the weight between them.
            const int32_t v = fixed(vT + (float(row) + 0.5f - y0) * dvdy + shift);
            const int iv = v >> 16;
            const int ya = smooth ? std::clamp(iv - 1, 0, texture.height - 1) : std::min(iv, texture.height - 1);
            const int yb = smooth ? std::min(iv, texture.height - 1) : ya;
            const uint32_t wy = smooth ? uint32_t(v >> 8) & 0xff : 0;
            const uint32_t* upper = &entry->rows[size_t(ya) * size_t(entry->width)];
            const uint32_t* lower = &entry->rows[size_t(yb) * size_t(entry->width)];
            uint32_t* out = &entry->shown[size_t(row - fullTop) * size_t(entry->width)];
            if (wy == 0 || ya == yb)
                std::memcpy(out, upper, size_t(entry->width) * 4);
            else
                for (int x = 0; x < entry->width; ++x) out[x] = lerpTexel(upper[x], lower[x], wy);
        }
        entry->hasShown = true;
        entry->shownY0 = y0, entry->shownY1 = y1, entry->shownV0 = vT, entry->shownV1 = vB;
        entry->shownTop = fullTop, entry->shownBottom = fullBottom;
    }
    for (int row = top; row < bottom; ++row) {
        const uint32_t* in = &entry->shown[size_t(row - entry->shownTop) * size_t(entry->width) + size_t(cx0 - entry->left)];
        uint32_t* out = &pixels_[size_t(row) * size_t(width_) + size_t(cx0)];
        pixelsFilled += n;
        if (plain && entry->opaque) {
            std::memcpy(out, in, size_t(n) * 4);
            continue;
        }
        for (int x = 0; x < n; ++x) {
            const uint32_t t = in[x];
            uint32_t r = t & 0xff, g = (t >> 8) & 0xff, b = (t >> 16) & 0xff, al = t >> 24;
            if (!plain) r = div255(r * tr), g = div255(g * tg), b = div255(b * tb), al = div255(al * ta);
            if (al) out[x] = blend(out[x], r, g, b, al);
        }
    }
    return true;
}

void SoftwareRasterizer::triangle(const Corner& a, const Corner& b, const Corner& c, const TextureData* texture) {
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (!(std::fabs(area) > 1e-6f)) return;  // no area (or not a number)
    for (const Corner* p : {&a, &b, &c})
        if (!(std::fabs(p->x) < kMaxCoordinate && std::fabs(p->y) < kMaxCoordinate)) return;

    // Rows from the top corner down; the long edge runs top to bottom, the short ones meet at mid.
    const Corner* v[3] = {&a, &b, &c};
    auto above = [](const Corner* p, const Corner* q) { return p->y < q->y || (p->y == q->y && p->x < q->x); };
    if (above(v[1], v[0])) std::swap(v[0], v[1]);
    if (above(v[2], v[1])) std::swap(v[1], v[2]);
    if (above(v[1], v[0])) std::swap(v[0], v[1]);
    const Corner &top = *v[0], &mid = *v[1], &bottom = *v[2];
    const int rowFirst = std::max(clipY0_, (ceilToInt(top.y - 0.5f)));
    const int rowEnd = std::min(clipY1_, (ceilToInt(bottom.y - 0.5f)));
    if (rowFirst >= rowEnd) return;
    const float side = (mid.x - top.x) * (bottom.y - top.y) - (bottom.x - top.x) * (mid.y - top.y);
    if (side == 0) return;
    const bool midOnLeft = side < 0;
    // Every edge is walked from its upper end with the same arithmetic in every triangle that
    // shares it, so neighbours meet exactly: no pixel lit twice, none left out.
    const float slopeLong = (bottom.x - top.x) / (bottom.y - top.y);
    const float slopeUpper = mid.y > top.y ? (mid.x - top.x) / (mid.y - top.y) : 0;
    const float slopeLower = bottom.y > mid.y ? (bottom.x - mid.x) / (bottom.y - mid.y) : 0;

    const float inverseArea = 1 / area;
    auto plane = [&](float Corner::*field) {
        const float fa = a.*field, fb = b.*field, fc = c.*field;
        Plane p;
        p.dx = ((fb - fa) * (c.y - a.y) - (fc - fa) * (b.y - a.y)) * inverseArea;
        p.dy = ((fc - fa) * (b.x - a.x) - (fb - fa) * (c.x - a.x)) * inverseArea;
        p.atOrigin = fa - p.dx * a.x - p.dy * a.y;
        return p;
    };
    const uint32_t r8 = toByte(a.r), g8 = toByte(a.g), b8 = toByte(a.b), a8 = toByte(a.a);
    const bool flatColor = r8 == toByte(b.r) && r8 == toByte(c.r) && g8 == toByte(b.g) && g8 == toByte(c.g) &&
                           b8 == toByte(b.b) && b8 == toByte(c.b) && a8 == toByte(b.a) && a8 == toByte(c.a);
    if (flatColor && a8 == 0) return;
    const bool opaque = toByte(a.a) == 255 && toByte(b.a) == 255 && toByte(c.a) == 255;
    Plane pr, pg, pb, pa, pu, pv;
    if (!flatColor) pr = plane(&Corner::r), pg = plane(&Corner::g), pb = plane(&Corner::b), pa = plane(&Corner::a);
    Sampler sampler;
    if (texture) {
        pu = plane(&Corner::u);
        pv = plane(&Corner::v);
        sampler = {texture->rgbaPixels.data(), texture->width, texture->height, texture->smooth};
    }
    const bool plainTexel = flatColor && r8 == 255 && g8 == 255 && b8 == 255 && a8 == 255;

    // Interpolation in 16.16 fixed point along a row: whole numbers out with a shift, no
    // conversion per pixel.
    auto fixed = [](float v) {
        const float f = v * 65536.0f;
        return int32_t(f >= 0 ? f + 0.5f : f - 0.5f);
    };
    auto channel = [](int32_t v) { return uint32_t(std::clamp(v >> 16, 0, 255)); };
    for (int row = rowFirst; row < rowEnd; ++row) {
        const float cy = float(row) + 0.5f;
        const float xLong = top.x + slopeLong * (cy - top.y);
        const float xShort = cy < mid.y ? top.x + slopeUpper * (cy - top.y) : mid.x + slopeLower * (cy - mid.y);
        const float xLeft = midOnLeft ? xShort : xLong, xRight = midOnLeft ? xLong : xShort;
        const int first = std::max(clipX0_, ceilToInt(xLeft - 0.5f));
        const int end = std::min(clipX1_, ceilToInt(xRight - 0.5f));
        if (first >= end) continue;
        pixelsFilled += end - first;
        uint32_t* out = &pixels_[size_t(row) * size_t(width_)];
        const float cx = float(first) + 0.5f;
        int32_t r = 0, g = 0, bl = 0, al = 0, dr = 0, dg = 0, db = 0, da = 0;
        if (!flatColor) {
            // Half a step of rounding comes with the start value.
            r = fixed(pr.at(cx, cy) + 0.5f), g = fixed(pg.at(cx, cy) + 0.5f);
            bl = fixed(pb.at(cx, cy) + 0.5f), al = fixed(pa.at(cx, cy) + 0.5f);
            dr = fixed(pr.dx), dg = fixed(pg.dx), db = fixed(pb.dx), da = fixed(pa.dx);
        }
        if (!texture) {
            if (flatColor) {
                if (a8 == 255) {
                    std::fill(out + first, out + end, pack(r8, g8, b8, 255));
                } else {
                    const FlatBlend paint(r8, g8, b8, a8);
                    for (int x = first; x < end; ++x) out[x] = paint.over(out[x]);
                }
                continue;
            }
            // Values step linearly, so when both ends of the row are in range every pixel is.
            const int32_t last = end - first - 1;
            auto inRange = [&](int32_t v, int32_t d) {
                const int32_t e = v + d * last;
                return v >= 0 && v < (256 << 16) && e >= 0 && e < (256 << 16);
            };
            const bool exact = inRange(r, dr) && inRange(g, dg) && inRange(bl, db) && inRange(al, da);
            if (opaque) {  // a gradient fill: nothing underneath shows
                if (exact) {
                    for (int x = first; x < end; ++x) {
                        out[x] = pack(uint32_t(r >> 16), uint32_t(g >> 16), uint32_t(bl >> 16), 255);
                        r += dr, g += dg, bl += db;
                    }
                } else {
                    for (int x = first; x < end; ++x) {
                        out[x] = pack(channel(r), channel(g), channel(bl), 255);
                        r += dr, g += dg, bl += db;
                    }
                }
                continue;
            }
            if (exact) {
                for (int x = first; x < end; ++x) {
                    out[x] = blend(out[x], uint32_t(r >> 16), uint32_t(g >> 16), uint32_t(bl >> 16), uint32_t(al >> 16));
                    r += dr, g += dg, bl += db, al += da;
                }
            } else {
                for (int x = first; x < end; ++x) {
                    out[x] = blend(out[x], channel(r), channel(g), channel(bl), channel(al));
                    r += dr, g += dg, bl += db, al += da;
                }
            }
            continue;
        }
        // Texel coordinates with the half-texel shift of bilinear sampling already in.
        const float shift = sampler.smooth ? 0.5f : 0.0f;
        int32_t u = fixed(std::max(pu.at(cx, cy) + shift, 0.0f)), v = fixed(std::max(pv.at(cx, cy) + shift, 0.0f));
        const int32_t du = fixed(pu.dx), dv = fixed(pv.dx);
        // Along a row of an upright image v stays put: the two rows of texels blended down once
        // per texel column serve every pixel between them (a magnified background pays one blend
        // a pixel instead of three).
        const bool rowStill = sampler.smooth && dv == 0;
        int column = INT32_MIN;
        uint32_t left = 0, right = 0;
        for (int x = first; x < end; ++x) {
            uint32_t t;
            if (rowStill) {
                const int ix = std::max(u, 0) >> 16;
                if (ix != column) {
                    if (ix == column + 1) {
                        left = right;
                        right = sampler.column(ix, v);
                    } else {
                        left = sampler.column(ix - 1, v);
                        right = sampler.column(ix, v);
                    }
                    column = ix;
                }
                // Two clear texels blend to a clear one: nothing to draw (the glyph atlas's gaps).
                if (((left | right) >> 24) == 0) {
                    u += du;
                    if (!flatColor) r += dr, g += dg, bl += db, al += da;
                    continue;
                }
                t = lerpTexel(left, right, uint32_t(std::max(u, 0) >> 8) & 0xff);
            } else {
                t = sampler.atFixed(u, v);
            }
            u += du, v += dv;
            if ((t >> 24) == 0) {  // clear whatever the tint
                if (!plainTexel && !flatColor) r += dr, g += dg, bl += db, al += da;
                continue;
            }
            uint32_t tr = t & 0xff, tg = (t >> 8) & 0xff, tb = (t >> 16) & 0xff, ta = t >> 24;
            if (!plainTexel) {
                uint32_t mr = r8, mg = g8, mb = b8, ma = a8;
                if (!flatColor) {
                    mr = channel(r), mg = channel(g), mb = channel(bl), ma = channel(al);
                    r += dr, g += dg, bl += db, al += da;
                }
                tr = div255(tr * mr), tg = div255(tg * mg), tb = div255(tb * mb), ta = div255(ta * ma);
            }
            if (ta == 0) continue;
            out[x] = blend(out[x], tr, tg, tb, ta);
        }
    }
}

}  // namespace engine
