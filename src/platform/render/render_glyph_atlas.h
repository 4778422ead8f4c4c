#pragma once
// The texture that holds every glyph bitmap the UI text has drawn so far.
#include <cstdint>
#include <unordered_map>

#include "platform/render/font.h"
#include "platform/render/render_canvas.h"
#include "platform/render/render_texture.h"

namespace engine {

/// Glyph coverage bitmaps packed into one RGBA texture (white, alpha = coverage) in shelves.
/// When it is full it starts again empty; the canvas is flushed first so that text already
/// queued is drawn with the old contents.
class GlyphAtlas {
public:
    /// Where a glyph sits, in texture coordinates.
    struct Entry {
        UvRect uv;
    };
    static constexpr int kSizePixels = 1024;

    GlyphAtlas();
    /// The glyph's place, packing it in first if need be; nullptr for an empty bitmap or one
    /// too big for the atlas.
    const Entry* place(const GlyphBitmap& glyph, ShapeCanvas& canvas);
    const Texture& texture() const { return texture_; }
    size_t glyphCount() const { return entries_.size(); }
    /// Counts the times the atlas started again; places from before a restart are stale.
    int generation() const { return generation_; }

private:
    void reset();

    Texture texture_;
    std::unordered_map<uint64_t, Entry> entries_;
    int cursorX_ = 0, cursorY_ = 0, shelfHeight_ = 0;
    int generation_ = 0;
    std::vector<uint8_t> scratch_;
};

}  // namespace engine
