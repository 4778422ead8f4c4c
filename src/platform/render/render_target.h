#pragma once
#include <cstdint>
#include <memory>

namespace engine {

/// Where frames are drawn: an SDL renderer on a window (hardware when it can) or on an
/// off-screen surface (software, for headless screenshots). The SDL objects stay behind this
/// opaque type so that game code never sees SDL. Owned by whoever attaches it to the
/// RenderSystem; the window itself stays the host's.
class RenderTarget {
public:
    struct Backend;  // render_backend.h, for the platform's own sources

    /// A renderer on an existing SDL_Window (passed as void* so that callers need no SDL
    /// header): SDL's GPU renderer, or our own rasterizer copying each frame to the window when
    /// the GPU renderer is itself software. Returns nullptr and logs one line when neither works.
    static std::unique_ptr<RenderTarget> createWindowTarget(void* sdlWindow, bool vsync = true);
    /// An off-screen RGBA image of this size in pixels, drawn by our own rasterizer.
    /// Returns nullptr and logs one line on failure (or a size that is not positive).
    static std::unique_ptr<RenderTarget> createSoftwareTarget(int widthPixels, int heightPixels);

    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// Output size in pixels (follows the window when it is resized).
    int width() const;
    int height() const;
    /// An off-screen target (no window).
    bool isSoftware() const;
    /// Frames are drawn by our own rasterizer (a software target, or a window whose GL is a
    /// software one; RINGBLADE_RENDERER=gpu or =raster in the environment forces the choice).
    bool drawsWithOwnRasterizer() const;
    /// Draw calls and triangles handed to the renderer since the target was made.
    struct DrawCounts {
        int64_t drawCalls = 0;
        int64_t triangles = 0;
        /// Pixels written or blended by our own rasterizer (0 for the GPU).
        int64_t pixelsFilled = 0;
    };
    DrawCounts drawCounts() const;

    Backend& backend() { return *backend_; }

private:
    explicit RenderTarget(std::unique_ptr<Backend> backend);
    std::unique_ptr<Backend> backend_;
};

}  // namespace engine
