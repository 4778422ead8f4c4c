// Taps on high-density screens: window points become drawable pixels at each axis's own ratio, so
// a tap lands on the pixel drawn under the finger whatever the display's scale factor.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "pixel_scale.h"

namespace {

struct PixelCase {
    const char* name;
    WindowPixelSizes sizes;
    int x, y;  // window points
    float pixelX, pixelY;
};
void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }

class PointsToPixels : public testing::TestWithParam<PixelCase> {};

TEST_P(PointsToPixels, LandOnThePixelUnderThePoint) {
    const PixelCase& c = GetParam();
    const engine::Vec2 pixel = pointsToPixels(c.sizes, c.x, c.y);
    EXPECT_FLOAT_EQ(pixel.x, c.pixelX);
    EXPECT_FLOAT_EQ(pixel.y, c.pixelY);
}

INSTANTIATE_TEST_SUITE_P(
    ScalesAndSizes, PointsToPixels,
    testing::Values(
        PixelCase{"OneToOneCentre", {540, 960, 540, 960}, 270, 480, 270, 480},
        PixelCase{"DoubleCentre", {540, 960, 1080, 1920}, 270, 480, 540, 960},
        PixelCase{"DoubleFarCorner", {540, 960, 1080, 1920}, 540, 960, 1080, 1920},
        PixelCase{"DoubleOrigin", {540, 960, 1080, 1920}, 0, 0, 0, 0},
        PixelCase{"TripleFirstPoint", {360, 640, 1080, 1920}, 1, 1, 3, 3},
        PixelCase{"OneAndAHalf", {720, 1280, 1080, 1920}, 100, 201, 150, 301.5f},
        PixelCase{"OneAndAQuarter", {432, 768, 540, 960}, 216, 384, 270, 480},
        PixelCase{"LandscapeDouble", {1280, 720, 2560, 1440}, 1279, 719, 2558, 1438},
        // A drawable rounded on one axis only: each axis keeps its own ratio.
        PixelCase{"AxesApart", {400, 300, 1000, 600}, 100, 100, 250, 200},
        PixelCase{"TallerThanWide", {300, 400, 600, 1000}, 100, 100, 200, 250},
        // Before the window is shown it has no size: points pass through as they are.
        PixelCase{"NoSizeYet", {0, 0, 0, 0}, 10, 20, 10, 20},
        PixelCase{"NoHeightYet", {540, 0, 1080, 0}, 10, 20, 20, 20}),
    [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
    const char* name;
    WindowPixelSizes sizes;
};
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class WholeWindow : public testing::TestWithParam<WindowCase> {};

// Every point of the window maps inside the drawable, and its last point onto the last pixel's
// block: a tap at the edge never falls off the picture or short of it.
TEST_P(WholeWindow, CoversTheWholeDrawable) {
    const WindowPixelSizes& s = GetParam().sizes;
    const engine::Vec2 last = pointsToPixels(s, s.pointsW - 1, s.pointsH - 1);
    EXPECT_LT(last.x, float(s.pixelsW));
    EXPECT_LT(last.y, float(s.pixelsH));
    EXPECT_GE(last.x, float(s.pixelsW) - float(s.pixelsW) / float(s.pointsW) - 1e-3f);
    EXPECT_GE(last.y, float(s.pixelsH) - float(s.pixelsH) / float(s.pointsH) - 1e-3f);
    const engine::Vec2 end = pointsToPixels(s, s.pointsW, s.pointsH);
    EXPECT_NEAR(end.x, float(s.pixelsW), 1e-3f);
    EXPECT_NEAR(end.y, float(s.pixelsH), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    ScaleFactors, WholeWindow,
    testing::Values(WindowCase{"Scale1", {540, 960, 540, 960}}, WindowCase{"Scale1_25", {432, 768, 540, 960}},
                    WindowCase{"Scale1_5", {360, 640, 540, 960}}, WindowCase{"Scale2", {540, 960, 1080, 1920}},
                    WindowCase{"Scale2_75", {393, 851, 1080, 2340}}, WindowCase{"Scale3", {360, 780, 1080, 2340}},
                    WindowCase{"Scale4", {320, 569, 1280, 2276}}, WindowCase{"Landscape2", {1280, 720, 2560, 1440}},
                    WindowCase{"Odd", {333, 577, 1000, 1733}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
