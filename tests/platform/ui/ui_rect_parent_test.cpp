// A rect finds its parent's rect through remembered lookups: whatever happens to the parent
// between or inside frames (its rect destroyed, the element moved, the parent gaining a rect or
// destroyed), the element is placed as a fresh search of its parent's components says.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>

#include "platform/core/engine.h"
#include "platform/ui/ui_canvas.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Runs a change inside a frame, as game code does.
struct DuringUpdate : Component {
    std::function<void()> change;
    void update() override {
        if (change) std::exchange(change, nullptr)();
    }
};

// Where the leaf lands, inset by 10 on every side, in each parent it can have.
constexpr Rect kLeafInInner{470, 690, 340, 540};
constexpr Rect kLeafInPanel{450, 670, 380, 580};
constexpr Rect kLeafInWholeCanvas{10, 10, 1060, 1900};
constexpr Rect kLeafInHolder{600, 920, 80, 80};  // a default 100 x 100 rect at the panel's centre
constexpr Rect kLeafInAgain{480, 700, 320, 520};  // the panel inset by 30

struct UiRectParent : ::testing::Test {
    Engine engine{kStep};
    GameObject& canvasObject = createObject("Canvas");
    Canvas& canvas = canvasObject.addComponent<Canvas>();
    RectTransform& canvasRect = canvasObject.addComponent<RectTransform>();
    RectTransform& panel = element("Panel", canvasObject);  // x 440 .. 840, y 660 .. 1260
    RectTransform& inner = element("Inner", panel.gameObject());  // x 460 .. 820, y 680 .. 1240
    RectTransform& leaf = element("Leaf", inner.gameObject());
    DuringUpdate& frame = createObject("Frame").addComponent<DuringUpdate>();

    UiRectParent() {
        panel.sizeDelta = {400, 600};
        panel.anchoredPosition = {100, 0};
        inner.stretchToParent(20, 20, 20, 20);
        leaf.stretchToParent(10, 10, 10, 10);
        engine.step();
    }

    static RectTransform& element(const char* name, GameObject& parent) {
        return createObject(name, &parent).addComponent<RectTransform>();
    }

    // Everything the draw pass asks of a rect, so that the answers are remembered.
    void drawLeaf() const {
        (void)leaf.canvasRect();
        (void)leaf.localToCanvas({1, 1});
        (void)leaf.canvasScaleFactor();
    }

    void expectLeafPlacedAsAFreshSearchSays(const Rect& expected) const {
        const GameObject* parent = leaf.gameObject().parent();
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(leaf.parentRect(), parent->searchComponent<RectTransform>());
        const Rect r = leaf.canvasRect();
        EXPECT_NEAR(r.x, expected.x, 1e-3f);
        EXPECT_NEAR(r.y, expected.y, 1e-3f);
        EXPECT_NEAR(r.width, expected.width, 1e-3f);
        EXPECT_NEAR(r.height, expected.height, 1e-3f);
        EXPECT_TRUE(leaf.containsCanvasPoint(expected.center()));
        EXPECT_FALSE(leaf.containsCanvasPoint({expected.x - 1, expected.y - 1}));
    }
};

struct ParentChange {
    const char* name;
    // Changes the leaf's parent; checks the frame inside; may step the engine.
    std::function<void(UiRectParent&)> apply;
    Rect leafAfter;
};
void PrintTo(const ParentChange& c, std::ostream* os) { *os << c.name; }

class ParentChanges : public UiRectParent, public ::testing::WithParamInterface<ParentChange> {};

TEST_P(ParentChanges, PlaceTheElementAsAFreshSearchSays) {
    const ParentChange& c = GetParam();
    SCOPED_TRACE(c.name);
    drawLeaf();
    expectLeafPlacedAsAFreshSearchSays(kLeafInInner);
    c.apply(*this);
    drawLeaf();
    expectLeafPlacedAsAFreshSearchSays(c.leafAfter);
    engine.step();
    expectLeafPlacedAsAFreshSearchSays(c.leafAfter);
}

INSTANTIATE_TEST_SUITE_P(
    BetweenAndInsideFrames, ParentChanges,
    ::testing::Values(
        ParentChange{"the parent's rect destroyed between frames",
                     [](UiRectParent& f) { destroy(&f.inner); }, kLeafInWholeCanvas},
        ParentChange{"the parent's rect destroyed inside a frame: it places the leaf until the frame ends",
                     [](UiRectParent& f) {
                         f.frame.change = [&f] {
                             f.drawLeaf();
                             destroy(&f.inner);
                             f.expectLeafPlacedAsAFreshSearchSays(kLeafInInner);
                         };
                         f.engine.step();
                     },
                     kLeafInWholeCanvas},
        ParentChange{"the leaf moved to its grandparent between frames",
                     [](UiRectParent& f) { f.leaf.gameObject().setParent(&f.panel.gameObject(), false); }, kLeafInPanel},
        ParentChange{"the leaf moved away and back inside one frame",
                     [](UiRectParent& f) {
                         f.frame.change = [&f] {
                             f.leaf.gameObject().setParent(&f.panel.gameObject(), false);
                             f.drawLeaf();
                             f.expectLeafPlacedAsAFreshSearchSays(kLeafInPanel);
                             f.leaf.gameObject().setParent(&f.inner.gameObject(), false);
                         };
                         f.engine.step();
                     },
                     kLeafInInner},
        ParentChange{"a parent without a rect gaining one",
                     [](UiRectParent& f) {
                         GameObject& holder = createObject("Holder", &f.panel.gameObject());
                         f.leaf.gameObject().setParent(&holder, false);
                         f.drawLeaf();
                         f.expectLeafPlacedAsAFreshSearchSays(kLeafInWholeCanvas);  // no rect above: the canvas
                         f.engine.step();
                         holder.addComponent<RectTransform>();
                     },
                     kLeafInHolder},
        ParentChange{"the old parent destroyed in the frame the leaf moves out of it",
                     [](UiRectParent& f) {
                         f.frame.change = [&f] {
                             destroy(&f.inner.gameObject());
                             f.leaf.gameObject().setParent(&f.panel.gameObject(), false);
                         };
                         f.engine.step();
                     },
                     kLeafInPanel},
        ParentChange{"a new parent made after the old one was destroyed and freed",
                     [](UiRectParent& f) {
                         f.leaf.gameObject().setParent(&f.panel.gameObject(), false);
                         destroy(&f.inner.gameObject());
                         f.engine.step();  // frees it; the next object may take its memory
                         RectTransform& again = UiRectParent::element("Again", f.panel.gameObject());
                         again.stretchToParent(30, 30, 30, 30);
                         f.leaf.gameObject().setParent(&again.gameObject(), false);
                     },
                     kLeafInAgain}));

TEST_F(UiRectParent, ADeepChainPlacesItsLeafAsOneLevelAtATimeDoes) {
    // Deeper than the levels kept on the stack: each level insets its parent by 1 on each side.
    RectTransform* parent = &leaf;
    for (int i = 0; i < 40; ++i) {
        RectTransform& next = element("Deep", parent->gameObject());
        next.stretchToParent(1, 1, 1, 1);
        parent = &next;
    }
    const Rect r = parent->canvasRect();
    EXPECT_NEAR(r.x, kLeafInInner.x + 40, 1e-3f);
    EXPECT_NEAR(r.width, kLeafInInner.width - 80, 1e-3f);
    EXPECT_NEAR(r.height, kLeafInInner.height - 80, 1e-3f);
    EXPECT_EQ(parent->canvasToLocal(parent->localToCanvas({3, 4})), (Vec2{3, 4}));
}

}  // namespace
