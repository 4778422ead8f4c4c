// Text labels, in a canvas and in the world: glyph bitmaps from the font, packed into an atlas,
// drawn as quads with a shadow, an outline and per-character colours.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/render_frame_scratch.h"
#include "platform/render/render_glyph_atlas.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_widgets.h"

namespace engine {
namespace {
// A free pixel around every glyph keeps smooth sampling from picking up its neighbours.
constexpr int kPadding = 1;
// The outline is the glyph drawn this many times around the fill, evenly spread.
constexpr int kOutlineCopies = 8;

// A label without a rect has no box to align in: its block of lines is centred on its origin
// (the alignment still lines the lines up within the block).
void centreOnOrigin(Text::Placement& placement) {
    const TextLayout& layout = placement.layout;
    if (placement.lines.empty()) return;
    float left = 1e30f, right = -1e30f;
    for (size_t i = 0; i < placement.lines.size(); ++i) {
        const float x = placement.lines[i].baselineStart.x;
        left = std::min(left, x);
        right = std::max(right, x + layout.lines[i].width);
    }
    const float top = placement.lines.front().baselineStart.y + layout.ascent;
    const Vec2 shift{-(left + right) * 0.5f, -(top - layout.height * 0.5f)};
    for (Text::PlacedLine& line : placement.lines) line.baselineStart = line.baselineStart + shift;
}
}  // namespace

GlyphAtlas::GlyphAtlas()
    : texture_(RenderSystem::createTexture(kSizePixels, kSizePixels,
                                           std::vector<uint8_t>(size_t(kSizePixels) * kSizePixels * 4, 0))) {}

void GlyphAtlas::reset() {
    entries_.clear();
    cursorX_ = cursorY_ = shelfHeight_ = 0;
    ++generation_;
}

const GlyphAtlas::Entry* GlyphAtlas::place(const GlyphBitmap& glyph, ShapeCanvas& canvas) {
    if (glyph.width <= 0 || glyph.height <= 0) return nullptr;
    if (auto it = entries_.find(glyph.key); it != entries_.end()) return &it->second;
    const int w = glyph.width + 2 * kPadding, h = glyph.height + 2 * kPadding;
    if (w > kSizePixels || h > kSizePixels) return nullptr;
    if (cursorX_ + w > kSizePixels) {  // next shelf
        cursorX_ = 0;
        cursorY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (cursorY_ + h > kSizePixels) {  // full: start again (the pending text keeps the old pixels)
        canvas.flush();
        reset();
    }
    scratch_.assign(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x) {
            uint8_t* p = &scratch_[(size_t(y + kPadding) * size_t(w) + size_t(x + kPadding)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = glyph.alpha[size_t(y) * size_t(glyph.width) + size_t(x)];
        }
    texture_.updateRegion(cursorX_, cursorY_, w, h, scratch_.data());
    const float size = float(kSizePixels);
    Entry entry{{float(cursorX_ + kPadding) / size, float(cursorY_ + kPadding) / size,
                 float(cursorX_ + kPadding + glyph.width) / size, float(cursorY_ + kPadding + glyph.height) / size}};
    cursorX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return &entries_.emplace(glyph.key, entry).first->second;
}

namespace {
// The label's layout, made again only when what it is made from has changed.
void refreshPlacement(const Text& text, CachedLabel& label) {
    const RectTransform* rt = text.rectTransform();
    const Rect box = rt ? rt->localRect() : Rect{};
    const float wrapWidth = text.wrap ? std::max(0.0f, box.width) : 0.0f;
    if (label.emPixels >= 0 && label.text == text.text && label.fontSize == text.fontSize &&
        label.wrapWidth == wrapWidth && label.lineSpacing == text.lineSpacing && label.alignment == text.alignment &&
        label.bold == text.bold && label.hasRect == (rt != nullptr) && label.box.x == box.x && label.box.y == box.y &&
        label.box.width == box.width && label.box.height == box.height)
        return;
    label.text = text.text;
    label.fontSize = text.fontSize;
    label.wrapWidth = wrapWidth;
    label.lineSpacing = text.lineSpacing;
    label.alignment = text.alignment;
    label.bold = text.bold;
    label.hasRect = rt != nullptr;
    label.box = box;
    label.placement = text.placeInRect();
    if (!rt) centreOnOrigin(label.placement);
    label.emPixels = 0;  // the quads are stale
    label.atlasGeneration = -1;
}
}  // namespace

void RenderSystem::drawText(const Text& text, ShapeCanvas& canvas, float pixelsPerLocalUnit, Color tint) {
    if (text.text.empty() || text.fontSize <= 0 || pixelsPerLocalUnit <= 0) return;
    // A glyph taller than the atlas cannot be packed; rasterizing it would only waste memory.
    const float emPixels = text.fontSize * pixelsPerLocalUnit;
    if (emPixels > float(GlyphAtlas::kSizePixels)) {
        reportOnce("Text '" + text.gameObject().path() + "' is too large to draw: " +
                   std::to_string(int(emPixels)) + " pixels an em");
        return;
    }
    if (!glyphAtlas_) glyphAtlas_ = std::make_unique<GlyphAtlas>();
    CachedLabel& label = scratch_->labels[&text];
    label.lastUsedFrame = scratch_->frame;
    refreshPlacement(text, label);
    const Text::Placement& placement = label.placement;
    const Font& font = text.font();
    const float groupAlpha = tint.a;
    const Color rgbTint = tint.withAlpha(1);

    // One quad per visible glyph, in local units, with its atlas place; kept while the label,
    // its size on screen and the atlas stay as they are.
    std::vector<GlyphQuad>& quads = label.quads;
    auto collect = [&] {
        quads.clear();
        for (const Text::PlacedLine& line : placement.lines)
            for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
                const PlacedGlyph& g = placement.layout.glyphs[size_t(i)];
                const auto bitmap = font.glyph(g.codepoint, emPixels);
                if (bitmap->pixelSize <= 0) continue;
                const GlyphAtlas::Entry* entry = glyphAtlas_->place(*bitmap, canvas);
                if (!entry) continue;
                // Bitmap pixels are sized so that the glyph matches the layout exactly, whatever
                // the rounding of the rasterized size.
                const float unitsPerBitmapPixel = text.fontSize / float(bitmap->pixelSize);
                const Vec2 pen = line.baselineStart + Vec2{g.penX, 0};
                const Vec2 topLeft = pen + Vec2{float(bitmap->offsetX), -float(bitmap->offsetY)} * unitsPerBitmapPixel;
                const Vec2 bottomRight =
                    topLeft + Vec2{float(bitmap->width), -float(bitmap->height)} * unitsPerBitmapPixel;
                quads.push_back({topLeft, bottomRight, entry->uv, g.charIndex});
            }
    };
    if (label.emPixels != emPixels || label.atlasGeneration != glyphAtlas_->generation()) {
        const int generation = glyphAtlas_->generation();
        collect();
        // The atlas started again half-way, so the places taken before that are stale.
        if (glyphAtlas_->generation() != generation) collect();
        label.emPixels = emPixels;
        label.atlasGeneration = glyphAtlas_->generation();
    }
    if (quads.empty()) return;

    // Every layer (shadow, outline copies, fill) goes into one list, in drawing order.
    std::vector<CanvasVertex>& vertices = scratch_->vertices;
    std::vector<int>& indices = scratch_->indices;
    vertices.clear();
    indices.clear();
    auto layer = [&](Vec2 offset, auto colorOf) {
        for (const GlyphQuad& q : quads) {
            const Color c = colorOf(q.charIndex);
            if (c.a <= 0) continue;
            const int base = int(vertices.size());
            const Vec2 tl = q.topLeft + offset, br = q.bottomRight + offset;
            vertices.push_back({tl, c, {q.uv.u0, q.uv.v0}});
            vertices.push_back({{br.x, tl.y}, c, {q.uv.u1, q.uv.v0}});
            vertices.push_back({br, c, {q.uv.u1, q.uv.v1}});
            vertices.push_back({{tl.x, br.y}, c, {q.uv.u0, q.uv.v1}});
            for (int k : {base, base + 1, base + 2, base, base + 2, base + 3}) indices.push_back(k);
        }
    };
    // The shadow and the outline fade with their character, so a character whose alpha is 0
    // leaves no trace.
    auto alphaOf = [&](int index) { return text.characterColor(index).a * groupAlpha; };
    auto toColor = [](Rgba c) { return Color{c.r, c.g, c.b, c.a}; };
    if (text.shadowOffset.x != 0 || text.shadowOffset.y != 0) {
        const Color shadow = toColor(text.shadowColor);
        layer(text.shadowOffset, [&](int index) { return shadow * Color{1, 1, 1, alphaOf(index)}; });
    }
    if (text.outlineWidth > 0) {
        const Color outline = toColor(text.outlineColor);
        for (int k = 0; k < kOutlineCopies; ++k) {
            const float a = 2 * kPi * float(k) / kOutlineCopies;
            layer(Vec2{std::cos(a), std::sin(a)} * text.outlineWidth,
                  [&](int index) { return outline * Color{1, 1, 1, alphaOf(index)}; });
        }
    }
    const bool hasCopies = !vertices.empty();  // a shadow or an outline under the fill
    layer({}, [&](int index) {
        Color c = toColor(text.characterColor(index)) * rgbTint;
        c.a *= groupAlpha;
        return c;
    });
    if (vertices.empty()) return;
    if (hasCopies && scratch_->labelImages) {
        if (drawLabelImage(label, canvas, vertices, indices)) return;
    } else {
        label.forgetImage();
    }
    canvas.mesh(glyphAtlas_->texture().data(), vertices, indices);
}

bool RenderSystem::drawLabelImage(CachedLabel& label, ShapeCanvas& canvas, std::span<const CanvasVertex> vertices,
                                  std::span<const int> indices) {
    // Only an upright, unfaded label: a canvas tint multiplies the image as it would each layer
    // only while its alpha is 1.
    const Affine2 m = canvas.transform();
    if (m.b != 0 || m.c != 0 || canvas.tint().a != 1) {
        label.forgetImage();
        return false;
    }
    if (!(label.imageTransform == m && std::equal(vertices.begin(), vertices.end(), label.imageKey.begin(), label.imageKey.end()))) {
        // Changed: drawn as it is this frame; if it stays like this, the next frame makes the image.
        label.imageKey.assign(vertices.begin(), vertices.end());
        label.imageTransform = m;
        label.imageCurrent = false;
        return false;
    }
    if (!label.imageCurrent && !composeLabelImage(label, m, vertices, indices)) return false;
    // The image's texels land on whole pixels, so drawing it copies them.
    const float x0 = float(label.imageX), y0 = float(label.imageY);
    const float x1 = x0 + float(label.image.width()), y1 = y0 + float(label.image.height());
    const CanvasVertex quad[4] = {{{x0, y0}, Color::white(), {0, 0}},
                                  {{x1, y0}, Color::white(), {1, 0}},
                                  {{x1, y1}, Color::white(), {1, 1}},
                                  {{x0, y1}, Color::white(), {0, 1}}};
    const int quadIndices[6] = {0, 1, 2, 0, 2, 3};
    canvas.setTransform(Affine2::identity());
    canvas.mesh(label.image.data(), quad, quadIndices);
    canvas.setTransform(m);
    return true;
}

bool RenderSystem::composeLabelImage(CachedLabel& label, const Affine2& m, std::span<const CanvasVertex> vertices,
                                     std::span<const int> indices) {
    constexpr float kMaxImageSide = 4096;
    constexpr int kMaxImagePixels = 1 << 20;
    std::vector<CanvasVertex>& pixels = scratch_->labelPixels;
    pixels.clear();
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (const CanvasVertex& v : vertices) {
        const Vec2 p = m.apply(v.position);
        left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        pixels.push_back({p, v.color, v.uv});
    }
    if (!(right - left < kMaxImageSide && bottom - top < kMaxImageSide)) return false;  // also not a number
    const int x0 = int(std::floor(left)), y0 = int(std::floor(top));
    const int w = int(std::ceil(right)) - x0, h = int(std::ceil(bottom)) - y0;
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxImagePixels) return false;
    for (CanvasVertex& v : pixels) v.position = v.position - Vec2{float(x0), float(y0)};
    // The layers drawn over black and over white tell each pixel's colour and coverage apart:
    // over black a pixel is its colour times its coverage, over white that plus what is left.
    SoftwareRasterizer& raster = scratch_->labelRaster;
    raster.resize(w, h);
    std::vector<uint8_t>& overBlack = scratch_->overBlack;
    raster.clear(Color::black());
    raster.drawTriangles(glyphAtlas_->texture().data(), pixels, indices);
    overBlack.assign(raster.rgba(), raster.rgba() + size_t(w) * size_t(h) * 4);
    raster.clear(Color::white());
    raster.drawTriangles(glyphAtlas_->texture().data(), pixels, indices);
    const uint8_t* overWhite = raster.rgba();
    std::vector<uint8_t> image(overBlack.size());
    for (size_t i = 0; i < image.size(); i += 4) {
        int shown = 0;
        for (int k = 0; k < 3; ++k) shown += int(overWhite[i + size_t(k)]) - int(overBlack[i + size_t(k)]);
        const int coverage = std::clamp(255 - (shown + 1) / 3, 0, 255);
        for (int k = 0; k < 3; ++k)
            image[i + size_t(k)] =
                coverage ? uint8_t(std::min(255, (int(overBlack[i + size_t(k)]) * 255 + coverage / 2) / coverage)) : 0;
        image[i + 3] = uint8_t(coverage);
    }
    if (label.image && label.image.width() == w && label.image.height() == h)
        label.image.updatePixels(image);
    else
        label.image = createTexture(w, h, std::move(image));
    label.imageX = x0, label.imageY = y0;
    label.imageCurrent = true;
    return true;
}

void RenderSystem::forgetUnusedLabels() {
    // Labels not drawn for a while (destroyed, hidden) give their memory back.
    constexpr int64_t kIdleFrames = 120;
    if (!scratch_ || scratch_->frame % kIdleFrames != 0) return;
    std::erase_if(scratch_->labels,
                  [&](const auto& entry) { return scratch_->frame - entry.second.lastUsedFrame > kIdleFrames; });
}

}  // namespace engine
