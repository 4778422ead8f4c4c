/*
 * Draws the clear-rate curves into an RGB pixel buffer in memory and saves it as a PNG. Two small
 * mappings turn a stage and a rate into pixel positions, which place the grid, the axis labels and
 * the curves inside fixed margins. Later strokes cover earlier ones, so the grid goes first and
 * the curves after it. The image reaches the disk only in the last step, whose success is the
 * return value.
 */
#include "plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#include <stb_easy_font.h>

namespace {

constexpr int kWidth = 1400, kHeight = 760;
constexpr int kLeft = 90, kRight = 40, kTop = 70, kBottom = 80;

class Canvas {
public:
    Canvas() : pixels_(size_t(kWidth) * kHeight * 3, 255) {}

    // Drops points outside the image, and since boxes, lines and text all end up here, none of
    // them needs a bounds check of its own.
    void dot(int x, int y, unsigned colour) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        uint8_t* p = &pixels_[(size_t(y) * kWidth + size_t(x)) * 3];
        p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
    }
    // Both corners are included and may come in either order, so a box from 3 to 5 is three pixels
    // wide.
    void box(int x0, int y0, int x1, int y1, unsigned colour) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) dot(x, y, colour);
    }
    void line(double x0, double y0, double x1, double y1, int thickness, unsigned colour) {
        // At least one step per pixel of the longer axis leaves no gaps, and the added 1 prevents
        // a division by zero when both ends meet.
        const int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double f = double(i) / steps;
            const int x = int(std::lround(x0 + (x1 - x0) * f)), y = int(std::lround(y0 + (y1 - y0) * f));
            // Thickness 3 covers x - 1 to x + 1, thickness 2 covers x - 1 and x, and thickness 1
            // only x.
            box(x - thickness / 2, y - thickness / 2, x + (thickness - 1) / 2, y + (thickness - 1) / 2, colour);
        }
    }
    /// Text at (x, y) (top left), scale times the easy font's size.
    void text(int x, int y, const std::string& words, int scale, unsigned colour) {
        // Room for 937 quads of 64 bytes; static keeps it off the stack.
        static char buffer[60000];
        // The font call takes a mutable char pointer, so it gets a copy.
        std::string copy = words;
        const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer, sizeof buffer);
        for (int q = 0; q < quads; ++q) {
            const float* v = reinterpret_cast<const float*>(buffer + q * 64);
            // Four vertices of x, y, z, colour (16 bytes each); corners 0 and 2 are opposite.
            box(x + int(v[0] * scale), y + int(v[1] * scale), x + int(v[8] * scale) - 1, y + int(v[9] * scale) - 1, colour);
        }
    }
    static int textWidth(const std::string& words, int scale) {
        std::string copy = words;
        return stb_easy_font_width(copy.data()) * scale;
    }
    bool write(const std::string& path) const {
        return stbi_write_png(path.c_str(), kWidth, kHeight, 3, pixels_.data(), kWidth * 3) != 0;
    }

private:
    std::vector<uint8_t> pixels_;
};

}  // namespace

bool writeClearRatePlot(const std::string& path, const std::string& title, const std::vector<PlotLine>& lines) {
    Canvas c;
    size_t stages = 0;
    for (const PlotLine& l : lines) stages = std::max(stages, l.curve ? l.curve->size() : 0);
    if (stages < 2) stages = 2;
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // Stage 1 lands on x = 90 and the last stage on x = 1360. The minimum of two stages set above
    // keeps the divisor from being zero.
    auto px = [&](double stage) { return kLeft + (stage - 1) / double(stages - 1) * plotW; };
    // Pixel rows grow downwards, so rate 1 is at y = 70 and rate 0 at y = 680.
    auto py = [&](double rate) { return kTop + (1 - rate) * plotH; };

    // Grid: every tenth stage, every boss stage lightly, every 10 %.
    for (size_t s = 5; s <= stages; s += 5)
        c.line(px(double(s)), py(0), px(double(s)), py(1), 1, s % 10 == 0 ? 0xc8c8c8 : 0xececec);
    for (int r = 0; r <= 10; ++r) c.line(px(1), py(r / 10.0), px(double(stages)), py(r / 10.0), 1, r % 5 == 0 ? 0xb0b0b0 : 0xe0e0e0);
    c.line(px(1), py(0), px(double(stages)), py(0), 2, 0x303030);
    c.line(px(1), py(0), px(1), py(1), 2, 0x303030);
    for (int r = 0; r <= 10; r += 2) {
        const std::string label = std::to_string(r * 10) + "%";
        c.text(kLeft - 12 - Canvas::textWidth(label, 2), int(py(r / 10.0)) - 7, label, 2, 0x303030);
    }
    for (size_t s = 10; s <= stages; s += 10) {
        const std::string label = std::to_string(s);
        c.text(int(px(double(s))) - Canvas::textWidth(label, 2) / 2, int(py(0)) + 10, label, 2, 0x303030);
    }
    c.text(int(px(1)) - 4, int(py(0)) + 10, "1", 2, 0x303030);
    c.text(kLeft + int(plotW / 2) - Canvas::textWidth("stage (boss every fifth)", 2) / 2, kHeight - 36,
           "stage (boss every fifth)", 2, 0x303030);
    c.text(kLeft, 20, title, 3, 0x202020);
    c.text(kLeft, 48, "(stages that fewer than " + std::to_string(kMinPlottedAttempts) + " runs came to are left out)", 2, 0x606060);

    for (const PlotLine& l : lines) {
        if (!l.curve) continue;
        const Curve& curve = *l.curve;
        bool havePrevious = false;
        double x0 = 0, y0 = 0;
        for (size_t i = 0; i < curve.size(); ++i) {
            if (curve[i].attempts < kMinPlottedAttempts) {
                // A stage with too few runs breaks the line, so that the next plotted stage is not
                // joined across the gap.
                havePrevious = false;
                continue;
            }
            const double x = px(double(i + 1)), y = py(curve[i].clearRate());
            if (havePrevious) c.line(x0, y0, x, y, 3, l.colour);
            c.box(int(x) - 2, int(y) - 2, int(x) + 2, int(y) + 2, l.colour);
            x0 = x, y0 = y, havePrevious = true;
        }
    }
    // Legend, bottom left inside the plot.
    int ly = int(py(0)) - 30 * int(lines.size()) - 10;
    for (const PlotLine& l : lines) {
        c.box(kLeft + 20, ly + 4, kLeft + 50, ly + 10, l.colour);
        c.text(kLeft + 60, ly, l.label, 2, 0x202020);
        ly += 30;
    }
    return c.write(path);
}
