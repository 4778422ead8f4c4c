#pragma once
// What the render system keeps from frame to frame so that a warm frame allocates nothing: the
// canvas and its buffers, the world's drawing list, and each label's layout and glyph quads.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render_canvas.h"
#include "platform/render/render_raster.h"
#include "platform/render/render_shape_bake.h"
#include "platform/render/render_texture.h"
#include "platform/ui/ui_widgets.h"

namespace engine {

class Renderer;
class SkeletonAnimation;
class Canvas;

/// One thing to draw in the world: a renderer, a skeleton that has no renderer of its own, or a
/// text label with no canvas above it.
struct WorldItem {
    int layer = 0, order = 0;
    float z = 0;
    uint64_t serial = 0;
    Renderer* renderer = nullptr;
    const SkeletonAnimation* skeleton = nullptr;
    const Text* text = nullptr;
};

/// One visible glyph of a label, in the label's local units, with its place in the glyph atlas.
struct GlyphQuad {
    Vec2 topLeft, bottomRight;
    UvRect uv;
    int charIndex = 0;
};

/// A label as last drawn: what its layout was made from, the layout, and the quads at the pixel
/// size and atlas contents they were made for. Made again only when one of those changes.
struct CachedLabel {
    // Layout inputs.
    std::string text;
    float fontSize = 0, wrapWidth = 0, lineSpacing = 0;
    TextAlign alignment = TextAlign::Center;
    bool bold = false, hasRect = false;
    Rect box{};
    Text::Placement placement;
    // Quad inputs.
    float emPixels = -1;
    int atlasGeneration = -1;
    std::vector<GlyphQuad> quads;
    int64_t lastUsedFrame = 0;
    // The label composed into one image while it stays as it is (targets drawn by our own
    // rasterizer, where its shadow and outline copies cost as much as the fill): the glyph
    // vertices and pixel transform it was made from, and its top-left pixel.
    std::vector<CanvasVertex> imageKey;
    Affine2 imageTransform;
    Texture image;
    int imageX = 0, imageY = 0;
    bool imageCurrent = false;
    void forgetImage() {
        imageCurrent = false;
        imageKey.clear();
    }
};

/// Where a frame draws: the 9:16 view in whole target pixels and the bars around it (none when
/// the target is 9:16 itself, and then nothing is clipped at all).
struct ScreenLayout {
    Rect screen{};
    PixelClip view{};
    PixelClip bars[2]{};
    int barCount = 0;
};

struct RenderFrameScratch {
    explicit RenderFrameScratch(GeometrySink& sink) : canvas(sink) {}
    ShapeCanvas canvas;
    ScreenLayout layout;
    std::vector<WorldItem> worldItems;
    std::vector<Canvas*> canvases;
    std::unordered_map<const Text*, CachedLabel> labels;
    std::vector<CanvasVertex> vertices;
    std::vector<int> indices;
    std::vector<Vec2> outline;
    /// Static shape lists as images, for targets drawn by the GPU.
    ShapeBakery bakery;
    bool bakeShapes = false;
    /// Outlined labels that stay the same are drawn from images of themselves.
    bool labelImages = false;
    SoftwareRasterizer labelRaster;
    std::vector<CanvasVertex> labelPixels;
    std::vector<uint8_t> overBlack;
    int64_t frame = 0;
};

}  // namespace engine
