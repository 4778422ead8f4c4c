#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render_canvas.h"
#include "platform/render/render_shapes.h"
#include "platform/render/render_texture.h"

namespace engine {

/// Base of everything drawn in the world. While active and enabled it is in the render
/// system's list; each frame the list is sorted (see drawsBefore) and every renderer draws in
/// its object's local coordinates, through the world transform and the main camera.
class Renderer : public Component {
public:
    Renderer();

    /// Coarse order: higher layers draw on top.
    int sortingLayer = 0;
    /// Order within a layer: higher draws on top.
    int orderInLayer = 0;
    /// Multiplies every colour this renderer draws (tints, flashes, fades).
    Color color = Color::white();
    /// Scenery that fills the whole screen: around the 9:16 view it is drawn again with the
    /// canvas's screen fill set (see ShapeCanvas::screenCover), while the rest of the world stays
    /// within the view.
    bool fillsScreen = false;

    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }

    /// Draws in local coordinates; the canvas already carries the object's transform and tint.
    virtual void draw(ShapeCanvas& canvas) = 0;

    /// Increases with every renderer made; the last tie-breaker of the drawing order.
    uint64_t creationSerial() const { return creationSerial_; }
    /// The drawing order: sortingLayer, then orderInLayer, then depth (greater world z is
    /// farther from the camera and draws first), then creation order.
    static bool drawsBefore(const Renderer& a, const Renderer& b);

    void onEnabled() override;
    void onDisabled() override;

private:
    uint64_t creationSerial_;
};

/// A list of vector shapes in the object's local coordinates, drawn in list order.
class ShapeRenderer : public Renderer {
public:
    std::vector<Shape> shapes;

    /// Appends a shape; the reference stays valid until the list next grows.
    Shape& add(Shape shape) {
        shapes.push_back(std::move(shape));
        return shapes.back();
    }
    void draw(ShapeCanvas& canvas) override;
};

/// An image drawn as a rectangle centred on pivot, in local units.
class SpriteRenderer : public Renderer {
public:
    Texture texture;
    /// Size in local units; zero means texture pixels / pixelsPerUnit.
    Vec2 size{};
    float pixelsPerUnit = 100;
    /// Which point of the rectangle sits at the object's origin: (0, 0) bottom left, (1, 1) top right.
    Vec2 pivot{0.5f, 0.5f};
    bool flipX = false, flipY = false;
    /// Added to the texture coordinates (in image widths / heights); the image repeats, so
    /// moving this every frame scrolls a background.
    Vec2 uvOffset{};
    /// How many times the image repeats across the rectangle.
    Vec2 uvScale{1, 1};

    /// The drawn size in local units.
    Vec2 drawnSize() const;
    /// With the canvas's screen fill set, the image repeats along its height and mirrors itself
    /// side by side until it covers the screen, so no seam shows.
    void draw(ShapeCanvas& canvas) override;
};

/// The world transform of an object as an affine map (local → world), exactly as
/// Transform::transformPoint composes it up the parent chain.
Affine2 worldMatrix(const Transform& transform);

}  // namespace engine
