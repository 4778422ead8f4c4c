#pragma once
#include <algorithm>
#include <cstdint>

namespace engine {

/// A colour with straight (not premultiplied) alpha, every channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    /// From 0xRRGGBBAA, the form the camera and the scene builders write.
    static constexpr Color hex(uint32_t rrggbbaa) {
        return {float((rrggbbaa >> 24) & 0xff) / 255.0f, float((rrggbbaa >> 16) & 0xff) / 255.0f,
                float((rrggbbaa >> 8) & 0xff) / 255.0f, float(rrggbbaa & 0xff) / 255.0f};
    }
    /// From 8-bit channels.
    static constexpr Color bytes(int r8, int g8, int b8, int a8 = 255) {
        return {float(r8) / 255.0f, float(g8) / 255.0f, float(b8) / 255.0f, float(a8) / 255.0f};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// Channel-wise product: a tint applied to a colour.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    /// 0xRRGGBBAA, each channel clamped and rounded to the nearest byte.
    constexpr uint32_t toHex() const {
        auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return (byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8) | byte(a);
    }
};

/// Straight interpolation of every channel; t is clamped to [0, 1].
constexpr Color lerpColor(Color from, Color to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

}  // namespace engine
