/*
 * Follows toast messages frame by frame through a small scene at 60 frames per second. ShowMessage
 * raises the "show" flag, the background is fitted to the text 0.1 s later, the flag drops when
 * the message's time is up, and the children are hidden after a further 1 s fade. Messages asked
 * for meanwhile wait in a queue until that fade ends. The tests compare flagLog_, which holds each
 * flag change with its frame, with the expected timeline.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/toast.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

namespace {

/// A toast as a scene builds it: a canvas object with a background panel and a message label
/// as children, and the "show" flag on the toast object. Records every flag change by frame.
class ToastScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& root = engine::createObject("Toast");
        root.addComponent<engine::Canvas>();
        root.addComponent<engine::RectTransform>();
        flags_ = &root.addComponent<engine::AnimatorFlags>();
        // Connected before the Toast is added, so a flag change made while it starts up would be
        // logged too.
        flags_->onChanged.addListener([this](const std::string& name, bool value) {
            flagLog_.push_back(name + (value ? " up @" : " down @") + std::to_string(engine_.frameCount()));
        });
        panel_ = &engine::createObject("Background", &root);
        backgroundRect_ = &panel_->addComponent<engine::RectTransform>();
        panel_->addComponent<engine::Image>();
        label_ = &engine::createObject("Message", &root);
        label_->addComponent<engine::RectTransform>();
        text_ = &label_->addComponent<engine::Text>();
        // Added last, when the canvas, the flags and both children already exist. Its two
        // references are filled in right after, before any message or frame.
        toast_ = &root.addComponent<Toast>();
        toast_->messageText = text_;
        toast_->background = backgroundRect_;
    }

    /// Steps until frame `last` has run.
    void runThroughFrame(int64_t last) {
        while (engine_.frameCount() <= last) engine_.step();
    }
    bool childrenShown() const { return panel_->activeSelf() && label_->activeSelf(); }
    // Not the opposite of childrenShown: with one child up and the other down, both return false,
    // so a half-switched toast fails either check.
    bool childrenHidden() const { return !panel_->activeSelf() && !label_->activeSelf(); }
    // Works out the expected background size by measuring the message in a temporary label with
    // the same font size and adding 30 to the width and to the height. The size is read before the
    // probe is destroyed, and the probe is gone before the next frame runs.
    engine::Vec2 fittedSizeFor(const std::string& message) {
        engine::GameObject& probeObject = engine::createObject("Probe");
        probeObject.addComponent<engine::RectTransform>();
        auto& probe = probeObject.addComponent<engine::Text>();
        probe.text = message;
        probe.fontSize = text_->fontSize;
        const engine::Vec2 size{probe.preferredWidth() + 30, probe.preferredHeight() + 30};
        engine::destroyImmediate(&probeObject);
        return size;
    }

    engine::Engine engine_;
    engine::AnimatorFlags* flags_ = nullptr;
    engine::GameObject* panel_ = nullptr;
    engine::GameObject* label_ = nullptr;
    engine::RectTransform* backgroundRect_ = nullptr;
    engine::Text* text_ = nullptr;
    Toast* toast_ = nullptr;
    std::vector<std::string> flagLog_;
};

TEST_F(ToastScene, StartsHiddenAndRegistered) {
    // Registration happens while the component is being added; no frame has run at this point.
    EXPECT_EQ(Toast::instance.get(), toast_);
    EXPECT_TRUE(childrenHidden());
    EXPECT_FALSE(toast_->isShowing());
    EXPECT_FALSE(flags_->getBool("show"));
}

TEST_F(ToastScene, TwoMessagesShowOneAfterTheOtherEachForItsOwnTime) {
    toast_->ShowMessage("Not enough coins", 2.0);
    toast_->ShowMessage("Gift received!", 1.5);
    EXPECT_EQ(text_->text, "Not enough coins");
    EXPECT_TRUE(childrenShown());
    // The message on display is not counted, only the one behind it.
    EXPECT_EQ(toast_->queuedCount(), 1u);

    const engine::Vec2 firstSize = fittedSizeFor("Not enough coins");
    // Taken after the text has changed but before any frame, so it shows that the background keeps
    // its old size until the fit at frame 6.
    const engine::Vec2 startSize = backgroundRect_->size();
    runThroughFrame(5);
    EXPECT_EQ(backgroundRect_->size(), startSize);  // fitted 0.1 s after it went up
    runThroughFrame(6);
    EXPECT_EQ(backgroundRect_->size(), firstSize);

    runThroughFrame(179);  // the first hides at 2 s; its children stay up through the 1 s fade
    EXPECT_TRUE(childrenShown());
    EXPECT_EQ(text_->text, "Not enough coins");
    runThroughFrame(180);  // 3 s: the second goes up
    EXPECT_EQ(text_->text, "Gift received!");
    EXPECT_TRUE(childrenShown());
    // The fit is delayed for each message anew: up at frame 180, fitted 6 frames later.
    runThroughFrame(186);
    EXPECT_EQ(backgroundRect_->size(), fittedSizeFor("Gift received!"));

    runThroughFrame(329);
    EXPECT_TRUE(toast_->isShowing());
    runThroughFrame(330);  // 3 s + 1.5 s + 1 s
    EXPECT_TRUE(childrenHidden());
    EXPECT_FALSE(toast_->isShowing());

    // The second message gets its full 1.5 s, or 90 frames, from frame 180 and loses nothing to
    // the time it spent waiting. The flag stays down for the 60 frames of fade between the two.
    EXPECT_EQ(flagLog_, (std::vector<std::string>{"show up @0", "show down @120", "show up @180", "show down @270"}));
}

TEST_F(ToastScene, AMessageAskedForDuringTheFadeWaitsForIt) {
    toast_->ShowMessage("one", 0.5);
    runThroughFrame(40);  // hidden at 30, fading until 90
    toast_->ShowMessage("two", 0.5);
    // The old text has to stay while it fades out, so the request may not touch the label yet.
    EXPECT_EQ(text_->text, "one");
    runThroughFrame(200);
    // The second message goes up at 30 + 60 = 90, not at 40 when it was asked for. Its own fade
    // ends at frame 180, before the run stops at 200.
    EXPECT_EQ(flagLog_, (std::vector<std::string>{"show up @0", "show down @30", "show up @90", "show down @120"}));
    EXPECT_TRUE(childrenHidden());
}

// Asks for a message from inside an update, through the shared Toast::instance, in the one frame
// set here.
struct AsksAtFrame : engine::Component {
    int64_t frame = 10;
    void update() override {
        if (engine::Engine::current().frameCount() == frame && Toast::instance) Toast::instance->ShowMessage("hello", 1.0);
    }
};

TEST_F(ToastScene, AMessageAskedForInAFrameCountsFromThatFrame) {
    engine::createObject("Caller").addComponent<AsksAtFrame>();
    runThroughFrame(200);
    // 1 s is 60 frames, counted from frame 10. The fade then ends at frame 130, well within the
    // run.
    EXPECT_EQ(flagLog_, (std::vector<std::string>{"show up @10", "show down @70"}));
    EXPECT_TRUE(childrenHidden());
}

}  // namespace
