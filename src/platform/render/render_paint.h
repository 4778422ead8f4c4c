#pragma once
#include "platform/core/math.h"
#include "platform/render/render_color.h"

namespace engine {

/// How a shape is filled: one colour, or two colours blended along a line (linear) or out
/// from a centre (radial). Gradient geometry is in the shape's local coordinates.
struct Paint {
    enum class Kind { Solid, Linear, Radial };

    Kind kind = Kind::Solid;
    Color color = Color::white();   ///< solid colour; gradient colour at start / centre
    Color color2 = Color::white();  ///< gradient colour at end / radius
    Vec2 start{};                   ///< linear: where color holds; radial: the centre
    Vec2 end{0, 1};                 ///< linear: where color2 holds
    float radius = 1;               ///< radial: distance (local units) at which color2 holds

    static Paint solid(Color c) { return {Kind::Solid, c, c, {}, {0, 1}, 1}; }
    static Paint linear(Color atStart, Vec2 startLocal, Color atEnd, Vec2 endLocal) {
        return {Kind::Linear, atStart, atEnd, startLocal, endLocal, 1};
    }
    static Paint radial(Color atCentre, Vec2 centreLocal, Color atRadius, float radiusLocal) {
        return {Kind::Radial, atCentre, atRadius, centreLocal, {}, radiusLocal};
    }

    /// Gradient parameter at a local point: 0 at start / centre, 1 at end / radius, clamped.
    /// Linear: projection onto start→end; radial: distance over radius. Solid: 0.
    float parameterAt(Vec2 local) const {
        switch (kind) {
            case Kind::Solid: return 0;
            case Kind::Linear: {
                const Vec2 axis = end - start;
                const float len2 = axis.x * axis.x + axis.y * axis.y;
                if (len2 <= 0) return 0;
                const Vec2 rel = local - start;
                return std::clamp((rel.x * axis.x + rel.y * axis.y) / len2, 0.0f, 1.0f);
            }
            case Kind::Radial:
                if (radius <= 0) return 1;
                return std::clamp((local - start).length() / radius, 0.0f, 1.0f);
        }
        return 0;
    }
    /// The colour at a local point.
    Color colorAt(Vec2 local) const {
        return kind == Kind::Solid ? color : lerpColor(color, color2, parameterAt(local));
    }
    /// The same paint with every colour multiplied by tint.
    Paint tinted(Color tint) const {
        Paint p = *this;
        p.color = color * tint;
        p.color2 = color2 * tint;
        return p;
    }
};

}  // namespace engine
