/*
 * Drives the UI with fed pointer input on a 1080 x 1920 window and checks which widget, if any,
 * gets each press, click or hover. A press or release is queued on the engine's input and handled
 * by the next engine.step(), so a tap takes two frames. Results come back through click counters
 * captured by listeners and through GameTapReader, which logs whether the UI took each press.
 * Boxes are placed by canvas points with y up, while input is fed as screen points with y down.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/ui_events.h"

using namespace engine;

namespace {

// Screen and canvas share one scale on a 1080 x 1920 window; only y is flipped.
Vec2 screenOf(Vec2 canvasPoint) { return {canvasPoint.x, kCanvasHeight - canvasPoint.y}; }

// Records, from its per-frame hook, what the UI said about this frame's press.
struct GameTapReader : Component {
    // One entry per frame that has a press. Release and hold frames add nothing, so a whole tap
    // adds exactly one.
    std::vector<bool> takenByUi;
    void update() override {
        if (Engine::current().input().pressedThisFrame()) takenByUi.push_back(UiEventSystem::current().pressWasTakenByUi());
    }
};

// Members are built top to bottom, so the engine exists before the objects and references below
// it, and is destroyed last. Keep it first.
struct UiEvents : ::testing::Test {
    Engine engine;
    GameObject& canvasObject = createObject("Canvas");
    Canvas& canvas = canvasObject.addComponent<Canvas>();
    UiEventSystem& events = UiEventSystem::current();
    GameTapReader& game = createObject("Game").addComponent<GameTapReader>();

    // A 200 x 200 box centred at a canvas point, with an Image.
    Image& box(const char* name, Vec2 centre, GameObject* parent = nullptr) {
        GameObject& o = createObject(name, parent ? parent : &canvasObject);
        RectTransform& r = o.addComponent<RectTransform>();
        r.sizeDelta = {200, 200};
        // New rects are anchored at their parent's centre, so the canvas centre {540, 960} is
        // subtracted: a box at {300, 960} gets position {-240, 0}. With a parent rect given, this
        // holds only if that rect is centred on the canvas too, as a full-screen panel is.
        r.anchoredPosition = centre - Vec2{540, 960};
        return o.addComponent<Image>();
    }
    Button& button(const char* name, Vec2 centre, int& clicks, GameObject* parent = nullptr) {
        Button& b = box(name, centre, parent).gameObject().addComponent<Button>();
        // The counter is captured by reference, so it must outlive the last click the test can
        // cause.
        b.onClick.addListener([&clicks] { ++clicks; });
        return b;
    }
    Image& fullScreenPanel(const char* name) {
        GameObject& o = createObject(name, &canvasObject);
        o.addComponent<RectTransform>().stretchToParent();
        return o.addComponent<Image>();
    }
    // Runs one frame and leaves the pointer down, so a test can check the held state before
    // calling release().
    void press(Vec2 canvasPoint) {
        engine.input().feedPress(screenOf(canvasPoint));
        engine.step();
    }
    void release(Vec2 canvasPoint) {
        engine.input().feedRelease(screenOf(canvasPoint));
        engine.step();
    }
    void tap(Vec2 canvasPoint) {
        press(canvasPoint);
        release(canvasPoint);
    }
};

const Vec2 kCentre{540, 960};

}  // namespace

TEST_F(UiEvents, TheLaterSiblingOnTopTakesThePress) {
    int under = 0, over = 0;
    // Under covers x 440 to 640 and Over covers 490 to 690. The first tap at 540 hits both, the
    // second at 460 hits only Under.
    button("Under", kCentre, under);
    button("Over", kCentre + Vec2{50, 0}, over);
    tap(kCentre);  // inside both
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);
    tap(kCentre - Vec2{80, 0});  // only inside the lower one
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
}

// One arrangement of a panel above a button. The name becomes part of the test's name, so it must
// be unique and use only characters gtest accepts there. The arranger is a plain function pointer,
// so its lambda cannot capture anything.
struct BlockingCase {
    const char* name;
    void (*arrangePanel)(Image& panel);
    bool buttonClicks;
    bool pressTakenByUi;
};

// WithParamInterface is used rather than TestWithParam because UiEvents already derives from Test,
// and a second Test base would be ambiguous.
class PanelOverButton : public UiEvents, public ::testing::WithParamInterface<BlockingCase> {};

TEST_P(PanelOverButton, DecidesWhetherTheButtonBelowIsReached) {
    int clicks = 0;
    button("Play", kCentre, clicks);
    // Created after the button, so as the later sibling it lies on top and would get the press
    // first.
    Image& panel = fullScreenPanel("Popup");
    GetParam().arrangePanel(panel);
    tap(kCentre);
    EXPECT_EQ(clicks, GetParam().buttonClicks ? 1 : 0);
    // Comparing the whole list also checks that the tap was seen as one press. Where the panel
    // lets it through, the entry is still true because the button below takes it.
    EXPECT_EQ(game.takenByUi, std::vector<bool>{GetParam().pressTakenByUi});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelOverButton,
    ::testing::Values(
        BlockingCase{"OpaquePanelBlocks", [](Image&) {}, false, true},
        BlockingCase{"TransparentPanelStillBlocks", [](Image& p) { p.color.a = 0; }, false, true},
        BlockingCase{"GroupNotBlockingLetsThrough",
                     [](Image& p) { p.gameObject().addComponent<CanvasGroup>().blocksRaycasts = false; }, true, true},
        BlockingCase{"InactivePanelIgnored", [](Image& p) { p.gameObject().setActive(false); }, true, true},
        BlockingCase{"DisabledImageIgnored", [](Image& p) { p.setEnabled(false); }, true, true},
        BlockingCase{"NonRaycastImageIgnored", [](Image& p) { p.raycastTarget = false; }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiEvents, ANonInteractableButtonBlocksButDoesNotClick) {
    int below = 0, disabled = 0;
    button("Below", kCentre, below);
    Button& locked = button("Locked", kCentre, disabled);
    locked.interactable = false;
    tap(kCentre);
    EXPECT_EQ(game.takenByUi, std::vector<bool>{true});
    EXPECT_EQ(below, 0);
    EXPECT_EQ(disabled, 0);
    locked.interactable = true;
    // The button's own flag is true again here, so only the group's flag can stop the click.
    locked.gameObject().addComponent<CanvasGroup>().interactable = false;  // through a group too
    tap(kCentre);
    EXPECT_EQ(below + disabled, 0);
}

TEST_F(UiEvents, AClickNeedsTheReleaseOverThePressedButton) {
    int a = 0, b = 0;
    button("A", {300, 960}, a);
    button("B", {700, 960}, b);
    press({300, 960});
    release({700, 960});  // dragged onto another button
    press({300, 960});
    release({540, 1500});  // dragged off onto nothing
    press({700, 960});
    // Checked while B is held: neither drag counted as a click, and the new press has not clicked
    // yet.
    EXPECT_EQ(a + b, 0);
    engine.step();  // held over a frame still clicks on release
    // Off the press point but still inside B, which covers x 600 to 800 and y 860 to 1060, so
    // moving within the button keeps the click.
    release({720, 980});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(UiEvents, ClickFiresInTheFrameOfTheRelease) {
    int clicks = 0;
    std::vector<int64_t> frames;
    // A second listener beside the counter. It reads the frame number while the click is being
    // delivered, which tells the release frame apart from a later one.
    button("Go", kCentre, clicks).getComponent<Button>()->onClick.addListener(
        [&] { frames.push_back(engine.frameCount()); });
    press(kCentre);  // frame 0
    engine.step();   // frame 1
    release(kCentre);  // frame 2
    EXPECT_EQ(frames, (std::vector<int64_t>{2}));
}

TEST_F(UiEvents, HigherSortingCanvasWinsWhateverTheCreationOrder) {
    int low = 0, high = 0;
    GameObject& top = createObject("Top");
    top.addComponent<Canvas>().sortingOrder = 10;
    // Both buttons cover the same area, so only the canvas order can decide between them.
    button("OnTop", kCentre, high, &top);
    button("Behind", kCentre, low);  // created later on the order-0 canvas
    tap(kCentre);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
}

TEST_F(UiEvents, ALabelOnAButtonPassesThePressToTheButton) {
    int clicks = 0;
    Button& b = button("Buy", kCentre, clicks);
    GameObject& labelObject = createObject("Label", &b.gameObject());
    labelObject.addComponent<RectTransform>().stretchToParent();
    // The stretched label covers the whole button and is hit first. The click counts only if the
    // hit is carried up from the label to the parent that has the Button.
    labelObject.addComponent<Text>().raycastTarget = true;  // even a label that takes presses
    tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

// Uses plain TEST because the UiEvents fixture creates its canvas before the reader, which is the
// opposite of the order needed here.
TEST(UiEventOrder, GameplaySeesThePressTakenEvenWhenItUpdatesFirst) {
    // The reader's object exists before the UI, so its hook runs first in the frame.
    Engine fresh;
    GameTapReader& reader = createObject("Game").addComponent<GameTapReader>();
    GameObject& c = createObject("Canvas");
    c.addComponent<Canvas>();
    GameObject& o = createObject("Panel", &c);
    o.addComponent<RectTransform>().sizeDelta = {200, 200};
    o.addComponent<Image>();
    fresh.input().feedPress(screenOf(kCentre));
    fresh.step();
    // Ends the first press, so the next one starts a tap of its own. This frame adds no entry to
    // the reader.
    fresh.input().feedRelease(screenOf(kCentre));
    fresh.step();
    fresh.input().feedPress(screenOf({100, 100}));  // off the panel: a game tap
    fresh.step();
    EXPECT_EQ(reader.takenByUi, (std::vector<bool>{true, false}));
}

// No frame is stepped between a move and its check, so the answer must follow the latest pointer
// position at once, with no press needed.
TEST_F(UiEvents, PointerOverUiFollowsThePointer) {
    box("Panel", kCentre);
    engine.input().feedMove(screenOf(kCentre));
    EXPECT_TRUE(events.isPointerOverUi());
    engine.input().feedMove(screenOf({50, 50}));
    EXPECT_FALSE(events.isPointerOverUi());
}

TEST_F(UiEvents, TogglesFlipAndAGroupKeepsOneOn) {
    GameObject& groupObject = createObject("Tabs", &canvasObject);
    ToggleGroup& group = groupObject.addComponent<ToggleGroup>();
    GameObject& check = createObject("Check", &canvasObject);
    Toggle& dagger = box("Dagger", {300, 960}, &groupObject).gameObject().addComponent<Toggle>();
    Toggle& sword = box("Sword", {700, 960}, &groupObject).gameObject().addComponent<Toggle>();
    dagger.graphic = &check;
    dagger.group = &group;
    sword.group = &group;
    std::vector<bool> daggerChanges;
    dagger.onValueChanged.addListener([&](bool on) { daggerChanges.push_back(on); });
    // The false argument makes the change silent: the graphic is updated, but listeners are not
    // told. That is why daggerChanges holds no true at the end.
    dagger.setIsOn(true, false);
    EXPECT_TRUE(check.activeSelf());
    tap({300, 960});  // already on in a group that cannot be switched off
    EXPECT_TRUE(dagger.isOn());
    // Switching sword on makes the group switch dagger off, which hides dagger's graphic and
    // notifies its listener with false.
    tap({700, 960});
    EXPECT_TRUE(sword.isOn());
    EXPECT_FALSE(dagger.isOn());
    EXPECT_FALSE(check.activeSelf());
    group.allowSwitchOff = true;
    tap({700, 960});
    EXPECT_FALSE(sword.isOn());
    // A single entry: the silent set and the refused tap reported nothing, and only sword's
    // takeover did.
    EXPECT_EQ(daggerChanges, (std::vector<bool>{false}));
}

TEST_F(UiEvents, ALoneToggleFlipsOnEveryClick) {
    Toggle& music = box("Music", kCentre).gameObject().addComponent<Toggle>();
    std::vector<bool> changes;
    music.onValueChanged.addListener([&](bool on) { changes.push_back(on); });
    tap(kCentre);
    tap(kCentre);
    // The toggle starts off, so the first tap reports true and the second false.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(UiEvents, ProgrammaticClickGoesThroughTheRealHitTest) {
    int clicks = 0;
    Button& play = button("Play", kCentre, clicks);
    // Returns the object that was actually hit, so a caller can compare it with the target to
    // learn whether something covered it. It works without stepping a frame.
    EXPECT_EQ(events.click(play.gameObject()), &play.gameObject());
    EXPECT_EQ(clicks, 1);
    Image& cover = fullScreenPanel("Cover");
    EXPECT_EQ(events.click(play.gameObject()), &cover.gameObject());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(events.pressWasTakenByUi());  // a scripted click is not a tap of this frame
}

TEST_F(UiEvents, AHeldButtonShowsItsPressScaleUntilReleased) {
    int clicks = 0;
    Button& b = button("Big", kCentre, clicks);
    b.pressScale = 0.9f;
    press(kCentre);
    EXPECT_FLOAT_EQ(b.getComponent<RectTransform>()->feedbackScale, 0.9f);
    EXPECT_EQ(events.heldWidget(), &b);
    // At scale 0.9 the button looks 180 wide and ends at x 630, but 635 is still within the full
    // 640. The hit test must ignore the feedback scale, or presses near the edge would lose their
    // click.
    release({540 + 95, 960});  // near the edge: inside the full-size button
    EXPECT_FLOAT_EQ(b.getComponent<RectTransform>()->feedbackScale, 1.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, AButtonThatDestroysItsPanelOnClickIsSafe) {
    Image& panel = fullScreenPanel("Popup");
    int clicks = 0;
    Button& close = button("Close", kCentre, clicks, &panel.gameObject());
    // Added after the counting listener. It destroys the button's own parent while the button is
    // still delivering its click, so the event code must cope with its widget being destroyed
    // under it.
    close.onClick.addListener([&] { destroy(&panel.gameObject()); });
    tap(kCentre);
    // Gives the destruction one more frame before the lookup. From here on, panel and close must
    // not be used.
    engine.step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(canvasObject.findChild("Popup"), nullptr);
    tap(kCentre);  // nothing there now
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, PressesInTheLetterboxBarsMissAFullScreenPanel) {
    fullScreenPanel("Backdrop");
    // Scale is 1080 / 1920 = 0.5625, so the view is 1080 x 0.5625 = 607.5 wide with bars of (1920
    // - 607.5) / 2 = 656.25. Points are fed raw below because screenOf() only fits the 1080 x 1920
    // window.
    engine.input().setScreenSize({1920, 1080});  // the game view is x 656.25 .. 1263.75
    engine.input().feedPress({100, 540});
    engine.step();
    // No release is fed in between, yet this must count as a new press, since the reader is
    // expected to log two entries.
    engine.input().feedPress({960, 540});
    engine.step();
    EXPECT_EQ(game.takenByUi, (std::vector<bool>{false, true}));
}
