#pragma once
// The SDL side of a RenderTarget. Only the render sources include this; game code never does.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/render/render_canvas.h"
#include "platform/render/render_raster.h"
#include "platform/render/render_target.h"

namespace engine {

struct RenderTarget::Backend final : GeometrySink {
    /// Window targets drawn by the GPU: SDL's renderer (nullptr otherwise).
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;  // window targets only; not owned
    /// Our own rasterizer: the whole drawing of a software target, and of a window whose only
    /// GL is a software one (its finished frame is copied to the window once).
    std::unique_ptr<SoftwareRasterizer> raster;

    ~Backend() override;

    int width() const;
    int height() const;

    void drawTriangles(const TextureData* texture, std::span<const CanvasVertex> vertices,
                       std::span<const int> indices) override;
    void clear(Color color) override;
    void setClip(const PixelClip* clip) override;
    bool drawsSmoothPolygons() const override { return raster != nullptr; }
    bool fillSmoothPolygon(std::span<const Vec2> px, std::span<const Color> colors) override {
        return raster && raster->fillSmoothPolygon(px, colors);
    }
    /// Readies a frame: the raster follows the window's size, the clip covers everything.
    void beginFrame();
    /// Frees uploads not used for a while; call once a frame.
    void endFrame();
    /// Shows the finished frame in the window (nothing for a software target).
    void present();
    /// Draw calls and triangles handed over so far (for the benchmarks).
    RenderTarget::DrawCounts drawCounts() const;
    /// The current drawing as RGBA bytes, top row first; empty on failure (SDL_GetError says why).
    std::vector<uint8_t> readPixels(int& width, int& height);

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        int64_t lastUsedFrame = 0;
    };
    const Upload* upload(const TextureData& data);

    std::unordered_map<uint64_t, Upload> uploads_;
    std::vector<SDL_Vertex> sdlVertices_;
    SDL_Surface* frameSurface_ = nullptr;  // wraps the raster's pixels for the copy to the window
    int64_t drawCalls_ = 0, trianglesDrawn_ = 0;
    int64_t frame_ = 0;
};

}  // namespace engine
