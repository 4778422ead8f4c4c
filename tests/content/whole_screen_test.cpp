// The whole screen of any phone or window: the scenery reaches every edge while the game and its
// UI keep the 9:16 view in the middle, drawn there as on a 9:16 screen; a tap beside or above
// the view throws nothing.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "gameplay/knife.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_canvas.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::FramePixels;
using engine::Rect;
using engine::RenderSystem;
using engine::RenderTarget;
using engine::Vec2;

struct ScreenCase {
    const char* name;
    int width, height;
    /// The view's size and place are whole pixels, so its picture is the 9:16 one exactly.
    bool wholePixels;
};

// Tall phones, a desktop window and phones on their side.
const ScreenCase kScreens[] = {
    {"phone_390x844", 390, 844, false},
    {"phone_360x740", 360, 740, true},
    {"window_1200x700", 1200, 700, false},
    {"landscape_1136x640", 1136, 640, true},
    {"landscape_844x390", 844, 390, false},
};

class WholeScreen : public game_test::GameSceneFixture, public testing::WithParamInterface<ScreenCase> {
protected:
    FramePixels drawAt(int width, int height) {
        RenderSystem& render = engine().system<RenderSystem>();
        render.attachTarget(RenderTarget::createSoftwareTarget(width, height));
        FramePixels frame = render.captureFrame();
        render.detachTarget();
        return frame;
    }
};

int channelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {24, 16, 8}) most = std::max(most, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return most;
}

TEST_P(WholeScreen, SceneryFillsTheBarsAndTheViewIsTheNineBySixteenPicture) {
    const ScreenCase screen = GetParam();
    loadGameScene();
    ASSERT_GE(runUntilThrowable(), 0);
    step(30);
    const FramePixels frame = drawAt(screen.width, screen.height);
    ASSERT_EQ(frame.width, screen.width);
    const Rect view = engine::letterboxViewport({float(screen.width), float(screen.height)});
    const int x0 = int(std::lround(view.x)), y0 = int(std::lround(view.y));
    const int x1 = int(std::lround(view.xMax())), y1 = int(std::lround(view.yMax()));

    // Every pixel of the bars shows scenery: neither black nor the bare background colour.
    const uint32_t cleared = engine::Color::hex(engine::Camera::main()->backgroundColor).toHex();
    int barPixels = 0, bare = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
            ++barPixels;
            const uint32_t p = frame.at(x, y);
            if ((p & 0xffffff00u) == 0 || p == cleared) ++bare;
        }
    ASSERT_GT(barPixels, 0);
    EXPECT_EQ(bare, 0) << bare << " of " << barPixels << " bar pixels are bare";

    // Inside the view: the picture a 9:16 screen of the view's size shows.
    const FramePixels nineBySixteen = drawAt(x1 - x0, y1 - y0);
    int off = 0, far = 0;
    for (int y = 0; y < nineBySixteen.height; ++y)
        for (int x = 0; x < nineBySixteen.width; ++x) {
            const int d = channelDifference(frame.at(x0 + x, y0 + y), nineBySixteen.at(x, y));
            off += d > 2;
            far += d > 64;
        }
    const int pixels = nineBySixteen.width * nineBySixteen.height;
    if (screen.wholePixels) {
        EXPECT_EQ(off, 0) << off << " of " << pixels << " view pixels differ";
    } else {
        // A view a third of a pixel off the grid moves edges by less than a pixel.
        EXPECT_LT(far, pixels / 100) << far << " of " << pixels << " view pixels differ much";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeScreen, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

class TapsInTheBars : public game_test::GameSceneFixture, public testing::WithParamInterface<ScreenCase> {};

TEST_P(TapsInTheBars, ThrowNothingWhileATapInTheViewThrows) {
    const ScreenCase screen = GetParam();
    loadGameScene();
    engine().input().setScreenSize({float(screen.width), float(screen.height)});
    ASSERT_GE(runUntilThrowable(), 0);
    const Rect view = engine::letterboxViewport({float(screen.width), float(screen.height)});
    // Just outside the view's edge, where the bar meets it, and in the bar's far corner.
    const bool barsAbove = view.y > 0;
    const Vec2 inBars[] = {barsAbove ? Vec2{view.center().x, view.y - 1} : Vec2{view.x - 1, view.center().y},
                           barsAbove ? Vec2{view.center().x, view.yMax() + 1} : Vec2{view.xMax() + 1, view.center().y},
                           {1, 1}};
    for (const Vec2 at : inBars) {
        tap(at);
        step(20);
        ASSERT_TRUE(controller().KnifeThrowable()) << at.x << "," << at.y;
        EXPECT_FALSE(controller().currentKnife->isFire) << "a tap at " << at.x << "," << at.y << " threw";
    }
    tap({view.center().x, view.y + view.height * 0.62f});
    step();
    ASSERT_NE(controller().currentKnife.get(), nullptr);
    EXPECT_FALSE(controller().KnifeThrowable()) << "a tap in the view threw nothing";
}

const ScreenCase kBarredScreens[] = {kScreens[0], kScreens[2]};
INSTANTIATE_TEST_SUITE_P(Screens, TapsInTheBars, testing::ValuesIn(kBarredScreens),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
