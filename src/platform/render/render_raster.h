#pragma once
// Our own triangle rasterizer: the canvas's triangles drawn straight into an RGBA image in
// memory. It draws the software target (headless screenshots) and the frames of a window whose
// GL is itself a software rasterizer, where one finished image per frame costs far less than
// thousands of blended triangles pushed through a general-purpose pipeline.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/render_canvas.h"

namespace engine {

/// Draws indexed triangles into an RGBA8 image (R first in memory, top row first) with the
/// rules of the GPU path: pixel centres are sampled, an edge shared by two triangles lights each
/// pixel once (top-left rule), colours and texture coordinates are interpolated across the
/// triangle, textures are sampled at texel centres (bilinear when smooth, clamped at the
/// border) and multiplied by the vertex colour, and everything is blended with straight alpha
/// (source × alpha + destination × (1 − alpha)). Nothing is allocated per triangle.
class SoftwareRasterizer final : public GeometrySink {
public:
    /// Sets the image size in pixels (contents undefined until the next clear).
    void resize(int widthPixels, int heightPixels);
    int width() const { return width_; }
    int height() const { return height_; }

    void drawTriangles(const TextureData* texture, std::span<const CanvasVertex> vertices,
                       std::span<const int> indices) override;
    /// Also starts a new frame for the image cache.
    void clear(Color color) override;
    void setClip(const PixelClip* clip) override;
    bool drawsSmoothPolygons() const override { return true; }
    /// Each row of the outline and its fringe in one pass: the inside filled, the fringe pixels
    /// faded by their distance past the nearest edge, as the fill and fringe triangles would
    /// light them. False for corners so sharp that the canvas caps their fringe, and for colours
    /// that are not one plane across the outline.
    bool fillSmoothPolygon(std::span<const Vec2> px, std::span<const Color> colors) override;

    /// The image: width * height * 4 bytes, R first, top row first.
    const uint8_t* rgba() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }

    /// Batches and triangles drawn since the rasterizer was made (an outline drawn whole counts
    /// as one call and no triangles).
    int64_t drawCalls = 0;
    int64_t trianglesDrawn = 0;
    int64_t polygonsDrawn = 0;
    /// Pixels written or blended (a frame's fill cost; overdraw counts every time).
    int64_t pixelsFilled = 0;

private:
    struct Corner {
        float x, y;
        float r, g, b, a;  // 0..255
        float u, v;        // texel units, centres at whole numbers
        uint32_t bytes;    // the colour rounded to bytes, packed as a pixel
    };
    std::vector<Corner> corners_;  // the batch's vertices, converted once
    // An outline's edges as distance functions: d(x, y) = nx x + ny y - c, positive outside.
    struct OutlineEdge {
        float nx, ny, c;
        float top, bottom;  // rows its fringe reaches
    };
    std::vector<OutlineEdge> outline_;
    std::vector<OutlineEdge> rowEdges_;  // the edges whose fringe reaches the current row
    void triangle(const Corner& a, const Corner& b, const Corner& c, const TextureData* texture);
    /// An upright textured rectangle (two triangles), drawn from a cache of its resampled
    /// pixels when it was drawn the same way before. False when the triangles are not one.
    bool uprightImage(const TextureData& texture, const Corner& topLeft, const Corner& bottomRight, Color tint);
    /// A small upright image in one tint (a glyph, an icon), smoothly sampled: drawn as the
    /// rectangle it is, a row at a time, rather than as two triangles that each light part of
    /// every row. False when it is not smoothly sampled.
    bool uprightQuad(const TextureData& texture, const Corner& topLeft, const Corner& bottomRight);

    /// An upright image's texel rows resampled across its width on screen: what does not change
    /// when the image only moves up or down (a scrolling background), so that a frame blends
    /// just two of these rows per screen row.
    struct ResampledImage {
        uint64_t textureId = 0;
        uint32_t textureVersion = 0;
        float x0 = 0, x1 = 0, u0 = 0, u1 = 0;
        int left = 0, width = 0;  // screen columns covered, within the image
        int64_t lastUsed = 0, lastFrame = -1;
        // Texel rows [texelTop, texelEnd) × width: only the band the rectangle shows (a label's
        // piece of a big image resamples its own rows, not the whole image's).
        int texelTop = 0, texelEnd = 0;
        std::vector<uint32_t> rows;
        // Each row's columns between its clear margins, and whether all of them are opaque
        // (such a row of a plain image is copied, not blended).
        struct RowSpan {
            int first = 0, end = 0;
            bool opaque = false;
        };
        std::vector<RowSpan> rowSpans;
        // The image as last put on screen (rows top to bottom of the clip-free rectangle), and
        // the vertical mapping it was made with: drawn again unmoved, it is a copy.
        std::vector<uint32_t> shown;
        std::vector<RowSpan> shownSpans;  // of two texel rows blended: within both rows' spans
        int shownTop = 0, shownBottom = 0;
        float shownY0 = 0, shownY1 = 0, shownV0 = 0, shownV1 = 0;
        bool hasShown = false;
    };
    static ResampledImage::RowSpan measureRow(const uint32_t* row, int width);
    std::vector<ResampledImage> resampled_;
    int64_t imagesDrawn_ = 0;
    int64_t frame_ = 0;  // counts clears: a frame each

    int width_ = 0, height_ = 0;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // [x0, x1) × [y0, y1)
    std::vector<uint32_t> pixels_;
};

}  // namespace engine
