// Textures made from vector drawings (a small software rasterizer behind a ShapeCanvas) and
// bold words made from the UI font's glyph bitmaps.
#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <tuple>

#include "content/art/art_kit.h"
#include "platform/core/context.h"
#include "platform/render/font.h"
#include "platform/render/render_system.h"

namespace art::kit {

using engine::CanvasVertex;
using engine::Color;
using engine::Vec2;

namespace {

// Blends untextured triangles into a premultiplied float image; pixel centres are sampled.
class RasterSink final : public engine::GeometrySink {
public:
    // Four floats per pixel, row by row from the top, starting fully transparent; width and height
    // must not be negative.
    RasterSink(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4, 0.0f) {}

    // The texture argument is ignored, so textured triangles land here as their vertex colours
    // alone. Indices are taken in threes and an incomplete group at the end is dropped.
    void drawTriangles(const engine::TextureData*, std::span<const CanvasVertex> v, std::span<const int> idx) override {
        for (size_t i = 0; i + 2 < idx.size(); i += 3) triangle(v[size_t(idx[i])], v[size_t(idx[i + 1])], v[size_t(idx[i + 2])]);
    }

    // Divides the premultiplied colour by its alpha to get straight RGBA bytes. White at alpha 0.5
    // is held as 0.5 per channel and comes out as 255, 255, 255, 128; a pixel with almost no alpha
    // becomes black instead of dividing by zero.
    std::vector<uint8_t> straightBytes() const {
        std::vector<uint8_t> out(px_.size());
        for (size_t p = 0; p < px_.size(); p += 4) {
            const float a = px_[p + 3];
            for (int k = 0; k < 3; ++k) {
                const float straight = a > 1e-6f ? px_[p + size_t(k)] / a : 0.0f;
                out[p + size_t(k)] = uint8_t(std::clamp(straight, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            out[p + 3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        return out;
    }

private:
    void triangle(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c) {
        const Vec2 p0 = a.position, p1 = b.position, p2 = c.position;
        // Twice the signed area. The weights below are divided by it with its sign, so they are
        // positive inside the triangle for either winding.
        const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        if (std::fabs(area) < 1e-9f) return;
        // The bounding box is clamped to the image, which is what keeps blend's unchecked index in
        // range.
        const int x0 = std::max(0, int(std::floor(std::min({p0.x, p1.x, p2.x}))));
        const int x1 = std::min(w_ - 1, int(std::ceil(std::max({p0.x, p1.x, p2.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({p0.y, p1.y, p2.y}))));
        const int y1 = std::min(h_ - 1, int(std::ceil(std::max({p0.y, p1.y, p2.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vec2 q{float(x) + 0.5f, float(y) + 0.5f};
                const float w0 = ((p1.x - q.x) * (p2.y - q.y) - (p2.x - q.x) * (p1.y - q.y)) / area;
                const float w1 = ((p2.x - q.x) * (p0.y - q.y) - (p0.x - q.x) * (p2.y - q.y)) / area;
                const float w2 = 1 - w0 - w1;
                // A pixel is wholly in or wholly out by its centre; there is no partial coverage,
                // so a soft edge has to come from vertex alpha fading to zero.
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const Color col{a.color.r * w0 + b.color.r * w1 + c.color.r * w2,
                                a.color.g * w0 + b.color.g * w1 + c.color.g * w2,
                                a.color.b * w0 + b.color.b * w1 + c.color.b * w2,
                                a.color.a * w0 + b.color.a * w1 + c.color.a * w2};
                blend(x, y, col);
            }
    }
    // Source-over with a straight-alpha colour onto the premultiplied store, so the order of the
    // triangles decides what lies on top.
    void blend(int x, int y, Color c) {
        float* d = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
        const float sa = std::clamp(c.a, 0.0f, 1.0f);
        d[0] = c.r * sa + d[0] * (1 - sa);
        d[1] = c.g * sa + d[1] * (1 - sa);
        d[2] = c.b * sa + d[2] * (1 - sa);
        d[3] = sa + d[3] * (1 - sa);
    }

    int w_, h_;
    std::vector<float> px_;
};

// The coverage of a word at a pixel size, with room around it for the outline and shadow.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    // Reading outside the mask gives 0, which lets dilate and the shadow offset sample past the
    // borders without checks of their own.
    float at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : a[size_t(y * w + x)]; }
};

// Works in two passes: the first adds up advances and kerning to size the mask, the second walks
// the same sums to place the glyphs. Both must change together, or letters run out of the mask.
// Empty text gives a blank mask of padding and line height.
Mask wordMask(const std::string& text, float pixelSize, int pad) {
    const engine::Font& font = engine::Font::get(true);
    const std::u32string cps = engine::decodeUtf8(text);
    const float ascent = font.ascent(pixelSize), descent = font.descent(pixelSize);
    float width = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        width += font.advance(cps[i], pixelSize);
        if (i + 1 < cps.size()) width += font.kerning(cps[i], cps[i + 1], pixelSize);
    }
    Mask m;
    m.w = int(std::ceil(width)) + pad * 2;
    m.h = int(std::ceil(ascent + descent)) + pad * 2;
    m.a.assign(size_t(m.w * m.h), 0.0f);
    float pen = float(pad);
    const float baseline = float(pad) + ascent;
    for (size_t i = 0; i < cps.size(); ++i) {
        const auto glyph = font.glyph(cps[i], pixelSize);
        // Only the glyph's position is rounded; pen keeps its fraction, so rounding errors don't
        // add up along the word.
        const int gx = int(std::lround(pen)) + glyph->offsetX, gy = int(std::lround(baseline)) + glyph->offsetY;
        for (int y = 0; y < glyph->height; ++y)
            for (int x = 0; x < glyph->width; ++x) {
                const int tx = gx + x, ty = gy + y;
                if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h) continue;
                float& dst = m.a[size_t(ty * m.w + tx)];
                // The maximum is kept because kerned glyph boxes can overlap, and the blank part
                // of one box would otherwise erase its neighbour's pixels.
                dst = std::max(dst, float(glyph->alpha[size_t(y * glyph->width + x)]) / 255.0f);
            }
        pen += font.advance(cps[i], pixelSize);
        if (i + 1 < cps.size()) pen += font.kerning(cps[i], cps[i + 1], pixelSize);
    }
    return m;
}

// The mask grown by radius pixels (a round max filter).
Mask dilate(const Mask& m, int radius) {
    Mask out = m;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            // Full coverage can't be exceeded, so the remaining rows are skipped. The scan is
            // still up to (2 * radius + 1) squared samples a pixel, 361 for radius 9.
            for (int dy = -radius; dy <= radius && best < 1; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const float d = std::sqrt(float(dx * dx + dy * dy));
                    if (d > float(radius) + 0.5f) continue;
                    // Gives the grown shape a one-pixel soft rim: with radius 9, an offset of 8.5
                    // or less counts fully, 9 counts half and 9.5 nothing.
                    const float edge = std::clamp(float(radius) + 0.5f - d, 0.0f, 1.0f);
                    best = std::max(best, m.at(x + dx, y + dy) * edge);
                }
            out.a[size_t(y * m.w + x)] = best;
        }
    return out;
}

}  // namespace

engine::Texture bakeTexture(int width, int height, std::function<void(engine::ShapeCanvas&)> draw) {
    // The drawing is handed over as a callback that owns draw, not as finished pixels, so whatever
    // draw captures by reference must live as long as that callback.
    return engine::RenderSystem::createBakedTexture(width, height, [width, height, draw = std::move(draw)] {
        RasterSink sink(width, height);
        {
            engine::ShapeCanvas canvas(sink);
            draw(canvas);
            // Must come before straightBytes, so that geometry still held by the canvas reaches
            // the sink.
            canvas.flush();
        }
        return sink.straightBytes();
    });
}

engine::Texture bakeCentred(int width, int height, Vec2 localSize, std::function<void(engine::ShapeCanvas&)> draw) {
    return bakeTexture(width, height, [width, height, localSize, draw = std::move(draw)](engine::ShapeCanvas& c) {
        // Maps a y-up frame centred on the origin to y-down pixels. For 256 x 128 pixels and a
        // localSize of 4 x 2 both scales are 64: (0, 0) lands on (128, 64) and (2, 1) on the top
        // right corner (256, 0). Both sides of localSize must be non-zero, and a different aspect
        // ratio stretches the drawing.
        const float sx = float(width) / localSize.x, sy = float(height) / localSize.y;
        c.setTransform(engine::Affine2{sx, 0, 0, -sy, float(width) * 0.5f, float(height) * 0.5f});
        draw(c);
    });
}

namespace {

/// The engine's baked words, least recently used first out once their pixels pass the cap: the
/// countdown and praise words come back every stage, other texts (any number) may come once.
class WordTextures {
public:
    using Key = std::tuple<std::string, uint32_t, uint32_t, uint32_t>;

    /// The word baked for key, or an empty texture; a found word becomes the most recent.
    engine::Texture find(const Key& key) {
        const auto it = entries_.find(key);
        if (it == entries_.end()) return {};
        // Splicing moves the list node without invalidating iterators, so the place stored in the
        // entry stays right.
        recent_.splice(recent_.begin(), recent_, it->second.place);
        return it->second.texture;
    }

    // The key must not be in the cache yet, as after a failed find; adding it twice would leave a
    // second node in recent_ and count its bytes twice.
    engine::Texture add(const Key& key, engine::Texture texture) {
        recent_.push_front(key);
        entries_[key] = {texture, recent_.begin()};
        bytes_ += bytesOf(texture);
        // The newest word is kept even when it alone exceeds the cap.
        while (bytes_ > kWordCacheBytes && recent_.size() > 1) {
            const auto oldest = entries_.find(recent_.back());
            bytes_ -= bytesOf(oldest->second.texture);
            entries_.erase(oldest);
            recent_.pop_back();
        }
        return texture;
    }

    size_t bytes() const { return bytes_; }
    size_t count() const { return entries_.size(); }

private:
    struct Entry {
        engine::Texture texture;
        std::list<Key>::iterator place;
    };
    static size_t bytesOf(const engine::Texture& t) { return size_t(t.width()) * size_t(t.height()) * 4; }

    // entries_ and recent_ hold the same keys, and bytes_ is the sum of bytesOf over them; any
    // change must update all three.
    std::map<Key, Entry> entries_;
    std::list<Key> recent_;
    size_t bytes_ = 0;
};

}  // namespace

size_t wordCacheBytes() { return engine::context().get<WordTextures>().bytes(); }
size_t wordCacheCount() { return engine::context().get<WordTextures>().count(); }

engine::Texture wordTexture(const std::string& text, const WordStyle& style) {
    WordTextures& cache = engine::context().get<WordTextures>();
    // The key holds everything that varies between bakes, since size, outline and shadow are
    // constants below. A further style field that alters the pixels has to join it, or words would
    // share the wrong texture.
    const WordTextures::Key key{text, style.top.toHex(), style.bottom.toHex(), style.outline.toHex()};
    if (engine::Texture known = cache.find(key)) return known;

    constexpr float kPixelSize = 96;
    constexpr int kOutline = 9, kShadow = 7;
    // The padding is 9 + 7 + 2 = 18 pixels: the outline grows by 9, the shadow drops it by 7 more,
    // and 2 are spare.
    const Mask glyphs = wordMask(text, kPixelSize, kOutline + kShadow + 2);
    const Mask outline = dilate(glyphs, kOutline);
    // The letters' own box, for the gradient.
    int top = glyphs.h, bottom = 0;
    // If no pixel passes 0.5, as for a blank word, top stays below bottom's row and the gradient
    // falls back to its midpoint.
    for (int y = 0; y < glyphs.h; ++y)
        for (int x = 0; x < glyphs.w; ++x)
            if (glyphs.at(x, y) > 0.5f) top = std::min(top, y), bottom = std::max(bottom, y);
    std::vector<uint8_t> rgba(size_t(glyphs.w * glyphs.h) * 4, 0);
    for (int y = 0; y < glyphs.h; ++y)
        for (int x = 0; x < glyphs.w; ++x) {
            // Sampling up and to the left throws the shadow 3 pixels right (7 / 2 in integers) and
            // 7 down, at 45% strength.
            const float g = glyphs.at(x, y), o = outline.at(x, y), s = outline.at(x - kShadow / 2, y - kShadow) * 0.45f;
            const float t = bottom > top ? clamp01(float(y - top) / float(bottom - top)) : 0.5f;
            // A bright band across the upper third gives the letters a printed, glossy look.
            Color fill = mix(style.top, style.bottom, smoothstep(0.25f, 0.75f, t));
            // This covers the top 12% of the letters' box: with bottom - top at 70, rows 0 to 8.
            if (t < 0.12f) fill = lighten(fill, 0.35f);
            Color ink = style.outline;
            Color c = mix(ink, fill, g);
            const float a = std::max({g, o, 0.0f});
            // Shadow under the outline: ink at partial alpha, composited beneath.
            const float outA = a + s * (1 - a);
            // The ink's share is what the shadow adds. With a = 0.5 and s = 0.4, outA is 0.7 and c
            // keeps 0.5 / 0.7, about 71%. The result is straight alpha, and the test avoids
            // dividing by zero.
            if (outA > 0) c = mix(ink, c, a / outA);
            uint8_t* p = &rgba[size_t(y * glyphs.w + x) * 4];
            p[0] = uint8_t(clamp01(c.r) * 255 + 0.5f);
            p[1] = uint8_t(clamp01(c.g) * 255 + 0.5f);
            p[2] = uint8_t(clamp01(c.b) * 255 + 0.5f);
            p[3] = uint8_t(clamp01(outA) * 255 + 0.5f);
        }
    return cache.add(key, engine::RenderSystem::createTexture(glyphs.w, glyphs.h, std::move(rgba)));
}

// The height spans the whole texture, padding included, so the letters themselves come out smaller
// than height. The width follows from the texture's proportions.
void drawWord(engine::ShapeCanvas& c, const std::string& text, Vec2 centre, float height, const WordStyle& style,
              float rotationDeg, Color tint) {
    const engine::Texture tex = wordTexture(text, style);
    if (!tex.valid() || tex.height() == 0) return;
    const float w = height * float(tex.width()) / float(tex.height());
    // Half the word's width and height as rotated vectors; the four corners are sums and
    // differences of them, so the word turns about its centre.
    const Vec2 hx = rotate({w * 0.5f, 0}, rotationDeg), hy = rotate({0, height * 0.5f}, rotationDeg);
    c.image(tex, centre - hx + hy, centre + hx + hy, centre + hx - hy, centre - hx - hy, {}, tint);
}

}  // namespace art::kit
