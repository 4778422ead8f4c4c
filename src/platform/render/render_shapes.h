#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render_paint.h"

namespace engine {

/// A border drawn centred on a shape's edge. Width in local units; 0 draws none.
struct Outline {
    Color color = Color::black();
    float width = 0;
};

/// How the ends of a line look.
enum class LineCap { Butt, Round };

/// One vector shape in the local coordinates of its owner (y up, units of the owner's space).
/// Made with the named constructors; the fields they do not mention are unused for that kind.
struct Shape {
    enum class Kind { Polygon, Circle, Ring, RoundedRect, Line };

    Kind kind = Kind::Circle;
    /// Polygon: the outline, in order (either winding). Need not be convex (ear clipping).
    std::vector<Vec2> points;
    /// Circle, Ring, RoundedRect: the centre.
    Vec2 centre{};
    /// Circle: the radius; Ring: the outer radius.
    float radius = 0.5f;
    /// Ring: width inwards from the outer radius; at least the radius gives a pie slice.
    float thickness = 0.1f;
    /// Ring: the arc, counter-clockwise in degrees from +x. 0..360 is a full ring.
    float startDegrees = 0, endDegrees = 360;
    /// RoundedRect: full width and height; corner radius (clamped to half the shorter side).
    Vec2 size{1, 1};
    float cornerRadius = 0;
    /// Line: end points, width and caps.
    Vec2 start{}, end{};
    float width = 0.05f;
    LineCap cap = LineCap::Butt;

    Paint fill = Paint::solid(Color::white());
    Outline outline{};
    bool visible = true;

    static Shape polygon(std::vector<Vec2> localPoints, Paint paint);
    static Shape circle(Vec2 centre, float radius, Paint paint);
    static Shape ring(Vec2 centre, float outerRadius, float thickness, Paint paint);
    static Shape arc(Vec2 centre, float outerRadius, float thickness, float startDegrees, float endDegrees,
                     Paint paint);
    static Shape roundedRect(Vec2 centre, Vec2 size, float cornerRadius, Paint paint);
    static Shape rect(Vec2 centre, Vec2 size, Paint paint) { return roundedRect(centre, size, 0, paint); }
    static Shape line(Vec2 start, Vec2 end, float width, Paint paint, LineCap cap = LineCap::Butt);

    /// Adds a border; returns *this for chaining.
    Shape& withOutline(Color color, float widthLocal) {
        outline = {color, widthLocal};
        return *this;
    }
};

}  // namespace engine
