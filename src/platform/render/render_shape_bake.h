#pragma once
// Vector looks baked into images for the GPU: a shape list that does not change is tessellated
// and filled once, at the size it shows on screen, and then drawn as one textured quad (two
// triangles instead of hundreds), turning and moving with its object.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/render_canvas.h"
#include "platform/render/render_raster.h"
#include "platform/render/render_texture.h"

namespace engine {

class ShapeRenderer;

class ShapeBakery {
public:
    /// Draws the renderer's shapes through canvas (whose transform and tint are already set) as
    /// a baked image when it can: the transform only turns, moves and scales evenly (with the
    /// camera's flip), the look fits an image and has not kept changing. False: draw the shapes.
    bool draw(const ShapeRenderer& renderer, ShapeCanvas& canvas, bool antialias);
    /// Forgets images and renderers not drawn for a while; once a frame.
    void endFrame();
    /// Images baked so far (for tests and benchmarks).
    int64_t bakes() const { return bakes_; }

private:
    struct Baked {
        uint64_t look = 0;
        float pixelsPerUnit = 0;
        bool antialias = true;
        Texture texture;
        Vec2 topLeft, bottomRight;  // the image's corners in the look's local units
        int64_t lastUsedFrame = 0;
    };
    struct Watched {
        uint64_t look = 0;
        int changes = 0;
        int64_t firstSeenFrame = 0, lastUsedFrame = 0;
    };
    const Baked* find(uint64_t look, float pixelsPerUnit, bool antialias);
    const Baked* bake(const ShapeRenderer& renderer, uint64_t look, float pixelsPerUnit, bool antialias);

    std::vector<Baked> baked_;
    std::unordered_map<const ShapeRenderer*, Watched> watched_;
    SoftwareRasterizer raster_;
    int64_t frame_ = 0, bakes_ = 0;
};

}  // namespace engine
