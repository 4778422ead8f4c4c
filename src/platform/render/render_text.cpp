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

    std::vector<CanvasVertex>& vertices = scratch_->vertices;
    std::vector<int>& indices = scratch_->indices;
    auto layer = [&](Vec2 offset, auto colorOf) {
        vertices.clear();
        indices.clear();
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
        canvas.mesh(glyphAtlas_->texture().data(), vertices, indices);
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
    layer({}, [&](int index) {
        Color c = toColor(text.characterColor(index)) * rgbTint;
        c.a *= groupAlpha;
        return c;
    });
}

void RenderSystem::forgetUnusedLabels() {
    // Labels not drawn for a while (destroyed, hidden) give their memory back.
    constexpr int64_t kIdleFrames = 120;
    if (!scratch_ || scratch_->frame % kIdleFrames != 0) return;
    std::erase_if(scratch_->labels,
                  [&](const auto& entry) { return scratch_->frame - entry.second.lastUsedFrame > kIdleFrames; });
}

}  // namespace engine
