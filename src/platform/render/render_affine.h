#pragma once
#include "platform/core/math.h"

namespace engine {

/// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty. Used for local → world → pixel
/// transforms while drawing.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr bool operator==(const Affine2&) const = default;

    static constexpr Affine2 identity() { return {}; }
    static constexpr Affine2 translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2 scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Counter-clockwise rotation (in a y-up frame) by degrees.
    static Affine2 rotationDegrees(float degrees) {
        const float r = degrees * kDegToRad;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    /// Translate · rotate · scale, the order a Transform applies them (scale first).
    static Affine2 trs(Vec2 position, float degrees, Vec2 scaleFactors) {
        return translation(position) * rotationDegrees(degrees) * scale(scaleFactors);
    }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Applies only the linear part (directions, sizes).
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    /// Composition: (this * rhs).apply(p) == this->apply(rhs.apply(p)).
    constexpr Affine2 operator*(const Affine2& r) const {
        return {a * r.a + c * r.b, b * r.a + d * r.b, a * r.c + c * r.d, b * r.c + d * r.d,
                a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    /// Geometric mean of the axis scales: how many output units one local unit spans.
    float uniformScale() const { return std::sqrt(std::fabs(determinant())); }
    /// The inverse map; the identity when this one is singular.
    Affine2 inverse() const {
        const float det = determinant();
        if (det == 0) return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

}  // namespace engine
