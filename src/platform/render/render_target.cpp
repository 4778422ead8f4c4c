/*
 * Draws batches of triangles in one of two ways, through an SDL renderer or through a rasterizer
 * in memory, and puts finished frames in a window or leaves them in memory to be read back. The
 * factories make that choice once, and a set raster pointer then sends the drawing calls to the
 * rasterizer. A frame runs from beginFrame, which matches the rasterizer to the window and lifts
 * the clip, through clear, setClip and drawTriangles to present. Textures are uploaded on first
 * use in SDL drawing and kept by id; endFrame counts frames and frees those left idle.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/render/render_backend.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace engine {
namespace {
// An upload unused for this many frames is freed; a texture that comes back is uploaded again.
constexpr int64_t kUploadIdleFrames = 120;

// Clamping comes before scaling, so a colour outside 0..1 saturates instead of wrapping round in
// the byte. 0.5 gives 127.5, which lround takes to 128.
Uint8 toByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// ---- RenderTarget ----

RenderTarget::RenderTarget(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}
// Defined here because unique_ptr needs the complete Backend to delete it, and the header only
// declares that type.
RenderTarget::~RenderTarget() = default;

RenderTarget::DrawCounts RenderTarget::drawCounts() const { return backend_->drawCounts(); }

int RenderTarget::width() const { return backend_->width(); }
int RenderTarget::height() const { return backend_->height(); }
// Tells whether there is a window, not who draws: a window drawn by the rasterizer answers false
// here and true in drawsWithOwnRasterizer.
bool RenderTarget::isSoftware() const { return backend_->window == nullptr; }
bool RenderTarget::drawsWithOwnRasterizer() const { return backend_->raster != nullptr; }

namespace {
// A GL that is itself a software rasterizer (Mesa's llvmpipe under a virtual display, a
// browser's fallback) spends far more on thousands of small blended triangles than our own
// rasterizer does on the whole frame.
bool glIsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // A renderer that cannot be asked counts as hardware and is kept; the same goes for a missing
    // GL name below.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
#if defined(__EMSCRIPTEN__)
    return false;
#else
    // Only SDL's GL drivers ("opengl", "opengles2") have a GL name to ask for. Other drivers, such
    // as Direct3D or Metal, are taken as hardware unless SDL flagged them above.
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time, so nothing here links to GL. The answer comes from the current
    // context, so this must run just after the renderer was made.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string glName(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
        if (glName.find(soft) != std::string::npos) return true;
    return false;
#endif
}

#if defined(__EMSCRIPTEN__)
}  // namespace
}  // namespace engine

// The browser's WebGL asked beforehand, on a canvas of its own: once the page's canvas has a
// WebGL context it cannot take the 2D one our frames are put through.
EM_JS(int, rb_browser_gl_is_software, (), {
    try {
        var gl = document.createElement('canvas').getContext('webgl');
        // No WebGL at all counts as software, so the rasterizer is chosen.
        if (!gl) return 1;
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
        var lose = gl.getExtension('WEBGL_lose_context');
        // Gives the trial context up at once rather than at garbage collection, since browsers
        // limit how many may live.
        if (lose) lose.loseContext();
        return /SwiftShader|llvmpipe|softpipe|swrast|Software/i.test(name) ? 1 : 0;
    } catch (e) {
        // An error while asking counts as hardware, and the window then tries SDL's renderer
        // first.
        return 0;
    }
});

// A finished frame onto the page's canvas through its 2D context, row for row.
EM_JS(void, rb_put_frame_on_canvas, (const uint8_t* rgba, int w, int h), {
    var canvas = Module.canvas;
    var s = Module.ringbladeFrame || (Module.ringbladeFrame = {});
    if (s.canvas !== canvas) {
        s.canvas = canvas;
        // An opaque canvas: the alpha bytes of the frame cannot let the page show through.
        s.context = canvas.getContext('2d', {alpha: false});
        s.image = null;
    }
    if (!s.context) return;
    if (!s.image || s.image.width !== w || s.image.height !== h) s.image = s.context.createImageData(w, h);
    s.image.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
    s.context.putImageData(s.image, 0, 0);
});

namespace engine {
namespace {
bool browserGlIsSoftware() { return rb_browser_gl_is_software() != 0; }

// The page's canvas, in its own pixels (which the host may keep below the screen's).
void canvasPixels(int& w, int& h) {
    // Zeroed first, so a failed query reads as an empty canvas, which present skips.
    w = h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
}

void putFrameOnCanvas(const uint8_t* rgba, int w, int h) { rb_put_frame_on_canvas(rgba, w, h); }
#endif

// RINGBLADE_RENDERER=gpu or =raster picks the window's way of drawing; anything else lets the
// target choose.
std::string rendererChoice() {
    const char* v = std::getenv("RINGBLADE_RENDERER");
    return v ? std::string(v) : std::string();
}
}  // namespace

std::unique_ptr<RenderTarget> RenderTarget::createWindowTarget(void* sdlWindow, bool vsync) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        DebugLog::error("Render target couldn't be created: no window");
        return nullptr;
    }
    auto backend = std::make_unique<Backend>();
    backend->window = window;
    std::string choice = rendererChoice();
#if defined(__EMSCRIPTEN__)
    // The browser is asked only when the environment made no choice, so "gpu" also skips the trial
    // context.
    if (choice.empty() && browserGlIsSoftware()) choice = "raster";
#endif
    if (choice != "raster") {
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
        // "gpu" keeps even a software GL. Without a choice such a renderer is dropped here, and
        // the window falls through to the rasterizer below.
        if (renderer && choice != "gpu" && glIsSoftware(renderer)) {
            // Must go before the window surface is asked for: SDL does not allow a renderer and a
            // window surface on one window.
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        backend->renderer = renderer;
    }
    if (!backend->renderer) {
#if defined(__EMSCRIPTEN__)
        // The page's canvas takes the finished frame (present).
        backend->raster = std::make_unique<SoftwareRasterizer>();
        backend->beginFrame();
        return std::unique_ptr<RenderTarget>(new RenderTarget(std::move(backend)));
#endif
        // The frame is finished in memory: the window's own surface takes it as it is, with no
        // GL between (SDL would otherwise put one behind the surface).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Asked for now so that a window without a surface fails here, with a logged reason,
        // rather than at the first present.
        if (!SDL_GetWindowSurface(window)) {
            DebugLog::error(std::string("Render target couldn't be created: ") + SDL_GetError());
            return nullptr;
        }
        backend->raster = std::make_unique<SoftwareRasterizer>();
    }
    // Gives a window's rasterizer its first size, so the target can be drawn into as soon as it is
    // returned.
    backend->beginFrame();
    return std::unique_ptr<RenderTarget>(new RenderTarget(std::move(backend)));
}

std::unique_ptr<RenderTarget> RenderTarget::createSoftwareTarget(int widthPixels, int heightPixels) {
    constexpr int kMaxSide = 16384;
    // At the largest size the image takes 16384 * 16384 * 4 bytes, which is 1 GiB.
    if (widthPixels <= 0 || heightPixels <= 0 || widthPixels > kMaxSide || heightPixels > kMaxSide) {
        DebugLog::error("Software render target couldn't be created: size " + std::to_string(widthPixels) + " x " +
                        std::to_string(heightPixels) + " is not positive or too large");
        return nullptr;
    }
    auto backend = std::make_unique<Backend>();
    backend->raster = std::make_unique<SoftwareRasterizer>();
    backend->raster->resize(widthPixels, heightPixels);
    return std::unique_ptr<RenderTarget>(new RenderTarget(std::move(backend)));
}

// ---- Backend ----

RenderTarget::Backend::~Backend() {
    // Textures go before their renderer, because SDL_DestroyRenderer frees them too and their
    // pointers would then dangle. The window belongs to the host and is left alone.
    for (auto& [id, up] : uploads_) SDL_DestroyTexture(up.texture);
    if (frameSurface_) SDL_FreeSurface(frameSurface_);
    if (renderer) SDL_DestroyRenderer(renderer);
}

// An off-screen target has the rasterizer's fixed size. A window is asked each time, so after a
// resize this can differ from the rasterizer's size until the next beginFrame.
int RenderTarget::Backend::width() const {
    if (raster && !window) return raster->width();
    int w = 0, h = 0;
#if defined(__EMSCRIPTEN__)
    if (!renderer) return canvasPixels(w, h), w;
#endif
    if (renderer)
        SDL_GetRendererOutputSize(renderer, &w, &h);
    else
        SDL_GetWindowSizeInPixels(window, &w, &h);
    return w;
}

int RenderTarget::Backend::height() const {
    if (raster && !window) return raster->height();
    int w = 0, h = 0;
#if defined(__EMSCRIPTEN__)
    if (!renderer) return canvasPixels(w, h), h;
#endif
    if (renderer)
        SDL_GetRendererOutputSize(renderer, &w, &h);
    else
        SDL_GetWindowSizeInPixels(window, &w, &h);
    return h;
}

RenderTarget::DrawCounts RenderTarget::Backend::drawCounts() const {
    if (raster) return {raster->drawCalls, raster->trianglesDrawn, raster->pixelsFilled};
    return {drawCalls_, trianglesDrawn_};
}

// Finds or makes the SDL texture for an image. Bytes are sent again only when the version changes,
// and into the same texture, so an id must keep its width and height. Null means the texture could
// not be made, and the caller then skips the batch.
const RenderTarget::Backend::Upload* RenderTarget::Backend::upload(const TextureData& data) {
    Upload& up = uploads_[data.id];
    // Marked before the early return, so that a texture that is drawn but never changes does not
    // age out in endFrame.
    up.lastUsedFrame = frame_;
    if (up.texture && up.version == data.version) return &up;
    if (!up.texture) {
        up.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, data.width, data.height);
        if (!up.texture) {
            DebugLog::error("Texture " + std::to_string(data.width) + " x " + std::to_string(data.height) +
                            " couldn't be uploaded: " + SDL_GetError());
            // Takes back the empty entry made above, so the next draw tries again; up is invalid
            // from here on.
            uploads_.erase(data.id);
            return nullptr;
        }
        SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureScaleMode(up.texture, data.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Read only when an upload is due: an image with baked bytes makes them at the first read.
    const std::vector<uint8_t>& pixels = data.pixels();
    SDL_UpdateTexture(up.texture, nullptr, pixels.data(), data.width * 4);
    up.version = data.version;
    return &up;
}

void RenderTarget::Backend::drawTriangles(const TextureData* texture, std::span<const CanvasVertex> vertices,
                                          std::span<const int> indices) {
    if (raster) return raster->drawTriangles(texture, vertices, indices);
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        if (texture->width <= 0 || texture->height <= 0) return;
        const Upload* up = upload(*texture);
        if (!up) return;
        sdlTexture = up->texture;
    }
    // The buffer is a member so that its memory is reused from batch to batch.
    sdlVertices_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const CanvasVertex& v = vertices[i];
        sdlVertices_[i] = {{v.position.x, v.position.y},
                           {toByte(v.color.r), toByte(v.color.g), toByte(v.color.b), toByte(v.color.a)},
                           // SDL refuses a whole batch over one coordinate a rounding error outside 0..1.
                           {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}};
    }
    ++drawCalls_;
    trianglesDrawn_ += int64_t(indices.size() / 3);
    SDL_RenderGeometry(renderer, sdlTexture, sdlVertices_.data(), int(sdlVertices_.size()), indices.data(),
                       int(indices.size()));
}

void RenderTarget::Backend::clear(Color color) {
    if (raster) return raster->clear(color);
    SDL_SetRenderDrawColor(renderer, toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a));
    SDL_RenderClear(renderer);
    // Triangles without a texture blend by the renderer's draw mode, which SDL starts at none;
    // without this, faded edges would overwrite what is beneath. Textured ones use the mode set in
    // upload.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void RenderTarget::Backend::setClip(const PixelClip* clip) {
    if (raster) return raster->setClip(clip);
    if (!clip) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    const SDL_Rect rect{clip->x, clip->y, clip->width, clip->height};
    SDL_RenderSetClipRect(renderer, &rect);
}

void RenderTarget::Backend::beginFrame() {
    if (raster && window) {
        const int w = width(), h = height();
        if (w != raster->width() || h != raster->height()) {
            raster->resize(w, h);
            if (frameSurface_) SDL_FreeSurface(frameSurface_);
            // The surface points into the rasterizer's old pixels, so it is dropped on a resize
            // and present wraps the new ones.
            frameSurface_ = nullptr;
        }
    }
    setClip(nullptr);
}

void RenderTarget::Backend::present() {
    if (!window) return;
    if (renderer) {
        SDL_RenderPresent(renderer);
        return;
    }
#if defined(__EMSCRIPTEN__)
    // createImageData throws on a zero side, so an empty canvas is passed over.
    if (raster->width() > 0 && raster->height() > 0) putFrameOnCanvas(raster->rgba(), raster->width(), raster->height());
    return;
#endif
    SDL_Surface* screen = SDL_GetWindowSurface(window);  // made again by SDL after a resize
    if (!screen || raster->width() <= 0 || raster->height() <= 0) return;
    if (!frameSurface_) {
        // Wraps the rasterizer's pixels without copying them; the surface does not own them, and
        // later frames of the same size show through it.
        frameSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(raster->rgba()), raster->width(),
                                                           raster->height(), 32, raster->width() * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
        if (!frameSurface_) return;
        SDL_SetSurfaceBlendMode(frameSurface_, SDL_BLENDMODE_NONE);  // a copy, not a blend
    }
    // Converts to the window's own pixel format on the way, without scaling.
    SDL_BlitSurface(frameSurface_, nullptr, screen, nullptr);
    SDL_UpdateWindowSurface(window);
}

void RenderTarget::Backend::endFrame() {
    ++frame_;
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        // A texture last used in frame 10 stays while frame_ is at most 130 and is freed when it
        // reaches 131, after 120 whole frames without use.
        if (frame_ - it->second.lastUsedFrame > kUploadIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns tightly packed RGBA rows, top row first, with the size in w and h. An empty result means
// failure or a zero size. With an SDL renderer, read before present, as the back buffer's contents
// are undefined afterwards.
std::vector<uint8_t> RenderTarget::Backend::readPixels(int& w, int& h) {
    if (raster) {
        w = raster->width();
        h = raster->height();
        const uint8_t* p = raster->rgba();
        return std::vector<uint8_t>(p, p + size_t(w) * size_t(h) * 4);
    }
    w = width();
    h = height();
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (pixels.empty() || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0)
        return {};
    return pixels;
}

}  // namespace engine
