#include "platform/render/render_raster.h"

// The pixel loops are plain integer arithmetic over arrays; GCC vectorizes them only when asked.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize")
#endif

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/render/render_raster_pixels.h"
#include "platform/render/render_texture.h"

namespace engine {
namespace {
using namespace raster;

// Coordinates farther out than this are a mistake upstream; such triangles are skipped rather
// than overflowing the integer pixel range.
constexpr float kMaxCoordinate = 1 << 20;

// ceil for the pixel range (|v| < kMaxCoordinate): cheaper than the library call without SSE4.1,
// and without a branch, which pixel edges at random fractions would mispredict half the time.
inline int ceilToInt(float v) {
    const int t = int(v);
    return t + int(float(t) < v);
}
// A value across the triangle: its value at the first pixel of a row and its step per pixel.
struct Plane {
    float atOrigin = 0, dx = 0, dy = 0;  // value at (0, 0) and its gradient
    float at(float x, float y) const { return atOrigin + dx * x + dy * y; }
};

// The image being drawn and the columns the clip leaves.
struct SpanTarget {
    uint32_t* pixels;
    int width, clipLeft, clipRight;
};

// An upright rectangle given by two opposite corners: its edges, and the texel coordinates at
// them (a corner may be any of the four, so the image may be mirrored).
struct UprightRect {
    float x0, x1, y0, y1;  // left, right, top, bottom
    float uL, uR, vT, vB;  // at the left, right, top and bottom edges

    template <class Corner>
    static UprightRect of(const Corner& a, const Corner& c) {
        const bool flipX = a.x > c.x, flipY = a.y > c.y;
        return {std::min(a.x, c.x), std::max(a.x, c.x), std::min(a.y, c.y), std::max(a.y, c.y),
                flipX ? c.u : a.u,  flipX ? a.u : c.u,  flipY ? c.v : a.v,  flipY ? a.v : c.v};
    }
};

// Which pixels of each row a triangle lights. Rows run from the top corner down; the long edge
// runs top to bottom and the short ones meet at the middle corner. Every edge is walked from its
// upper end with the same arithmetic in every triangle that shares it, so neighbours meet
// exactly: no pixel lit twice, none left out.
struct TriangleRows {
    float topX = 0, topY = 0, midX = 0, midY = 0;
    float slopeLong = 0, slopeUpper = 0, slopeLower = 0;
    bool midOnLeft = false;
    int first = 0, middle = 0, end = 0;  // rows [first, middle) end on the upper short edge, [middle, end) on the lower

    template <class Corner>
    static std::optional<TriangleRows> of(const Corner& a, const Corner& b, const Corner& c, int clipTop, int clipBottom) {
        const Corner* v[3] = {&a, &b, &c};
        auto above = [](const Corner* p, const Corner* q) { return p->y < q->y || (p->y == q->y && p->x < q->x); };
        if (above(v[1], v[0])) std::swap(v[0], v[1]);
        if (above(v[2], v[1])) std::swap(v[1], v[2]);
        if (above(v[1], v[0])) std::swap(v[0], v[1]);
        const Corner &top = *v[0], &mid = *v[1], &bottom = *v[2];
        TriangleRows r;
        r.first = std::max(clipTop, ceilToInt(top.y - 0.5f));
        r.end = std::min(clipBottom, ceilToInt(bottom.y - 0.5f));
        if (r.first >= r.end) return std::nullopt;
        const float side = (mid.x - top.x) * (bottom.y - top.y) - (bottom.x - top.x) * (mid.y - top.y);
        if (side == 0) return std::nullopt;
        r.midOnLeft = side < 0;
        r.topX = top.x, r.topY = top.y, r.midX = mid.x, r.midY = mid.y;
        r.slopeLong = (bottom.x - top.x) / (bottom.y - top.y);
        r.slopeUpper = mid.y > top.y ? (mid.x - top.x) / (mid.y - top.y) : 0;
        r.slopeLower = bottom.y > mid.y ? (bottom.x - mid.x) / (bottom.y - mid.y) : 0;
        // A row's centre is above the middle corner exactly when the row is above this one.
        r.middle = std::clamp(ceilToInt(mid.y - 0.5f), r.first, r.end);
        return r;
    }

    // Calls span(row pixels, row centre y, first, end) for every row with pixels lit in the
    // clip, and returns how many it lit.
    template <class Span>
    int64_t forEachSpan(const SpanTarget& target, Span&& span) const {
        // Everything the loop reads is copied into locals: the pixel stores are through uint32_t
        // pointers, which may alias any int, so members would be read again for every pixel.
        uint32_t* const pixels = target.pixels;
        const size_t width = size_t(target.width);
        const int clipLeft = target.clipLeft, clipRight = target.clipRight;
        const float tx = topX, ty = topY, longSlope = slopeLong;
        const bool leftShort = midOnLeft;
        int64_t lit = 0;
        auto walk = [&](int from, int to, float shortX, float shortY, float slopeShort) {
            for (int row = from; row < to; ++row) {
                const float cy = float(row) + 0.5f;
                const float xLong = tx + longSlope * (cy - ty);
                const float xShort = shortX + slopeShort * (cy - shortY);
                const float xLeft = leftShort ? xShort : xLong, xRight = leftShort ? xLong : xShort;
                const int firstX = std::max(clipLeft, ceilToInt(xLeft - 0.5f));
                const int endX = std::min(clipRight, ceilToInt(xRight - 0.5f));
                if (firstX >= endX) continue;
                lit += endX - firstX;
                span(pixels + size_t(row) * width, cy, firstX, endX);
            }
        };
        walk(first, middle, topX, topY, slopeUpper);
        walk(middle, end, midX, midY, slopeLower);
        return lit;
    }
};

int64_t fillFlat(const TriangleRows& rows, const SpanTarget& target, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 255) {
        const uint32_t colour = pack(r, g, b, 255);
        return rows.forEachSpan(target, [=](uint32_t* out, float, int first, int end) { std::fill(out + first, out + end, colour); });
    }
    const FlatBlend paint(r, g, b, a);
    return rows.forEachSpan(target, [=](uint32_t* out, float, int first, int end) { paint.overSpan(out + first, end - first); });
}

// One colour whose alpha changes across the triangle.
int64_t fillFading(const TriangleRows& rows, const SpanTarget& target, float r, float g, float b, const Plane& alpha) {
    // Rounded as the gradient fill rounds its channels, so that both draw the same pixels.
    const uint32_t r8 = channelOf(fixedPoint(r + 0.5f)), g8 = channelOf(fixedPoint(g + 0.5f)),
                   b8 = channelOf(fixedPoint(b + 0.5f));
    const int32_t step = fixedPoint(alpha.dx);
    const Plane ramp = alpha;
    return rows.forEachSpan(target, [=](uint32_t* out, float cy, int first, int end) {
        blendFadingRun(out + first, end - first, r8, g8, b8, fixedPoint(ramp.at(float(first) + 0.5f, cy) + 0.5f), step);
    });
}

struct ColourPlanes {
    Plane r, g, b, a;
};

// Pixels [first, end) of a row at centre height cy in colours that change linearly across it.
void blendGradientRun(uint32_t* out, float cy, int first, int end, const ColourPlanes& p, bool opaque) {
    const int32_t dr = fixedPoint(p.r.dx), dg = fixedPoint(p.g.dx), db = fixedPoint(p.b.dx), da = fixedPoint(p.a.dx);
    const float cx = float(first) + 0.5f;
    // Half a step of rounding comes with the start value.
    int32_t r = fixedPoint(p.r.at(cx, cy) + 0.5f), g = fixedPoint(p.g.at(cx, cy) + 0.5f);
    int32_t bl = fixedPoint(p.b.at(cx, cy) + 0.5f), al = fixedPoint(p.a.at(cx, cy) + 0.5f);
    // Values step linearly, so when both ends of the row are in range every pixel is.
    const int32_t last = end - first - 1;
    auto inRange = [&](int32_t v, int32_t d) {
        const int32_t e = v + d * last;
        return v >= 0 && v < (256 << 16) && e >= 0 && e < (256 << 16);
    };
    const bool exact = inRange(r, dr) && inRange(g, dg) && inRange(bl, db) && inRange(al, da);
    if (opaque) {  // nothing underneath shows
        if (exact) {
            for (int x = first; x < end; ++x) {
                out[x] = pack(uint32_t(r >> 16), uint32_t(g >> 16), uint32_t(bl >> 16), 255);
                r += dr, g += dg, bl += db;
            }
        } else {
            for (int x = first; x < end; ++x) {
                out[x] = pack(channelOf(r), channelOf(g), channelOf(bl), 255);
                r += dr, g += dg, bl += db;
            }
        }
        return;
    }
    if (exact) {
        blendSteppingRun(out + first, end - first, r, g, bl, al, dr, dg, db, da);
    } else {
        for (int x = first; x < end; ++x) {
            out[x] = blend(out[x], channelOf(r), channelOf(g), channelOf(bl), channelOf(al));
            r += dr, g += dg, bl += db, al += da;
        }
    }
}

int64_t fillGradient(const TriangleRows& rows, const SpanTarget& target, const ColourPlanes& p, bool opaque) {
    return rows.forEachSpan(target, [&](uint32_t* out, float cy, int first, int end) { blendGradientRun(out, cy, first, end, p, opaque); });
}

// A texture sampled across the triangle and multiplied by the vertex colour: one colour (flat)
// or interpolated (tint).
struct TexturedPaint {
    Sampler sampler;
    Plane u, v;
    uint32_t flat[4];  // r g b a, when flat
    ColourPlanes tint;
    bool flatTint;
};

// A triangle's rows of an upright image in one tint.
struct UprightTexelRow {
    const TexturedPaint& paint;
    float shift;

    void operator()(uint32_t* out, float cy, int first, int end) const {
        const float cx = float(first) + 0.5f;
        const int32_t u = fixedPoint(std::max(paint.u.at(cx, cy) + shift, 0.0f));
        const int32_t v = fixedPoint(std::max(paint.v.at(cx, cy) + shift, 0.0f));
        blendUprightTexels(out, first, end, paint.sampler, paint.flat, u, fixedPoint(paint.u.dx), v);
    }
};

int64_t fillTextured(const TriangleRows& rows, const SpanTarget& target, const TexturedPaint& p) {
    // Texel coordinates with the half-texel shift of bilinear sampling already in.
    const float shift = p.sampler.smooth ? 0.5f : 0.0f;
    int32_t dr = 0, dg = 0, db = 0, da = 0;
    if (!p.flatTint) dr = fixedPoint(p.tint.r.dx), dg = fixedPoint(p.tint.g.dx), db = fixedPoint(p.tint.b.dx), da = fixedPoint(p.tint.a.dx);
    // Along a row of an upright image v stays put: the two rows of texels blended down once per
    // texel column serve every pixel between them (a magnified background pays one blend a
    // pixel instead of three).
    const bool rowStill = p.sampler.smooth && fixedPoint(p.v.dx) == 0;
    if (rowStill && p.flatTint) return rows.forEachSpan(target, UprightTexelRow{p, shift});
    return rows.forEachSpan(target, [=, &p](uint32_t* out, float cy, int first, int end) {
        // Locals, not the closure's members: the pixel stores could alias them.
        const uint32_t r8 = p.flat[0], g8 = p.flat[1], b8 = p.flat[2], a8 = p.flat[3];
        const Sampler sampler = p.sampler;
        const bool flatColor = p.flatTint, plainTexel = flatColor && r8 == 255 && g8 == 255 && b8 == 255 && a8 == 255;
        const int32_t du = fixedPoint(p.u.dx), dv = fixedPoint(p.v.dx);
        const float cx = float(first) + 0.5f;
        int32_t r = 0, g = 0, bl = 0, al = 0;
        if (!flatColor) {
            r = fixedPoint(p.tint.r.at(cx, cy) + 0.5f), g = fixedPoint(p.tint.g.at(cx, cy) + 0.5f);
            bl = fixedPoint(p.tint.b.at(cx, cy) + 0.5f), al = fixedPoint(p.tint.a.at(cx, cy) + 0.5f);
        }
        int32_t u = fixedPoint(std::max(p.u.at(cx, cy) + shift, 0.0f)), v = fixedPoint(std::max(p.v.at(cx, cy) + shift, 0.0f));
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
                    mr = channelOf(r), mg = channelOf(g), mb = channelOf(bl), ma = channelOf(al);
                    r += dr, g += dg, bl += db, al += da;
                }
                tr = div255(tr * mr), tg = div255(tg * mg), tb = div255(tb * mb), ta = div255(ta * ma);
            }
            if (ta == 0) continue;
            out[x] = blend(out[x], tr, tg, tb, ta);
        }
    });
}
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
    // Each vertex is made a corner once, however many triangles share it.
    const float tw = texture ? float(texture->width) : 0, th = texture ? float(texture->height) : 0;
    corners_.resize(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) {
        const CanvasVertex& v = vertices[k];
        Corner& c = corners_[k];
        c = Corner{v.position.x,
                   v.position.y,
                   std::clamp(v.color.r, 0.0f, 1.0f) * 255,
                   std::clamp(v.color.g, 0.0f, 1.0f) * 255,
                   std::clamp(v.color.b, 0.0f, 1.0f) * 255,
                   std::clamp(v.color.a, 0.0f, 1.0f) * 255,
                   std::clamp(v.uv.x, 0.0f, 1.0f) * tw,
                   std::clamp(v.uv.y, 0.0f, 1.0f) * th,
                   0};
        c.bytes = pack(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
    }
    auto corner = [&](int index) -> const Corner& { return corners_[size_t(index)]; };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // An image quad (corners 0 1 2, 0 2 3, upright, one colour) may come from the cache.
        if (texture && i + 5 < indices.size() && indices[i + 3] == indices[i] && indices[i + 4] == indices[i + 2]) {
            const CanvasVertex &tl = vertices[size_t(indices[i])], &tr = vertices[size_t(indices[i + 1])],
                               &br = vertices[size_t(indices[i + 2])], &bl = vertices[size_t(indices[i + 5])];
            const bool upright = tl.position.y == tr.position.y && tr.position.x == br.position.x &&
                                 br.position.y == bl.position.y && bl.position.x == tl.position.x &&
                                 tl.uv.y == tr.uv.y && tr.uv.x == br.uv.x && br.uv.y == bl.uv.y && bl.uv.x == tl.uv.x &&
                                 tl.color == tr.color && tl.color == br.color && tl.color == bl.color;
            if (upright && (uprightImage(*texture, corner(indices[i]), corner(indices[i + 2]), tl.color) ||
                            uprightQuad(*texture, corner(indices[i]), corner(indices[i + 2])))) {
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
    const auto [x0, x1, y0, y1, uL, uR, vT, vB] = UprightRect::of(a, c);
    if ((x1 - x0) * (y1 - y0) < kMinCachedPixels || !(x1 - x0 < kMaxCoordinate && y1 - y0 < kMaxCoordinate)) return false;
    const bool smooth = texture.smooth;
    const float shift = smooth ? 0.5f : 0.0f;
    auto fixed = [](float v) { return int32_t(std::max(v, 0.0f) * 65536.0f + 0.5f); };
    // The texel rows the rectangle samples, with a row to spare on either side.
    const int texelTop = std::clamp(int(std::floor(std::min(vT, vB))) - 2, 0, texture.height);
    const int texelEnd = std::clamp(int(std::ceil(std::max(vT, vB))) + 2, texelTop, texture.height);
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
        if (r.lastFrame != frame_ && r.texelTop <= texelTop && r.texelEnd >= texelEnd) moved = &r;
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
        std::vector<ResampledImage::RowSpan> rowSpans = std::move(entry->rowSpans), shownSpans = std::move(entry->shownSpans);
        *entry = ResampledImage{};
        entry->textureId = texture.id, entry->textureVersion = texture.version;
        entry->x0 = x0, entry->x1 = x1, entry->u0 = uL, entry->u1 = uR;
        entry->rows = std::move(rows);
        entry->shown = std::move(shown);
        entry->rowSpans = std::move(rowSpans);
        entry->shownSpans = std::move(shownSpans);
        // Pixel centres inside the rectangle, within the image, as the triangles would light them.
        const int left = std::clamp(ceilToInt(x0 - 0.5f), 0, width_), right = std::clamp(ceilToInt(x1 - 0.5f), 0, width_);
        entry->left = left, entry->width = right - left;
        entry->texelTop = texelTop, entry->texelEnd = texelEnd;
        entry->rows.resize(size_t(entry->width) * size_t(texelEnd - texelTop));
        entry->rowSpans.clear();
        const float dudx = (uR - uL) / (x1 - x0);
        const int32_t du = int32_t(dudx * 65536.0f);
        const int32_t u0 = fixed(uL + (float(left) + 0.5f - x0) * dudx + shift);
        for (int ty = texelTop; ty < texelEnd; ++ty) {
            uint32_t* out = &entry->rows[size_t(ty - texelTop) * size_t(entry->width)];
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
            }
            entry->rowSpans.push_back(measureRow(out, entry->width));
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
        entry->shownSpans.resize(size_t(std::max(0, fullBottom - fullTop)));
        const float dvdy = (vB - vT) / (y1 - y0);
        for (int row = fullTop; row < fullBottom; ++row) {
            // The two texel rows around this screen row's sample point and the weight between them.
            const int32_t v = fixed(vT + (float(row) + 0.5f - y0) * dvdy + shift);
            const int iv = v >> 16;
            const int ya = smooth ? std::clamp(iv - 1, 0, texture.height - 1) : std::min(iv, texture.height - 1);
            const int yb = smooth ? std::min(iv, texture.height - 1) : ya;
            const uint32_t wy = smooth ? uint32_t(v >> 8) & 0xff : 0;
            const int bandLast = entry->texelEnd - 1;
            const size_t upperRow = size_t(std::clamp(ya, entry->texelTop, bandLast) - entry->texelTop);
            const size_t lowerRow = size_t(std::clamp(yb, entry->texelTop, bandLast) - entry->texelTop);
            const uint32_t* upper = &entry->rows[upperRow * size_t(entry->width)];
            const uint32_t* lower = &entry->rows[lowerRow * size_t(entry->width)];
            uint32_t* out = &entry->shown[size_t(row - fullTop) * size_t(entry->width)];
            ResampledImage::RowSpan& span = entry->shownSpans[size_t(row - fullTop)];
            span = entry->rowSpans[upperRow];
            if (wy == 0 || upperRow == lowerRow) {
                std::memcpy(out, upper, size_t(entry->width) * 4);
                continue;
            }
            lerpRows(out, upper, lower, entry->width, wy);
            // Opaque over opaque stays opaque; outside both rows' spans both texels are clear.
            const ResampledImage::RowSpan below = entry->rowSpans[lowerRow];
            span.opaque = span.opaque && below.opaque && span.first == below.first && span.end == below.end;
            span.first = std::min(span.first, below.first), span.end = std::max(span.end, below.end);
        }
        entry->hasShown = true;
        entry->shownY0 = y0, entry->shownY1 = y1, entry->shownV0 = vT, entry->shownV1 = vB;
        entry->shownTop = fullTop, entry->shownBottom = fullBottom;
    }
    const uint32_t tintBytes[4] = {tr, tg, tb, ta};
    for (int row = top; row < bottom; ++row) {
        // Only the columns between the row's clear margins change anything.
        const ResampledImage::RowSpan span = entry->shownSpans[size_t(row - entry->shownTop)];
        const int first = std::max(cx0, entry->left + span.first), end = std::min(cx1, entry->left + span.end);
        if (first >= end) continue;
        const uint32_t* in = &entry->shown[size_t(row - entry->shownTop) * size_t(entry->width) + size_t(first - entry->left)];
        uint32_t* out = &pixels_[size_t(row) * size_t(width_) + size_t(first)];
        pixelsFilled += end - first;
        if (plain && span.opaque) {
            std::memcpy(out, in, size_t(end - first) * 4);
            continue;
        }
        blendImageRun(out, in, end - first, tintBytes, plain);
    }
    return true;
}

SoftwareRasterizer::ResampledImage::RowSpan SoftwareRasterizer::measureRow(const uint32_t* row, int width) {
    int first = 0, end = width;
    while (first < end && (row[first] >> 24) == 0) ++first;
    while (end > first && (row[end - 1] >> 24) == 0) --end;
    bool opaque = true;
    for (int x = first; x < end && opaque; ++x) opaque = (row[x] >> 24) == 255;
    return {first, end, opaque};
}

bool SoftwareRasterizer::uprightQuad(const TextureData& texture, const Corner& a, const Corner& c) {
    if (!texture.smooth) return false;
    for (const Corner* p : {&a, &c})
        if (!(std::fabs(p->x) < kMaxCoordinate && std::fabs(p->y) < kMaxCoordinate)) return true;  // as the triangles
    const auto [x0, x1, y0, y1, uL, uR, vT, vB] = UprightRect::of(a, c);
    if (!(x1 > x0 && y1 > y0) || (a.bytes >> 24) == 0) return true;  // nothing to light
    // Pixel centres inside the rectangle, as the two triangles would light them.
    const int left = std::max(clipX0_, ceilToInt(x0 - 0.5f)), right = std::min(clipX1_, ceilToInt(x1 - 0.5f));
    const int top = std::max(clipY0_, ceilToInt(y0 - 0.5f)), bottom = std::min(clipY1_, ceilToInt(y1 - 0.5f));
    if (left >= right || top >= bottom) return true;
    const Sampler sampler{texture.rgbaPixels.data(), texture.width, texture.height, true};
    const uint32_t tint[4] = {a.bytes & 0xff, (a.bytes >> 8) & 0xff, (a.bytes >> 16) & 0xff, a.bytes >> 24};
    // Texel coordinates with the half-texel shift of smooth sampling in.
    const float dudx = (uR - uL) / (x1 - x0), dvdy = (vB - vT) / (y1 - y0);
    const int32_t u = fixedPoint(std::max(uL + (float(left) + 0.5f - x0) * dudx + 0.5f, 0.0f));
    for (int row = top; row < bottom; ++row) {
        const int32_t v = fixedPoint(std::max(vT + (float(row) + 0.5f - y0) * dvdy + 0.5f, 0.0f));
        blendUprightTexels(&pixels_[size_t(row) * size_t(width_)], left, right, sampler, tint, u, fixedPoint(dudx), v);
    }
    pixelsFilled += int64_t(right - left) * int64_t(bottom - top);
    return true;
}

bool SoftwareRasterizer::fillSmoothPolygon(std::span<const Vec2> px, std::span<const Color> colors) {
    // The canvas shortens the fringe's corners past this (its miter limit); such outlines go
    // to triangles.
    constexpr float kMaxMiter = 4.0f;
    const size_t n = px.size();
    if (n < 3) return false;
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = px[i], q = px[(i + 1) % n];
        if (!(std::fabs(p.x) < kMaxCoordinate && std::fabs(p.y) < kMaxCoordinate)) return true;  // as the triangles
        area += p.x * q.y - q.x * p.y;
    }
    if (!(std::fabs(area) > 1e-6f)) return true;
    const float outwards = area >= 0 ? 1.0f : -1.0f;
    outline_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = px[i], q = px[(i + 1) % n];
        const float dx = q.x - p.x, dy = q.y - p.y, length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0)) return false;
        const float nx = dy / length * outwards, ny = -dx / length * outwards;
        outline_[i] = {nx, ny, nx * p.x + ny * p.y, std::min(p.y, q.y), std::max(p.y, q.y)};
    }
    // The fringe's outer corner at each vertex lies along the bisector of the two edge normals,
    // one pixel past both edges; each edge's fringe reaches the rows of its own outer corners.
    float top = 1e30f, bottom = -1e30f, left = 1e30f, right = -1e30f;
    for (size_t i = 0; i < n; ++i) {
        OutlineEdge &before = outline_[(i + n - 1) % n], &after = outline_[i];
        float mx = before.nx + after.nx, my = before.ny + after.ny;
        const float m = std::sqrt(mx * mx + my * my);
        if (!(m > 0)) return false;
        mx /= m, my /= m;
        const float cosHalf = mx * after.nx + my * after.ny;
        if (cosHalf < 1 / kMaxMiter) return false;
        const Vec2 corner{px[i].x + mx / cosHalf, px[i].y + my / cosHalf};
        for (OutlineEdge* e : {&before, &after}) e->top = std::min(e->top, corner.y), e->bottom = std::max(e->bottom, corner.y);
        top = std::min({top, corner.y, px[i].y}), bottom = std::max({bottom, corner.y, px[i].y});
        left = std::min({left, corner.x, px[i].x}), right = std::max({right, corner.x, px[i].x});
    }
    // The colours as the triangles would interpolate them: one, or planes through the corners
    // (a linear gradient); others are left to the triangles.
    if (colors.size() != n) return false;
    auto channels = [](Color c) {
        return std::array<float, 4>{std::clamp(c.r, 0.0f, 1.0f) * 255, std::clamp(c.g, 0.0f, 1.0f) * 255,
                                    std::clamp(c.b, 0.0f, 1.0f) * 255, std::clamp(c.a, 0.0f, 1.0f) * 255};
    };
    const bool flat = std::all_of(colors.begin(), colors.end(), [&](const Color& c) { return c == colors.front(); });
    ColourPlanes planes;
    if (!flat) {
        // Three corners far apart carry the planes; every corner must lie on them.
        size_t i1 = 0, i2 = 0;
        float far = 0, wide = 0;
        for (size_t i = 1; i < n; ++i) {
            const float dx = px[i].x - px[0].x, dy = px[i].y - px[0].y;
            if (dx * dx + dy * dy > far) far = dx * dx + dy * dy, i1 = i;
        }
        for (size_t i = 1; i < n; ++i) {
            const float w = std::fabs((px[i1].x - px[0].x) * (px[i].y - px[0].y) - (px[i].x - px[0].x) * (px[i1].y - px[0].y));
            if (w > wide) wide = w, i2 = i;
        }
        if (!(wide > 1e-3f)) return false;
        const Vec2 p0 = px[0], p1 = px[i1], p2 = px[i2];
        const float inverseArea = 1 / ((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y));
        const std::array<float, 4> c0 = channels(colors[0]), c1 = channels(colors[i1]), c2 = channels(colors[i2]);
        Plane* out[4] = {&planes.r, &planes.g, &planes.b, &planes.a};
        for (int k = 0; k < 4; ++k) {
            Plane& q = *out[k];
            q.dx = ((c1[k] - c0[k]) * (p2.y - p0.y) - (c2[k] - c0[k]) * (p1.y - p0.y)) * inverseArea;
            q.dy = ((c2[k] - c0[k]) * (p1.x - p0.x) - (c1[k] - c0[k]) * (p2.x - p0.x)) * inverseArea;
            q.atOrigin = c0[k] - q.dx * p0.x - q.dy * p0.y;
        }
        for (size_t i = 0; i < n; ++i) {
            const std::array<float, 4> c = channels(colors[i]);
            for (int k = 0; k < 4; ++k)
                if (std::fabs(out[k]->at(px[i].x, px[i].y) - c[k]) > 0.25f) return false;
        }
    }
    ++drawCalls;
    ++polygonsDrawn;
    const std::array<float, 4> first = channels(colors.front());
    const uint32_t r8 = toByte(first[0]), g8 = toByte(first[1]), b8 = toByte(first[2]);
    const float alpha = first[3];
    const uint32_t a8 = toByte(alpha);
    if (flat && a8 == 0) return true;
    bool opaque = a8 == 255;
    for (const Color& c : colors) opaque = opaque && toByte(std::clamp(c.a, 0.0f, 1.0f) * 255) == 255;
    const uint32_t solid = pack(r8, g8, b8, 255);
    const FlatBlend paint(r8, g8, b8, a8);
    const int firstRow = std::max(clipY0_, ceilToInt(top - 0.5f)), endRow = std::min(clipY1_, ceilToInt(bottom - 0.5f));
    for (int row = firstRow; row < endRow; ++row) {
        const float cy = float(row) + 0.5f;
        // Along the row each edge's distance is a x + b. The fringe is where the greatest
        // distance is under one pixel, the inside where it is at most zero; near a row only the
        // edges whose fringe reaches it can be the greatest there.
        float outerLeft = left, outerRight = right, innerLeft = left, innerRight = right;
        bool none = false;
        rowEdges_.clear();
        for (const OutlineEdge& e : outline_) {
            if (cy < e.top || cy > e.bottom) continue;
            const float a = e.nx, b = e.ny * cy - e.c;
            rowEdges_.push_back({a, b, e.ny, 0, 0});  // along the row: a x + b, and the normal's y
            if (a > 1e-6f) {
                outerRight = std::min(outerRight, (1 - b) / a), innerRight = std::min(innerRight, -b / a);
            } else if (a < -1e-6f) {
                outerLeft = std::max(outerLeft, (1 - b) / a), innerLeft = std::max(innerLeft, -b / a);
            } else if (b >= 1) {
                none = true;
            } else if (b > 0) {
                innerRight = innerLeft;  // the whole row is fringe
            }
        }
        if (none || rowEdges_.empty()) continue;
        const int firstX = std::max(clipX0_, ceilToInt(outerLeft - 0.5f)), endX = std::min(clipX1_, ceilToInt(outerRight - 0.5f));
        if (firstX >= endX) continue;
        const int innerFirst = std::clamp(ceilToInt(innerLeft - 0.5f), firstX, endX);
        const int innerEnd = std::clamp(ceilToInt(innerRight - 0.5f), innerFirst, endX);
        uint32_t* out = &pixels_[size_t(row) * size_t(width_)];
        auto fringe = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const float cx = float(x) + 0.5f;
                float d = -1e30f;
                const OutlineEdge* nearest = &rowEdges_.front();
                for (const OutlineEdge& e : rowEdges_)
                    if (e.nx * cx + e.ny > d) d = e.nx * cx + e.ny, nearest = &e;
                const float cover = std::min(1 - d, 1.0f);
                if (flat) {
                    const uint32_t a = uint32_t(std::clamp(alpha * cover + 0.5f, 0.0f, 255.0f));
                    if (a) out[x] = blendEvenly(out[x], r8, g8, b8, a);
                    continue;
                }
                // The fringe takes the colour of the edge beside it.
                const float ex = cx - nearest->nx * std::max(d, 0.0f), ey = cy - nearest->c * std::max(d, 0.0f);
                auto at = [&](const Plane& q) { return uint32_t(std::clamp(q.at(ex, ey) + 0.5f, 0.0f, 255.0f)); };
                const uint32_t a = uint32_t(std::clamp(planes.a.at(ex, ey) * cover + 0.5f, 0.0f, 255.0f));
                if (a) out[x] = blendEvenly(out[x], at(planes.r), at(planes.g), at(planes.b), a);
            }
        };
        fringe(firstX, innerFirst);
        if (!flat)
            blendGradientRun(out, cy, innerFirst, innerEnd, planes, opaque);
        else if (a8 == 255)
            std::fill(out + innerFirst, out + innerEnd, solid);
        else
            paint.overSpan(out + innerFirst, innerEnd - innerFirst);
        fringe(innerEnd, endX);
        pixelsFilled += endX - firstX;
    }
    return true;
}

void SoftwareRasterizer::triangle(const Corner& a, const Corner& b, const Corner& c, const TextureData* texture) {
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (!(std::fabs(area) > 1e-6f)) return;  // no area (or not a number)
    for (const Corner* p : {&a, &b, &c})
        if (!(std::fabs(p->x) < kMaxCoordinate && std::fabs(p->y) < kMaxCoordinate)) return;
    const std::optional<TriangleRows> rows = TriangleRows::of(a, b, c, clipY0_, clipY1_);
    if (!rows) return;

    const float inverseArea = 1 / area;
    auto plane = [&](float Corner::*field) {
        const float fa = a.*field, fb = b.*field, fc = c.*field;
        Plane p;
        p.dx = ((fb - fa) * (c.y - a.y) - (fc - fa) * (b.y - a.y)) * inverseArea;
        p.dy = ((fc - fa) * (b.x - a.x) - (fb - fa) * (c.x - a.x)) * inverseArea;
        p.atOrigin = fa - p.dx * a.x - p.dy * a.y;
        return p;
    };
    const uint32_t r8 = a.bytes & 0xff, g8 = (a.bytes >> 8) & 0xff, b8 = (a.bytes >> 16) & 0xff, a8 = a.bytes >> 24;
    const bool flatColor = a.bytes == b.bytes && a.bytes == c.bytes;
    if (flatColor && a8 == 0) return;
    const SpanTarget target{pixels_.data(), width_, clipX0_, clipX1_};
    if (texture) {
        const Sampler sampler{texture->rgbaPixels.data(), texture->width, texture->height, texture->smooth};
        TexturedPaint paint{sampler, plane(&Corner::u), plane(&Corner::v), {r8, g8, b8, a8}, {}, flatColor};
        if (!flatColor) paint.tint = {plane(&Corner::r), plane(&Corner::g), plane(&Corner::b), plane(&Corner::a)};
        pixelsFilled += fillTextured(*rows, target, paint);
    } else if (flatColor) {
        pixelsFilled += fillFlat(*rows, target, r8, g8, b8, a8);
    } else if (a.r == b.r && a.r == c.r && a.g == b.g && a.g == c.g && a.b == b.b && a.b == c.b) {
        // One colour fading across the triangle: the anti-aliasing fringe of a plain shape.
        pixelsFilled += fillFading(*rows, target, a.r, a.g, a.b, plane(&Corner::a));
    } else {
        const bool opaque = a8 == 255 && (b.bytes >> 24) == 255 && (c.bytes >> 24) == 255;
        pixelsFilled += fillGradient(*rows, target, {plane(&Corner::r), plane(&Corner::g), plane(&Corner::b), plane(&Corner::a)},
                                     opaque);
    }
}

}  // namespace engine
