/*
 * Tests a marble's on and off states, the blinking of its hint label and the dropping of knives
 * stuck in it. DoHitSignalOn shows the label and lowers the alpha of its letters by FadeSteps at
 * once, then again every 0.1 s, which is 6 frames; DoOff ends this. The tests set FadeSteps before
 * the blink begins, schedule the calls on exact frames and read the per-character colours after
 * those frames. The label's characterColors are thus both the marble's output and the state being
 * tested.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/helper.h"
#include "platform/ui/ui_widgets.h"
#include "target_fixture.h"

using namespace targets_test;

namespace {

class MarbleHint : public TargetFixture {
protected:
    // The declaration order matters: the marble is added to the ring object, and makeLabel hangs
    // the hint under the marble.
    engine::GameObject& ringObject = engine::createObject("Protector");
    Marble& marble = addMarble(ringObject, {2, 0});
    engine::Text& label = makeLabel("HIT ME");

    engine::Text& makeLabel(const char* text) {
        engine::GameObject& hint = engine::createObject("HitSignal", &marble.gameObject());
        hint.addComponent<engine::RectTransform>();
        auto& t = hint.addComponent<engine::Text>();
        t.text = text;
        hint.setActive(false);
        marble.HitSignal = &t;
        return t;
    }
    uint8_t alphaOf(size_t index) const { return label.characterColors.at(index).a; }
};

TEST_F(MarbleHint, StartsOnWithTheHintHidden) {
    runThrough(0);
    EXPECT_TRUE(marble.IsOn());
    EXPECT_TRUE(Helper::IsGameObjectActive(marble.On));
    EXPECT_FALSE(Helper::IsGameObjectActive(marble.Off));
    EXPECT_FALSE(Helper::IsGameObjectActive(marble.HitSignal));
}

// From 255, steps of 51 give 204, 153, 102 and 51; the fifth reaches 0 and is shown as 255 again.
// Five steps of 0.1 s make the half second. Index 3 is the space in "HIT ME".
TEST_F(MarbleHint, FadeStepsOf51BlinkWithAPeriodOfHalfASecond) {
    marble.FadeSteps = 51;
    runThrough(0);
    atFrame(10, [&] { marble.DoHitSignalOn(); });
    std::vector<int> alphas;
    for (int64_t frame = 10; frame <= 70; frame += 6) {  // one sample per 0.1 s step
        runThrough(frame);
        alphas.push_back(alphaOf(0));
        EXPECT_EQ(alphaOf(3), 255) << "the space keeps its colour";
        EXPECT_EQ(alphaOf(1), alphaOf(0));
        EXPECT_EQ(alphaOf(5), alphaOf(0));
    }
    EXPECT_EQ(alphas, (std::vector<int>{204, 153, 102, 51, 255, 204, 153, 102, 51, 255, 204}));
    EXPECT_TRUE(Helper::IsGameObjectActive(marble.HitSignal));
}

TEST_F(MarbleHint, StepsComeEveryTenthOfASecondAndNotBetween) {
    marble.FadeSteps = 100;
    runThrough(0);
    // The first step falls in the frame of the call: 255 - 100 = 155 in frame 4. The next ones are
    // due in frames 10 and 16.
    atFrame(4, [&] { marble.DoHitSignalOn(); });
    runThrough(4);
    EXPECT_EQ(alphaOf(0), 155);
    runThrough(9);
    EXPECT_EQ(alphaOf(0), 155);
    runThrough(10);
    EXPECT_EQ(alphaOf(0), 55);
    runThrough(16);  // 55 - 100 clamps to 0, which jumps back to opaque
    EXPECT_EQ(alphaOf(0), 255);
}

TEST_F(MarbleHint, TheHintKeepsTheLabelsColourAndItsOwnPerCharacterColours) {
    label.color = {1, 0, 0, 1};
    // One colour for six characters: the first keeps its green, the others are filled in from the
    // label's red, and the fade changes alpha alone, 255 - 5 = 250.
    label.characterColors = {{0, 255, 0, 255}};
    marble.FadeSteps = 5;
    runThrough(0);
    marble.DoHitSignalOn();
    ASSERT_EQ(label.characterColors.size(), 6u);
    EXPECT_EQ(label.characterColors[0], (engine::Color32{0, 255, 0, 250}));
    EXPECT_EQ(label.characterColors[1], (engine::Color32{255, 0, 0, 250}));
}

TEST_F(MarbleHint, SwitchingOffEndsTheBlink) {
    marble.FadeSteps = 51;
    runThrough(0);
    atFrame(2, [&] { marble.DoHitSignalOn(); });
    atFrame(8, [&] { marble.DoOff(); });
    runThrough(8);
    EXPECT_FALSE(marble.IsOn());
    EXPECT_FALSE(Helper::IsGameObjectActive(marble.HitSignal));
    const uint8_t alphaWhenOff = alphaOf(0);
    EXPECT_EQ(alphaWhenOff, 204);  // the step of frame 8 did not run
    // Further steps would have been due in frames 14, 20, 26, 32 and 38, so an unchanged alpha
    // shows that the blink has ended and is not just hidden.
    runThrough(40);
    EXPECT_EQ(alphaOf(0), alphaWhenOff);
    marble.DoOn();
    EXPECT_TRUE(marble.IsOn());
    EXPECT_FALSE(Helper::IsGameObjectActive(marble.HitSignal));  // the hint does not come back
}

// The marble's own On, Off and HitSignal parts must survive, or it could not be switched or give
// its hint again.
TEST_F(MarbleHint, ReleaseAllKnifeDropsOnlyThrownKnives) {
    runThrough(0);
    const engine::Ref<Knife> a(&stickKnife(marble.gameObject()));
    const engine::Ref<Knife> b(&stickKnife(marble.gameObject()));
    marble.ReleaseAllKnife();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(marble.On);
    EXPECT_TRUE(marble.Off);
    EXPECT_TRUE(marble.HitSignal);
}

}  // namespace
