// The snapping paged list driven by the pointer as a player drives it: presses, moves every
// frame and releases through the engine's input, at a fixed step of 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_snap_list.h"

using namespace engine;

namespace {

// Drives a four-page SnapPageList through the engine's input and checks where it lands, what it
// reports and which presses and pixels it lets through. The fixture builds a masked list 800 units
// wide with a button on each page; listeners write into released and clicks, which the tests
// compare. Input is fed first and taken up by the next engine.step(), so dragBy and tapAt
// alternate the two. Positions count pages, drags count canvas units, and a drag to the left
// raises the position.
constexpr double kStep = 1.0 / 60.0;
constexpr float kPageWidth = 800;
const Vec2 kListCentre{540, 960};

// Screen and canvas share one scale on a 1080 x 1920 window; only y is flipped.
Vec2 screenOf(Vec2 canvasPoint) { return {canvasPoint.x, kCanvasHeight - canvasPoint.y}; }

struct SnapList : ::testing::Test {
    Engine engine{kStep};
    GameObject& canvasObject = createObject("Canvas");
    Canvas& canvas = canvasObject.addComponent<Canvas>();
    UiEventSystem& events = UiEventSystem::current();
    GameObject& listObject = createObject("List", &canvasObject);
    SnapPageList* list = nullptr;
    std::vector<int> released;
    std::vector<int> clicks = std::vector<int>(4, 0);

    void SetUp() override {
        auto& rect = listObject.addComponent<RectTransform>();
        rect.sizeDelta = {kPageWidth, 600};  // centred on the canvas: x from 140 to 940
        listObject.addComponent<Image>().color = {0, 0, 0, 0};
        listObject.addComponent<RectMask>();
        list = &listObject.addComponent<SnapPageList>();
        for (int i = 0; i < 4; ++i) {
            GameObject& page = createObject("Page" + std::to_string(i + 1), &canvasObject);
            // The page is made under the canvas without a rect; the tests later find it under
            // list->content with one, so appendPage has to see to both.
            list->appendPage(page);
            GameObject& buttonObject = createObject("Button", &page);
            buttonObject.addComponent<RectTransform>().sizeDelta = {300, 300};
            buttonObject.addComponent<Image>().color = {1, 0, 0, 1};
            // i is captured by value because the loop variable is gone by the time a click comes;
            // it picks the page's slot in clicks.
            buttonObject.addComponent<Button>().onClick.addListener([this, i] { ++clicks[size_t(i)]; });
        }
        list->onRelease.addListener([this](int page) { released.push_back(page); });
        engine.step();
    }

    /// A drag as a finger makes it: a press at from, a move each frame in a straight line, the
    /// release at to `seconds` later, then `holdSeconds` more at to before the release.
    void dragBy(float dx, double seconds, double holdSeconds = 0, Vec2 from = kListCentre) {
        const Vec2 to = from + Vec2{dx, 0};
        Input& input = engine.input();
        input.feedPress(screenOf(from));
        engine.step();
        // Rounded, not cut off, because a quotient such as 0.1 / kStep may fall just below 6. A
        // drag of 0.1 s gets 6 moves, so -150 units become 25 a frame to the left.
        const int frames = int(std::lround(seconds / kStep));
        for (int f = 1; f <= frames; ++f) {
            input.feedMove(screenOf(from + Vec2{dx * float(f) / float(frames), 0}));
            engine.step();
        }
        // No input is fed here, so the pointer rests at its last place while time passes: 0.3 s is
        // 18 still frames.
        for (int f = 0; f < int(std::lround(holdSeconds / kStep)); ++f) engine.step();
        input.feedRelease(screenOf(to));
        engine.step();
    }
    // Waits for at most 120 frames (2 s), so a list that never comes to rest cannot hang the test.
    void settle() {
        for (int i = 0; i < 120 && (list->isGliding() || list->isDragging()); ++i) engine.step();
    }
    void tapAt(Vec2 canvasPoint) {
        engine.input().feedPress(screenOf(canvasPoint));
        engine.step();
        engine.input().feedRelease(screenOf(canvasPoint));
        engine.step();
    }
};

struct DragCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    int startPage;
    float dxUnits;         // negative: towards the next page
    double seconds;        // from the press to the last move
    double holdSeconds;    // still, before the release
    int expectedPage;
};

class SnapListDrags : public SnapList, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SnapListDrags, LandOnTheRightPage) {
    const DragCase& c = GetParam();
    list->jumpToPage(c.startPage);
    // jumpToPage reports a release of its own, which would stand ahead of the one the drag is to
    // give.
    released.clear();
    dragBy(c.dxUnits, c.seconds, c.holdSeconds);
    settle();
    EXPECT_EQ(list->currentPage(), c.expectedPage);
    EXPECT_FLOAT_EQ(list->position(), float(c.expectedPage));
    EXPECT_EQ(released, std::vector<int>{c.expectedPage}) << "one release event, with the page landed on";
}

// A slow drag goes to the nearest page: 0.55 of a page lands on 1, 0.4 on 0. A flick of 150 units
// in 0.1 s turns a page though it covers only 150 / 800 = 0.19 of one; 30 units in 0.05 s is too
// short for that, and 18 still frames before the release cancel it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapListDrags,
    ::testing::Values(
        DragCase{"MoreThanHalfAPageSlowlyMovesOne", 0, -0.55f * kPageWidth, 1.0, 0, 1},
        DragCase{"LessThanHalfSlowlySnapsBack", 0, -0.4f * kPageWidth, 1.0, 0, 0},
        DragCase{"SmallSlowDragSnapsBack", 1, -100, 1.0, 0, 1},
        DragCase{"QuickShortFlickMovesOne", 0, -150, 0.1, 0, 1},
        DragCase{"QuickShortFlickBackMovesOne", 2, 150, 0.1, 0, 1},
        DragCase{"FlickThenHoldStillSnapsBack", 0, -150, 0.1, 0.3, 0},
        DragCase{"TooShortToBeAFlick", 0, -30, 0.05, 0, 0},
        DragCase{"NearlyTwoPagesMovesTwo", 0, -1.7f * kPageWidth, 1.0, 0, 2},
        DragCase{"PastTheLastPageStaysOnIt", 3, -0.9f * kPageWidth, 0.1, 0, 3},
        DragCase{"BeforeTheFirstPageStaysOnIt", 0, 0.9f * kPageWidth, 0.1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapList, TheStripFollowsThePointerAndResistsPastTheEnds) {
    Input& input = engine.input();
    input.feedPress(screenOf(kListCentre));
    engine.step();
    input.feedMove(screenOf(kListCentre - Vec2{200, 0}));
    engine.step();
    EXPECT_TRUE(list->isDragging());
    EXPECT_FLOAT_EQ(list->position(), 200 / kPageWidth);
    EXPECT_FLOAT_EQ(list->content->anchoredPosition.x, -200);
    input.feedMove(screenOf(kListCentre + Vec2{200, 0}));  // 200 units before the first page
    engine.step();
    // The offset is measured from the press, not from the previous move: 200 right of the start is
    // -0.25 of a page, then scaled by edgeResistance because it lies before page 0.
    EXPECT_FLOAT_EQ(list->position(), -200 / kPageWidth * list->edgeResistance);
    input.feedRelease(screenOf(kListCentre + Vec2{200, 0}));
    engine.step();
    settle();
    EXPECT_EQ(list->currentPage(), 0);
}

TEST_F(SnapList, AGlideTakesItsTimeExactlyAndIsEased) {
    list->glideToPage(2);
    EXPECT_EQ(list->currentPage(), 2) << "the destination counts as shown while gliding";
    const int frames = int(std::lround(list->glideSeconds / kStep));
    // Stops one frame short of the end so that the checks after the loop see the glide still
    // running; the single step after them lands it.
    for (int f = 1; f < frames; ++f) {
        engine.step();
        // Integer division, so this is the true half only for an even frame count. OutCubic gives
        // 1 - 0.5^3 = 0.875 there, which puts the list at 1.75 of 2 pages.
        if (f == frames / 2) {
            const float expected = 2 * applyEase(Ease::OutCubic, 0.5f);
            EXPECT_NEAR(list->position(), expected, 1e-4f) << "half way in time is the easing's half way";
        }
    }
    EXPECT_TRUE(list->isGliding());
    EXPECT_TRUE(released.empty()) << "no release before the glide lands";
    engine.step();
    EXPECT_FALSE(list->isGliding());
    EXPECT_FLOAT_EQ(list->position(), 2);
    EXPECT_EQ(released, std::vector<int>{2});
}

TEST_F(SnapList, AJumpShowsThePageAtOnceAndReportsIt) {
    list->jumpToPage(3);
    EXPECT_FLOAT_EQ(list->position(), 3);
    EXPECT_FLOAT_EQ(list->content->anchoredPosition.x, -3 * kPageWidth);
    list->jumpToPage(9);  // clamped
    EXPECT_EQ(list->currentPage(), 3);
    // No frame runs in this test, so both jumps report from inside the call, and the second does
    // so although the page stays 3.
    EXPECT_EQ(released, (std::vector<int>{3, 3}));
}

TEST_F(SnapList, PagesAreLaidOutSideBySideAndTheStripWidensWithEachPage) {
    ASSERT_EQ(list->pageCount(), 4);
    EXPECT_FLOAT_EQ(list->content->size().x, 4 * kPageWidth);
    for (int i = 0; i < 4; ++i) {
        const Rect page = list->content->gameObject().children()[size_t(i)]->getComponent<RectTransform>()->canvasRect();
        // Page 0 starts at the viewport's left edge, 540 - 400 = 140; the next ones start at 940,
        // 1740 and 2540.
        EXPECT_FLOAT_EQ(page.x, 140 + float(i) * kPageWidth);
        EXPECT_FLOAT_EQ(page.width, kPageWidth);
    }
}

TEST_F(SnapList, ATapOnAButtonClicksItButADragStartedOnItDoesNot) {
    tapAt(kListCentre);
    EXPECT_EQ(clicks[0], 1);
    dragBy(-0.6f * kPageWidth, 0.5);
    settle();
    EXPECT_EQ(clicks[0], 1) << "the press became a drag";
    EXPECT_EQ(list->currentPage(), 1);
    tapAt(kListCentre);
    EXPECT_EQ(clicks[1], 1) << "the second page's button is under the pointer now";
}

TEST_F(SnapList, PagesOutsideTheViewportTakeNoPresses) {
    // Page 2's button centre lies at x = 540 + 800, off the canvas; make a point that is on
    // the canvas but outside the viewport by moving the list half a page.
    list->jumpToPage(0);
    GameObject& second = *list->content->gameObject().children()[1];
    second.children()[0]->getComponent<RectTransform>()->anchoredPosition = {-500, 0};  // its centre at x = 840
    engine.step();
    // The button will cover x 640 to 1040 and the viewport ends at 940, so 960 lies on the button
    // and on the canvas, and only the clipping can refuse the press.
    const Vec2 inside{840, 960}, outsideViewport{960, 960};
    second.children()[0]->getComponent<RectTransform>()->sizeDelta = {400, 300};  // x from 640 to 1040
    EXPECT_TRUE(raycastUi(inside)) << "inside the viewport it is hit";
    tapAt(outsideViewport);
    EXPECT_EQ(clicks[1], 0) << "outside the list's rect it is clipped away";
    tapAt(inside);
    EXPECT_EQ(clicks[1], 1);
}

TEST_F(SnapList, PagesOutsideTheViewportAreNotDrawn) {
    auto& render = engine.system<RenderSystem>();
    render.attachTarget(RenderTarget::createSoftwareTarget(1080, 1920));
    list->jumpToPage(0);
    // Make page 2's button reach into the viewport's right edge and past it.
    GameObject& button = *list->content->gameObject().children()[1]->children()[0];
    button.getComponent<RectTransform>()->anchoredPosition = {-500, 0};
    button.getComponent<RectTransform>()->sizeDelta = {400, 300};  // canvas x from 640 to 1040
    button.getComponent<Image>()->color = {0, 1, 0, 1};
    engine.step();
    const FramePixels frame = render.captureFrame();
    ASSERT_FALSE(frame.empty());
    const int y = int(kCanvasHeight - 960);
    // The first page's red button ends at x = 690, so both samples lie on the green one alone, 900
    // before the viewport's edge and 1000 beyond it.
    EXPECT_EQ(frame.at(900, y) & 0x00ff0000u, 0x00ff0000u) << "inside the viewport the green shows";
    EXPECT_EQ(frame.at(1000, y) & 0x00ff0000u, 0u) << "past the viewport's edge (x = 940) nothing shows";
}

}  // namespace
