#pragma once
// The SDL side of a RenderTarget. Only the render sources include this; game code never does.
#include <SDL.h>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/render/render_canvas.h"
#include "platform/render/render_target.h"

namespace engine {

struct RenderTarget::Backend final : GeometrySink {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // software targets only; owned
    SDL_Window* window = nullptr;    // window targets only; not owned

    ~Backend() override;

    int width() const;
    int height() const;

    void drawTriangles(const TextureData* texture, std::span<const CanvasVertex> vertices,
                       std::span<const int> indices) override;
    void clear(Color color) override;
    void setClip(const PixelClip* clip) override;
    /// Frees uploads not used for a while; call once a frame.
    void endFrame();
    /// Draw calls and triangles handed to SDL so far (for the benchmarks).
    int64_t drawCalls = 0;
    int64_t trianglesDrawn = 0;
    /// The current drawing as RGBA bytes, top row first; empty on failure (SDL_GetError says why).
    std::vector<uint8_t> readPixels(int& width, int& height);

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        int64_t lastUsedFrame = 0;
        bool opaque = false;  // every pixel has full alpha
    };
    const Upload* upload(const TextureData& data);
    /// Draws triangles [first, last) of the converted batch, blending or not.
    void drawRun(SDL_Texture* texture, std::span<const int> indices, size_t first, size_t last, bool blend,
                 bool wholeBatch);

    std::unordered_map<uint64_t, Upload> uploads_;
    std::vector<SDL_Vertex> sdlVertices_;
    std::vector<uint8_t> snapVertex_;
    std::vector<SDL_Vertex> runVertices_;
    std::vector<int> runIndices_, runRemap_;
    int64_t frame_ = 0;
};

}  // namespace engine
