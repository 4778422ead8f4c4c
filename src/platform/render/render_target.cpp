#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/render/render_backend.h"

namespace engine {
namespace {
// An upload unused for this many frames is freed; a texture that comes back is uploaded again.
constexpr int64_t kUploadIdleFrames = 120;

Uint8 toByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// ---- RenderTarget ----

RenderTarget::RenderTarget(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}
RenderTarget::~RenderTarget() = default;

RenderTarget::DrawCounts RenderTarget::drawCounts() const { return {backend_->drawCalls, backend_->trianglesDrawn}; }

int RenderTarget::width() const { return backend_->width(); }
int RenderTarget::height() const { return backend_->height(); }
bool RenderTarget::isSoftware() const { return backend_->surface != nullptr; }

std::unique_ptr<RenderTarget> RenderTarget::createWindowTarget(void* sdlWindow, bool vsync) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        DebugLog::error("Render target couldn't be created: no window");
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        DebugLog::error(std::string("Render target couldn't be created: ") + SDL_GetError());
        return nullptr;
    }
    auto backend = std::make_unique<Backend>();
    backend->renderer = renderer;
    backend->window = window;
    return std::unique_ptr<RenderTarget>(new RenderTarget(std::move(backend)));
}

std::unique_ptr<RenderTarget> RenderTarget::createSoftwareTarget(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        DebugLog::error("Software render target couldn't be created: size " + std::to_string(widthPixels) + " x " +
                        std::to_string(heightPixels) + " is not positive");
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        DebugLog::error(std::string("Software render target couldn't be created: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    auto backend = std::make_unique<Backend>();
    backend->renderer = renderer;
    backend->surface = surface;
    return std::unique_ptr<RenderTarget>(new RenderTarget(std::move(backend)));
}

// ---- Backend ----

RenderTarget::Backend::~Backend() {
    for (auto& [id, up] : uploads_) SDL_DestroyTexture(up.texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}

int RenderTarget::Backend::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return w;
}

int RenderTarget::Backend::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return h;
}

const RenderTarget::Backend::Upload* RenderTarget::Backend::upload(const TextureData& data) {
    Upload& up = uploads_[data.id];
    up.lastUsedFrame = frame_;
    if (up.texture && up.version == data.version) return &up;
    if (!up.texture) {
        up.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, data.width, data.height);
        if (!up.texture) {
            DebugLog::error("Texture " + std::to_string(data.width) + " x " + std::to_string(data.height) +
                            " couldn't be uploaded: " + SDL_GetError());
            uploads_.erase(data.id);
            return nullptr;
        }
        SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureScaleMode(up.texture, data.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const std::vector<uint8_t>& pixels = data.pixels();
    SDL_UpdateTexture(up.texture, nullptr, pixels.data(), data.width * 4);
    up.version = data.version;
    up.opaque = true;
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 255) {
            up.opaque = false;
            break;
        }
    return &up;
}

void RenderTarget::Backend::drawTriangles(const TextureData* texture, std::span<const CanvasVertex> vertices,
                                          std::span<const int> indices) {
    SDL_Texture* sdlTexture = nullptr;
    bool textureOpaque = true;
    if (texture) {
        if (texture->width <= 0 || texture->height <= 0) return;
        const Upload* up = upload(*texture);
        if (!up) return;
        sdlTexture = up->texture;
        textureOpaque = up->opaque;
    }
    // SDL's software renderer draws two triangles that form an axis-aligned rectangle as a
    // rectangle whose origin and size it truncates to whole pixels separately, which opens
    // one-pixel gaps between neighbours (the seams of a repeating background). Rounding the
    // corners of such triangles to whole pixels first makes that exact; other triangles keep
    // their sub-pixel positions.
    snapVertex_.assign(vertices.size(), 0);
    if (surface) {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vec2 a = vertices[size_t(indices[i])].position, b = vertices[size_t(indices[i + 1])].position,
                       c = vertices[size_t(indices[i + 2])].position;
            auto axisEdge = [](Vec2 p, Vec2 q) { return p.x == q.x || p.y == q.y; };
            if (int(axisEdge(a, b)) + int(axisEdge(b, c)) + int(axisEdge(c, a)) >= 2)
                for (size_t k = 0; k < 3; ++k) snapVertex_[size_t(indices[i + k])] = 1;
        }
    }
    sdlVertices_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const CanvasVertex& v = vertices[i];
        const Vec2 p = snapVertex_[i] ? Vec2{std::round(v.position.x), std::round(v.position.y)} : v.position;
        sdlVertices_[i] = {{p.x, p.y},
                           {toByte(v.color.r), toByte(v.color.g), toByte(v.color.b), toByte(v.color.a)},
                           // SDL refuses a whole batch over one coordinate a rounding error outside 0..1.
                           {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}};
    }
    if (!surface) {  // a GPU blends for free
        drawRun(sdlTexture, indices, 0, indices.size() / 3, true, true);
        return;
    }
    // The software renderer is several times faster without blending, so opaque runs of
    // triangles (most fills) go without it and only the translucent ones (fringes, fades) blend.
    auto opaque = [&](size_t tri) {
        if (!textureOpaque) return false;
        for (size_t k = 0; k < 3; ++k)
            if (sdlVertices_[size_t(indices[tri * 3 + k])].color.a != 255) return false;
        return true;
    };
    const size_t triangles = indices.size() / 3;
    size_t first = 0;
    while (first < triangles) {
        const bool runOpaque = opaque(first);
        size_t last = first + 1;
        while (last < triangles && opaque(last) == runOpaque) ++last;
        drawRun(sdlTexture, indices, first, last, !runOpaque, first == 0 && last == triangles);
        first = last;
    }
}

void RenderTarget::Backend::drawRun(SDL_Texture* texture, std::span<const int> indices, size_t first, size_t last,
                                    bool blend, bool wholeBatch) {
    const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (texture)
        SDL_SetTextureBlendMode(texture, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer, mode);
    ++drawCalls;
    trianglesDrawn += int64_t(last - first);
    if (wholeBatch) {
        SDL_RenderGeometry(renderer, texture, sdlVertices_.data(), int(sdlVertices_.size()), indices.data(),
                           int(indices.size()));
        return;
    }
    // SDL looks at every vertex it is given, so a run gets only its own.
    runVertices_.clear();
    runIndices_.clear();
    if (runRemap_.size() < sdlVertices_.size()) runRemap_.resize(sdlVertices_.size(), -1);
    for (size_t i = first * 3; i < last * 3; ++i) {
        int& slot = runRemap_[size_t(indices[i])];
        if (slot < 0) {
            slot = int(runVertices_.size());
            runVertices_.push_back(sdlVertices_[size_t(indices[i])]);
        }
        runIndices_.push_back(slot);
    }
    for (size_t i = first * 3; i < last * 3; ++i) runRemap_[size_t(indices[i])] = -1;  // ready for the next run
    SDL_RenderGeometry(renderer, texture, runVertices_.data(), int(runVertices_.size()), runIndices_.data(),
                       int(runIndices_.size()));
}

void RenderTarget::Backend::clear(Color color) {
    SDL_SetRenderDrawColor(renderer, toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a));
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void RenderTarget::Backend::setClip(const PixelClip* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    const SDL_Rect rect{clip->x, clip->y, clip->width, clip->height};
    SDL_RenderSetClipRect(renderer, &rect);
}

void RenderTarget::Backend::endFrame() {
    ++frame_;
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (frame_ - it->second.lastUsedFrame > kUploadIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<uint8_t> RenderTarget::Backend::readPixels(int& w, int& h) {
    w = width();
    h = height();
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (pixels.empty() || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0)
        return {};
    return pixels;
}

}  // namespace engine
