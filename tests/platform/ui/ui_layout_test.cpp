/*
 * Checks the geometry and appearance rules of the UI: how a window maps to the 1080 x 1920 canvas,
 * how nested rects resolve, the order canvases and objects are drawn in, and the colours that
 * result. Tests set fields and query the result directly. None of them steps a frame, so every
 * answer has to come from the current values rather than from a per-frame layout pass. Canvas
 * coordinates start at the bottom-left with y up, and a new rect is anchored at its parent's
 * centre, which explains the 540 and 960 in the expected numbers.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

using namespace engine;

namespace {

// Compares with a tolerance because scale and rotation leave rounding errors. EXPECT rather than
// ASSERT lets one failure show all four parts.
void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct UiLayout : ::testing::Test {
    Engine engine;
    GameObject& canvasObject = createObject("Canvas");
    Canvas& canvas = canvasObject.addComponent<Canvas>();

    // A null parent means the canvas object. That object has no RectTransform in most tests, and
    // its children still resolve against the full canvas.
    RectTransform& element(const char* name, GameObject* parent = nullptr) {
        return createObject(name, parent ? parent : &canvasObject).addComponent<RectTransform>();
    }
};

}  // namespace

// Window and viewport are in window pixels; scale is window pixels per canvas unit.
struct LetterboxCase {
    Vec2 window;
    Rect viewport;
    float scale;
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

// The scale is the smaller of width / 1080 and height / 1920, and the leftover space is split
// evenly. For 1000 x 1000 that is 1000 / 1920, giving a view 562.5 wide with bars of 218.75 on
// each side.
TEST_P(Letterbox, CentresTheNineBySixteenView) {
    const LetterboxCase& c = GetParam();
    expectRectNear(letterboxViewport(c.window), c.viewport);
    EXPECT_NEAR(canvasScale(c.window), c.scale, 1e-5f);
}

// The last case fixes a zero window at scale 0, so code that divides by the scale has to handle
// that value.
INSTANTIATE_TEST_SUITE_P(WindowShapes, Letterbox,
                         ::testing::Values(LetterboxCase{{1080, 1920}, {0, 0, 1080, 1920}, 1.0f},    // exact 9:16
                                           LetterboxCase{{540, 960}, {0, 0, 540, 960}, 0.5f},        // exact, smaller
                                           LetterboxCase{{1920, 1080}, {656.25f, 0, 607.5f, 1080}, 0.5625f},  // landscape
                                           LetterboxCase{{1000, 1000}, {218.75f, 0, 562.5f, 1000}, 1000.0f / 1920},  // square
                                           LetterboxCase{{1080, 2400}, {0, 240, 1080, 1920}, 1.0f},  // tall phone
                                           LetterboxCase{{0, 0}, {0, 0, 0, 0}, 0.0f}));             // minimised

TEST(CanvasMapping, ScreenAndCanvasPointsRoundTripThroughTheBars) {
    const Vec2 window{1080, 2400};  // bars of 240 px above and below
    // Screen y runs down: the view ends at 2400 - 240 = 2160, which is canvas y 0.
    EXPECT_EQ(screenToCanvas({0, 2160}, window), (Vec2{0, 0}));        // bottom-left of the view
    EXPECT_EQ(screenToCanvas({1080, 240}, window), (Vec2{1080, 1920}));  // top-right
    // Screen y 100 is 140 px above the view's top edge at 240, so at scale 1 it maps to canvas y
    // 2060. Points in the bars are extrapolated, not clamped to the canvas edge.
    EXPECT_LT(screenToCanvas({540, 100}, window).y, 1920 + 200.0f);
    EXPECT_GT(screenToCanvas({540, 100}, window).y, 1920.0f);  // in the top bar: above the canvas
    const Vec2 wide{1920, 1080};
    for (Vec2 p : {Vec2{0, 0}, Vec2{540, 960}, Vec2{1080, 1920}, Vec2{123, 456}}) {
        const Vec2 back = screenToCanvas(canvasToScreen(p, wide), wide);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

TEST(CanvasMapping, AZeroSizedWindowMapsEveryPointOffTheCanvas) {
    // The scale is 0 here, so there is no real inverse. Only being off the canvas is required, not
    // a particular point, so that no press can land on a widget.
    const Vec2 p = screenToCanvas({10, 10}, {0, 0});
    EXPECT_FALSE((Rect{0, 0, kCanvasWidth, kCanvasHeight}.contains(p)));
}

TEST_F(UiLayout, CanvasRectIsTheWholeReferenceResolutionWhateverItsAnchors) {
    RectTransform& root = canvasObject.addComponent<RectTransform>();
    // A size that would show up in the result if the canvas object were laid out like an ordinary
    // element.
    root.sizeDelta = {5, 5};
    expectRectNear(root.canvasRect(), {0, 0, 1080, 1920});
}

TEST_F(UiLayout, CentredAnchorsPlaceThePivotAtTheParentCentrePlusPosition) {
    RectTransform& r = element("Box");
    r.sizeDelta = {200, 100};
    r.anchoredPosition = {10, -20};
    expectRectNear(r.canvasRect(), {540 - 100 + 10, 960 - 50 - 20, 200, 100});
}

TEST_F(UiLayout, PivotMovesTheRectAroundTheAnchoredPoint) {
    RectTransform& r = element("Box");
    r.anchorMin = r.anchorMax = {0, 1};  // top-left corner of the canvas
    r.pivot = {0, 1};
    r.sizeDelta = {300, 120};
    r.anchoredPosition = {20, -30};
    // The pivot is the top-left corner, placed 30 below the canvas top at y 1890. The rect hangs
    // down from there to 1770.
    expectRectNear(r.canvasRect(), {20, 1920 - 30 - 120, 300, 120});
    // The local rect is measured from the pivot, so with a top-left pivot it reaches down to y
    // -120.
    expectRectNear(r.localRect(), {0, -120, 300, 120});
}

TEST_F(UiLayout, StretchAnchorsFollowTheParentWithInsets) {
    RectTransform& r = element("Panel");
    // Insets go left, bottom, right, top: the origin is {10, 20}, the width loses 10 + 30 and the
    // height 20 + 40.
    r.stretchToParent(10, 20, 30, 40);
    expectRectNear(r.canvasRect(), {10, 20, 1080 - 40, 1920 - 60});
    r.pivot = {0, 1};
    // Called again because the position that gives these insets depends on the pivot: {-10, -10}
    // for a centred pivot, {10, -40} for this one.
    r.stretchToParent(10, 20, 30, 40);  // the same insets whatever the pivot
    expectRectNear(r.canvasRect(), {10, 20, 1080 - 40, 1920 - 60});
}

TEST_F(UiLayout, HorizontalStretchKeepsItsHeightFromSizeDelta) {
    RectTransform& bar = element("Bar");
    bar.anchorMin = {0, 0};
    bar.anchorMax = {1, 0};
    bar.pivot = {0.5f, 0};
    // On a stretched axis sizeDelta is added to the anchor span, so the width is 1080 - 100 = 980.
    // The vertical anchors coincide, so there 80 is the height itself.
    bar.sizeDelta = {-100, 80};
    bar.anchoredPosition = {0, 50};
    expectRectNear(bar.canvasRect(), {50, 50, 980, 80});
}

TEST_F(UiLayout, NestedRectsResolveAgainstTheirParentRect) {
    RectTransform& panel = element("Panel");
    panel.sizeDelta = {400, 600};
    panel.anchoredPosition = {100, 0};  // the panel spans x 440 .. 840, y 660 .. 1260
    RectTransform& child = element("Child", &panel.gameObject());
    child.anchorMin = {0.5f, 0};
    child.anchorMax = {1, 0.5f};
    child.sizeDelta = {-20, 0};
    child.pivot = {0, 0};
    // Anchor rect: x 640..840, y 660..960; size 180 x 300 from the bottom-left anchor.
    expectRectNear(child.canvasRect(), {640, 660, 180, 300});
    RectTransform& grandchild = element("Grandchild", &child.gameObject());
    // The insets apply to the child's resolved 180 x 300 rect, leaving 170 x 290.
    grandchild.stretchToParent(5, 5, 5, 5);
    expectRectNear(grandchild.canvasRect(), {645, 665, 170, 290});
}

TEST_F(UiLayout, ParentScaleAndRotationApplyAboutThePivot) {
    RectTransform& panel = element("Panel");
    panel.sizeDelta = {200, 100};
    panel.transform().setLocalScale({2, 2, 1});
    expectRectNear(panel.canvasRect(), {340, 860, 400, 200});
    RectTransform& child = element("Child", &panel.gameObject());
    child.sizeDelta = {10, 10};
    child.anchoredPosition = {50, 0};
    // The parent's scale doubles both the offset and the size: the centre moves 100 to x 640, and
    // the 20 x 20 box starts at 630.
    expectRectNear(child.canvasRect(), {540 + 100 - 10, 950, 20, 20});

    panel.transform().setLocalScale({1, 1, 1});
    // Positive angles turn counter-clockwise with y up, so the child's offset {50, 0} becomes {0,
    // 50}.
    panel.transform().setLocalRotation(90);  // the child swings to straight above the centre
    const Vec2 c = child.canvasCenter();
    EXPECT_NEAR(c.x, 540, 1e-3f);
    EXPECT_NEAR(c.y, 1010, 1e-3f);
    // The turned box covers x 490 to 590 and y 860 to 1060. Testing against the unturned 440 to
    // 640 by 910 to 1010 would get both of these points wrong.
    EXPECT_TRUE(panel.containsCanvasPoint({540, 1050}));   // inside the turned 100 x 200 box
    EXPECT_FALSE(panel.containsCanvasPoint({620, 960}));   // outside it, though inside the unturned one
}

TEST_F(UiLayout, TransformLocalPositionAddsToTheAnchoredPosition) {
    RectTransform& r = element("Moving");
    r.sizeDelta = {10, 10};
    r.anchoredPosition = {100, 0};
    // Added on top of the layout position, so code can move an element without touching its
    // anchored position: 960 + 40 = 1000.
    r.transform().setLocalPosition({0, 40, 0});
    EXPECT_NEAR(r.canvasCenter().x, 640, 1e-3f);
    EXPECT_NEAR(r.canvasCenter().y, 1000, 1e-3f);
}

TEST_F(UiLayout, CanvasToLocalUndoesLocalToCanvas) {
    RectTransform& panel = element("Panel");
    panel.sizeDelta = {300, 200};
    panel.transform().setLocalRotation(30);
    // Uneven scale above a rotated child skews its axes, so the inverse has to undo each step in
    // reverse order. Adding up angles and multiplying scales would not bring the points back.
    panel.transform().setLocalScale({1.5f, 0.5f, 1});
    RectTransform& child = element("Child", &panel.gameObject());
    child.anchoredPosition = {40, -10};
    child.transform().setLocalRotation(-75);
    for (Vec2 p : {Vec2{0, 0}, Vec2{12, -7}, Vec2{-30, 45}}) {
        const Vec2 back = child.canvasToLocal(child.localToCanvas(p));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
}

TEST_F(UiLayout, ACollapsedScaleContainsNothing) {
    RectTransform& r = element("Hidden");
    r.sizeDelta = {200, 200};
    r.transform().setLocalScale({0, 0, 1});
    // This is the pivot point, the one place the collapsed rect still touches. A zero scale cannot
    // be inverted, so the test must answer false instead of dividing by it.
    EXPECT_FALSE(r.containsCanvasPoint({540, 960}));
}

TEST_F(UiLayout, SetSizeAccountsForTheAnchorSpan) {
    RectTransform& r = element("Half");
    r.anchorMin = {0, 0};
    r.anchorMax = {0.5f, 0};
    // The anchors already span 540, so sizeDelta.x has to become 300 - 540 = -240. Writing 300
    // into it directly would give a width of 840.
    r.setSize({300, 50});
    EXPECT_NEAR(r.size().x, 300, 1e-3f);
    EXPECT_NEAR(r.size().y, 50, 1e-3f);
}

TEST_F(UiLayout, CanvasesSortByOrderThenByWhenTheyWereEnabled) {
    GameObject& popup = createObject("Popup");
    Canvas& popupCanvas = popup.addComponent<Canvas>();
    popupCanvas.sortingOrder = 5;
    GameObject& hud = createObject("Hud");
    Canvas& hudCanvas = hud.addComponent<Canvas>();
    GameObject& nested = createObject("Nested", &canvasObject);
    nested.addComponent<Canvas>();
    // Popup was created before Hud but comes last because of its order 5. The two canvases at
    // order 0 keep the order they were enabled in, and the nested canvas is not listed.
    EXPECT_EQ(Canvas::sortedCanvases(), (std::vector<Canvas*>{&canvas, &hudCanvas, &popupCanvas}));
    popup.setActive(false);
    EXPECT_EQ(Canvas::sortedCanvases(), (std::vector<Canvas*>{&canvas, &hudCanvas}));
}

TEST_F(UiLayout, DrawOrderIsParentThenChildrenInSiblingOrderSkippingInactive) {
    GameObject& a = element("A").gameObject();
    GameObject& b = element("B").gameObject();
    element("A1", &a);
    element("B1", &b).gameObject().setActive(false);
    // Moves B ahead of A although it was created later, so the result can only come from sibling
    // order.
    b.setSiblingIndex(0);
    std::vector<std::string> order;
    forEachUiObjectInDrawOrder(canvas, [&](GameObject& o) { order.push_back(o.name()); });
    // The canvas object itself is visited first. Each subtree is finished before the next sibling,
    // so A1 follows A, and the inactive B1 is left out.
    EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "B", "A", "A1"}));
}

TEST_F(UiLayout, GroupAlphaMultipliesDownAndButtonsTintTheirImage) {
    GameObject& panel = element("Panel").gameObject();
    panel.addComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& buttonObject = element("Button", &panel).gameObject();
    buttonObject.addComponent<CanvasGroup>().alpha = 0.5f;
    Image& image = buttonObject.addComponent<Image>();
    image.color = {1, 0.5f, 1, 0.8f};
    Button& button = buttonObject.addComponent<Button>();
    button.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    // Groups on the object and its parents multiply: 0.5 x 0.5 = 0.25, so alpha is 0.8 x 0.25 =
    // 0.2. The enabled button leaves the image colour as it is.
    Rgba c = effectiveColor(image);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.8f * 0.25f);
    // The disabled tint now multiplies in as well: red is 1 x 0.5, and alpha is 0.8 x 0.5 x 0.25 =
    // 0.1.
    button.interactable = false;
    c = effectiveColor(image);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.8f * 0.5f * 0.25f);
}

TEST_F(UiLayout, PerCharacterColoursCoverTheirCharactersAndTheRestUseTheLabelColour) {
    Text& label = element("Hint").gameObject().addComponent<Text>();
    label.text = "ab c";
    label.color = {1, 1, 1, 0.5f};
    // Two colours for four characters. An entry replaces the label's colour, but its alpha is
    // still multiplied by the label's: 51 / 255 = 0.2, times 0.5 gives 0.1.
    label.characterColors = {Color32{255, 0, 0, 255}, Color32{0, 255, 0, 51}};
    EXPECT_EQ(label.characterColor(0), (Rgba{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(label.characterColor(1).a, 0.2f * 0.5f);
    // Index 3 is the c, as the space counts as a character. It is past the end of the list and
    // falls back to the label colour.
    EXPECT_EQ(label.characterColor(3), label.color);
}

TEST(AnimatorFlagsTest, ReportsOnlyChangesOfAFlag) {
    Engine engine;
    AnimatorFlags& flags = createObject("Toast").addComponent<AnimatorFlags>();
    std::vector<std::pair<std::string, bool>> seen;
    flags.onChanged.addListener([&](const std::string& name, bool v) { seen.emplace_back(name, v); });
    flags.setBool("show", false);  // never set reads false: no change
    flags.setBool("show", true);
    flags.setBool("show", true);
    flags.setBool("show", false);
    EXPECT_FALSE(flags.getBool("show"));
    EXPECT_FALSE(flags.getBool("other"));
    // Four calls give two reports, since the first and third leave the value unchanged.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"show", true}, {"show", false}}));
}
