#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_affine.h"
#include "platform/render/render_canvas.h"
#include "platform/render/render_color.h"
#include "platform/render/render_target.h"
#include "platform/render/render_texture.h"
#include "platform/ui/ui_canvas.h"

namespace engine {

struct CachedLabel;

class Camera;
class GlyphAtlas;
class Image;
class Renderer;
class Text;
struct RenderFrameScratch;

/// A copy of a drawn frame: RGBA bytes, top row first.
struct FramePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
    /// 0xRRGGBBAA of the pixel at (x, y), origin top left.
    uint32_t at(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
};

/// What a procedural UI image draw is given (see Image::drawCallbackId).
struct UiImageDraw {
    const Image& image;
    /// The image's rect in its local space: canvas units, pivot at the origin, y up.
    Rect rect;
    /// The colour to draw with: the image's colour with its button tint and group alpha.
    Color color;
};

/// Draws the frame at the end of each engine step: the world through the main camera into a 9:16
/// viewport centred in the target, then the UI canvases (1080 x 1920 reference) scaled to it.
/// Around the viewport the camera's background shows, and over it whatever fills the screen:
/// renderers marked fillsScreen and UI backdrops (an image or UI skeleton whose rect covers its
/// whole canvas) are drawn there again with the canvas's screen fill set; everything else is
/// clipped to the viewport. A 9:16 target has no such border and clips nothing.
/// Does nothing at all until a host attaches a RenderTarget, so plain headless runs cost nothing.
/// Rendering only reads the scene.
///
/// The world pass draws the renderers, the skeletons without a renderer, and every Text whose
/// object has no Canvas in itself or its parents (a world label). A world label is drawn at its
/// object's world transform (position, rotation, scale): its font size, outline, shadow and rect
/// are in the object's local units, so world units at scale 1. With a RectTransform it is aligned
/// within that rect (localRect: sizeDelta about the pivot; anchors and anchoredPosition do not
/// move it, the transform does); without one its block of lines is centred on the object's
/// origin. It sorts by the WorldTextSort on its object (layer 0, order 0 without one), and after
/// the renderers it ties with. Canvas groups and button tints are UI matters and do not apply.
class RenderSystem : public FrameSystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Render;

    RenderSystem();
    ~RenderSystem() override;

    /// Takes the target; frames are drawn into it from the next tick. Replaces any earlier one.
    void attachTarget(std::unique_ptr<RenderTarget> target);
    /// Gives the target back (nullptr when none); rendering stops.
    std::unique_ptr<RenderTarget> detachTarget();
    bool hasTarget() const { return target_ != nullptr; }
    RenderTarget* target() const { return target_.get(); }

    /// Draws the frame and, for a window, presents it. Skipped without a target, and while
    /// drawsFrames is false.
    void tick(double deltaSeconds) override;
    /// A host that runs several game frames for one frame of the screen (catching up after a
    /// late one) turns this off for all but the last of them.
    bool drawsFrames = true;
    /// Draws the current state into the target without presenting. False without a target.
    bool renderFrame();
    /// Writes the current frame as a PNG (whole or not at all: see replaceRegularFile). False,
    /// with one error line in the debug log and the reason in problem when given, when no target
    /// is attached, the pixels cannot be read, or the file cannot be written (a full disk, or
    /// anything but a regular file at path).
    bool captureScreenshot(const std::string& path, std::string* problem = nullptr);
    /// Draws the current state and reads it back; empty (with one error line) on failure.
    FramePixels captureFrame();
    /// Frames drawn so far.
    int64_t framesRendered() const { return framesRendered_; }

    /// The 9:16 view inside the attached target, in target pixels (top left origin, y down):
    /// letterboxViewport of the target size, or the whole 1080 x 1920 canvas when none is attached.
    Rect viewport() const;
    /// World units → target pixels through the camera, into the viewport.
    static Affine2 worldToTarget(const Camera& camera, Rect viewport);
    /// Canvas units (1080 x 1920, origin bottom left, y up) → target pixels; the same mapping
    /// as canvasToScreen, so drawing and pointer hit-testing agree.
    static Affine2 canvasToTarget(Rect viewport);

    /// Smooth edges on vector shapes (a one-pixel fringe).
    bool antialiasing = true;
    /// Shape lists that do not change are drawn as images baked at their size on screen. On by
    /// itself for a target drawn by the GPU; this turns it on for every sink (tests).
    bool bakeStaticShapes = false;
    /// A label with a shadow or an outline that stays the same from one frame to the next is
    /// composed once into an image and drawn from it, on targets drawn by our own rasterizer.
    /// Off draws every copy every frame (tests compare the two).
    bool cacheLabelImages = true;
    /// Shape-list images baked so far.
    int64_t shapeImagesBaked() const;

    /// An image from RGBA bytes (width * height * 4, R first, top row first). Needs no target.
    static Texture createTexture(int width, int height, std::vector<uint8_t> rgbaPixels);
    /// An image whose bytes bake makes the first time they are read (the first draw that
    /// shows it): a run that never draws never makes them. Main thread.
    static Texture createBakedTexture(int width, int height, std::function<std::vector<uint8_t>()> bake);

    /// Images name their sprite; the content registers each by name once for the program.
    static void registerSprite(const std::string& name, Texture texture);
    /// Registers a sprite by the function that makes it: it runs once, at the first findSprite.
    static void registerSpriteMaker(const std::string& name, std::function<Texture()> make);
    /// A sprite of that name is registered (made or not).
    static bool hasSprite(const std::string& name);
    /// The sprite of that name (made now if it was registered by its maker), or an empty texture.
    static Texture findSprite(const std::string& name);
    /// A procedural UI image draw, drawn in the image's local space (canvas units); returns the
    /// id to put in Image::drawCallbackId (always > 0). Lives for the program.
    using UiDrawCallback = std::function<void(ShapeCanvas&, const UiImageDraw&)>;
    static int registerUiDrawCallback(UiDrawCallback callback);
    static void unregisterUiDrawCallback(int id);
    /// Multiplies a button's graphic while the pointer holds it down (its normal and disabled
    /// colours come from the button itself).
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};

    /// Renderers register themselves while active and enabled.
    void registerRenderer(Renderer* renderer);
    void unregisterRenderer(Renderer* renderer);
    /// Active renderers in drawing order (skeletons without a SkeletonRenderer and world labels
    /// are drawn after the renderers they tie with and are not listed).
    std::vector<Renderer*> drawOrder() const;

    /// Extra passes drawn after the world and before the UI, in target pixels (debug overlays).
    using OverlayPass = std::function<void(ShapeCanvas&, Rect viewport)>;
    void setOverlayPass(OverlayPass pass) { overlay_ = std::move(pass); }

    /// Draws the world and UI of the active and persistent scenes through any sink (tests,
    /// benchmarks); the target, when attached, uses this too.
    void drawScene(GeometrySink& sink, int targetWidth, int targetHeight);

private:
    // The world pass: renderers, bare skeletons and world labels in one sorted list.
    void drawWorld(ShapeCanvas& canvas, Rect viewport);
    // The UI pass (render_ui.cpp, render_text.cpp).
    void drawUi(ShapeCanvas& canvas, Rect viewport);
    void drawUiObject(GameObject& object, ShapeCanvas& canvas, const Affine2& canvasToPixels);
    void drawImage(const Image& image, ShapeCanvas& canvas, Color color);
    /// An element whose rect covers its whole canvas, drawn past the viewport too (bars only).
    bool isBackdrop(const RectTransform& rect) const;
    // A label in its local space (the canvas already maps it to pixels), in a canvas or in the
    // world; tint multiplies its colours, tint.a being the group alpha.
    void drawText(const Text& text, ShapeCanvas& canvas, float pixelsPerLocalUnit, Color tint);
    /// Draws a label's layers (vertices in local units, in drawing order) from the label's image,
    /// made again when they or the canvas transform changed and then stayed put for a frame.
    /// False when they are to be drawn as they are.
    bool drawLabelImage(CachedLabel& label, ShapeCanvas& canvas, std::span<const CanvasVertex> vertices,
                        std::span<const int> indices);
    bool composeLabelImage(CachedLabel& label, const Affine2& toPixels, std::span<const CanvasVertex> vertices,
                           std::span<const int> indices);
    void reportOnce(const std::string& line);
    /// The viewport as this frame's clip; nullopt when the target is 9:16 and nothing is clipped.
    std::optional<PixelClip> viewClip() const;
    static std::optional<PixelClip> within(const std::optional<PixelClip>& clip, const std::optional<PixelClip>& bound);
    /// Runs draw inside the viewport, then in each bar around it with the screen fill set; clip
    /// (when given) bounds all of them. Leaves the viewport (within clip) as the clip.
    template <class Draw>
    void drawAroundView(ShapeCanvas& canvas, const std::optional<PixelClip>& clip, Draw&& draw) {
        canvas.setClip(within(clip, viewClip()));
        draw();
        const int bars = barCount();
        if (bars == 0) return;
        canvas.setScreenFill(screenRect());
        for (int i = 0; i < bars; ++i) {
            const std::optional<PixelClip> part = within(clip, bar(i));
            if (part->width <= 0 || part->height <= 0) continue;
            canvas.setClip(part);
            draw();
        }
        canvas.setScreenFill(std::nullopt);
        canvas.setClip(within(clip, viewClip()));
    }
    // This frame's bars around the viewport and the whole target (render_frame_scratch.h).
    int barCount() const;
    PixelClip bar(int index) const;
    Rect screenRect() const;
    void forgetUnusedLabels();

    std::unique_ptr<RenderTarget> target_;
    std::vector<Renderer*> renderers_;
    OverlayPass overlay_;
    std::unique_ptr<GlyphAtlas> glyphAtlas_;
    std::unique_ptr<RenderFrameScratch> scratch_;  // render_frame_scratch.h
    std::set<std::string> reported_;
    int64_t framesRendered_ = 0;
};

}  // namespace engine
