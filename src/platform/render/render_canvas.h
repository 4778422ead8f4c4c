#pragma once
#include <optional>
#include <span>
#include <vector>

#include "platform/render/render_affine.h"
#include "platform/render/render_shapes.h"
#include "platform/render/render_texture.h"
#include "platform/ui/ui_canvas.h"

namespace engine {

/// One corner of a drawn triangle: position in target pixels (or, given to ShapeCanvas::mesh,
/// in local units), straight-alpha colour, texture coordinates (0..1, v down).
struct CanvasVertex {
    Vec2 position{};
    Color color = Color::white();
    Vec2 uv{};
    bool operator==(const CanvasVertex&) const = default;
};

/// A clip rectangle in whole target pixels (top-left origin, y down).
struct PixelClip {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelClip&) const = default;
};

/// Where finished triangles go: the SDL renderer in the game, a recorder in tests.
class GeometrySink {
public:
    virtual ~GeometrySink() = default;
    /// Indexed triangles in target pixels; texture is nullptr for untextured geometry.
    virtual void drawTriangles(const TextureData* texture, std::span<const CanvasVertex> vertices,
                               std::span<const int> indices) = 0;
    /// Fills the whole target with one colour (start of a frame).
    virtual void clear(Color) {}
    /// Limits the triangles that follow to clip (nullptr: the whole target again).
    virtual void setClip(const PixelClip*) {}
    /// Whether the sink draws whole smoothed outlines itself (fillSmoothPolygon); a canvas
    /// drawing into one hands its pending triangles over before each outline.
    virtual bool drawsSmoothPolygons() const { return false; }
    /// A convex outline in target pixels filled with straight-alpha colours given at its corners
    /// (interpolated across it), with the one-pixel fringe fading to transparent outside its
    /// edges that the canvas's triangles would give it, in one pass. False when the sink leaves
    /// this outline to triangles.
    virtual bool fillSmoothPolygon(std::span<const Vec2>, std::span<const Color>) { return false; }
};

/// Texture coordinates of an image corner to corner: (u0, v0) at the top left. Values outside
/// 0..1 repeat the image (the quad is split at the seams, since the renderer only clamps).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/// The drawing context handed to everything that draws: vector shapes and images in local
/// coordinates, mapped to target pixels through a transform stack and coloured through a tint
/// stack. Triangles are batched and handed to the sink in drawing order.
///
/// Filling: convex outlines are drawn as triangle fans, others by ear clipping. Gradients are
/// evaluated at the vertices and interpolated by the renderer, which is exact for a linear
/// gradient whose span covers the shape; radial fills of convex shapes are split into bands.
/// Anti-aliasing (on by default) adds a one-pixel fringe fading to transparent outside edges.
class ShapeCanvas {
public:
    explicit ShapeCanvas(GeometrySink& sink);
    /// Starts over on sink as a freshly made canvas would (identity transform, no tint, no
    /// clip, anti-aliasing on), keeping the buffers grown so far: a canvas kept from frame to
    /// frame allocates nothing once warm.
    void restart(GeometrySink& sink);
    ShapeCanvas(const ShapeCanvas&) = delete;
    ShapeCanvas& operator=(const ShapeCanvas&) = delete;
    ~ShapeCanvas();

    // ---- state ----
    /// Multiplies the current transform by local (local is applied first to drawn points).
    void pushTransform(const Affine2& local);
    void popTransform();
    const Affine2& transform() const { return transforms_.back(); }
    /// Replaces the current transform (top of the stack).
    void setTransform(const Affine2& toPixels) { transforms_.back() = toPixels; }
    /// Multiplies every colour drawn until the matching pop (fades, flashes).
    void pushTint(Color tint);
    void popTint();
    Color tint() const { return tints_.back(); }
    void setAntialiasing(bool on) { antialias_ = on; }
    /// Clips what is drawn from now on to a rect of target pixels (nullopt: no clip). Hands the
    /// pending batch over first when the clip changes.
    void setClip(std::optional<PixelClip> clip);
    const std::optional<PixelClip>& clip() const { return clip_; }
    bool antialiasing() const { return antialias_; }
    /// While art that fills the screen draws around the 9:16 view: the whole target, in target
    /// pixels (nullopt the rest of the time). Such art reads screenCover and covers it.
    void setScreenFill(std::optional<Rect> targetPixels) { screenFill_ = targetPixels; }
    const std::optional<Rect>& screenFill() const { return screenFill_; }
    /// The screen fill in the current local units (the bounding box of its corners), or nullopt.
    std::optional<Rect> screenCover() const;

    // ---- shapes (local coordinates) ----
    void draw(const Shape& shape);
    /// Any simple polygon (no self-crossings), either winding.
    void fillPolygon(std::span<const Vec2> points, const Paint& paint);
    void circle(Vec2 centre, float radius, const Paint& paint);
    /// An arc band between outerRadius - thickness and outerRadius, counter-clockwise from
    /// startDegrees to endDegrees; thickness >= outerRadius gives a pie slice.
    void arc(Vec2 centre, float outerRadius, float thickness, float startDegrees, float endDegrees,
             const Paint& paint);
    void roundedRect(Vec2 centre, Vec2 size, float cornerRadius, const Paint& paint);
    void rect(Vec2 centre, Vec2 size, const Paint& paint) { roundedRect(centre, size, 0, paint); }
    void line(Vec2 start, Vec2 end, float width, const Paint& paint, LineCap cap = LineCap::Butt);
    /// A polyline or closed outline of the given width (local units), centred on the path.
    void stroke(std::span<const Vec2> points, bool closed, float width, Color color);

    // ---- images and raw meshes ----
    /// A textured quad given by its corners (local coordinates), tinted.
    void image(const Texture& texture, Vec2 topLeft, Vec2 topRight, Vec2 bottomRight, Vec2 bottomLeft, UvRect uv,
               Color tint);
    /// Indexed triangles in local coordinates (text glyph quads), optionally textured.
    void mesh(const TextureData* texture, std::span<const CanvasVertex> localVertices, std::span<const int> indices);

    /// Hands the pending batch to the sink. Called by the owner at the end of a pass.
    void flush();
    /// Triangles handed over (or pending) since construction.
    int triangleCount() const { return triangleCount_; }

    // ---- outline paths shared with the tests (local coordinates) ----
    /// Segments a circle of this radius needs for an error under a quarter pixel at pixelsPerUnit.
    static int circleSegments(float radiusLocal, float pixelsPerUnit, float sweepDegrees = 360);
    static void appendArcPoints(std::vector<Vec2>& out, Vec2 centre, float radius, float startDegrees,
                                float endDegrees, int segments);
    static void roundedRectPath(std::vector<Vec2>& out, Vec2 centre, Vec2 size, float cornerRadius,
                                float pixelsPerUnit);

private:
    // Geometry in target pixels (render_tessellate.cpp).
    void fillPixels(std::span<const Vec2> px, std::span<const Color> colors, bool knownConvex);
    void radialBands(std::span<const Vec2> local, const Paint& paint);
    void fringePixels(std::span<const Vec2> px, std::span<const Color> colors, bool closed, float direction);
    void strokePixels(std::span<const Vec2> px, bool closed, float widthPx, Color color);
    void fillLocal(std::span<const Vec2> local, const Paint& paint, bool knownConvex);

    int beginVertices(const TextureData* texture, int count);
    void addVertex(Vec2 px, Color c, Vec2 uv = {});
    void addTriangle(int i0, int i1, int i2);
    Color applyTint(Color c) const { return c * tints_.back(); }
    float pixelsPerUnit() const { return transforms_.back().uniformScale(); }

    GeometrySink* sink_;
    std::vector<Affine2> transforms_{Affine2::identity()};
    std::vector<Color> tints_{Color::white()};
    bool antialias_ = true;
    std::optional<PixelClip> clip_;
    std::optional<Rect> screenFill_;
    const TextureData* batchTexture_ = nullptr;
    std::vector<CanvasVertex> vertices_;
    std::vector<int> indices_;
    int triangleCount_ = 0;
    // Scratch buffers reused between shapes so a busy frame does not allocate per shape.
    std::vector<Vec2> scratchLocal_, scratchKeptLocal_, scratchPx_, scratchPath_, scratchNormals_;
    std::vector<Vec2> scratchArcOuter_, scratchArcInner_;
    std::vector<Color> scratchColors_, scratchArcOuterColors_, scratchArcInnerColors_;
    std::vector<int> scratchTriangles_, scratchRing_;
};

}  // namespace engine
