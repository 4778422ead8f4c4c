/*
 * Checks the layout and the fill display of a segmented HP bar against a ten-segment bar built in
 * code. Setup takes the maximum, sizes the bar and its background and shows that many frames and
 * fills; UpdateHPBar then changes the fills alone. The tests turn the active flags of each image
 * list into a vector and compare it with the expected run of leading segments, so a gap or a wrong
 * order fails as well as a wrong count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/helper.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"
#include "targets/dynamic_hp_bar.h"

namespace {

constexpr float kCapWidth = 18;
constexpr float kBarHeight = 44;
constexpr float kBackHeight = 30;
constexpr int kSegments = 10;

class HPBar : public ::testing::Test {
protected:
    engine::Engine engine_;
    engine::GameObject& root = engine::createObject("HPBar");
    // makeBar works on root, so root has to be declared before bar, and the engine before both.
    DynamicHPBar& bar = makeBar();

    engine::Image& image(const char* name, engine::GameObject& parent, engine::Vec2 size) {
        engine::GameObject& object = engine::createObject(name, &parent);
        object.addComponent<engine::RectTransform>().sizeDelta = size;
        return object.addComponent<engine::Image>();
    }
    DynamicHPBar& makeBar() {
        auto& rect = root.addComponent<engine::RectTransform>();
        rect.sizeDelta = {500, kBarHeight};
        auto& b = root.addComponent<DynamicHPBar>();
        b.ThisRectTm = &rect;
        b.LImage = &image("LImage", root, {kCapWidth, kBarHeight});
        b.HPBarBack = &image("Back", root, {400, kBackHeight});
        for (int i = 0; i < kSegments; ++i) {
            engine::Image& portion = image("Portion", root, {53, kBackHeight});
            b.HPBarPortions.emplace_back(&portion);
            b.HPBarInners.emplace_back(&image("Inner", portion.gameObject(), {49, kBackHeight - 4}));
        }
        return b;
    }
    std::vector<bool> shown(const std::vector<engine::Ref<engine::Image>>& images) const {
        std::vector<bool> out;
        for (const auto& i : images) out.push_back(Helper::IsGameObjectActive(i));
        return out;
    }
    // A count of zero or less gives no segments on, and one above kSegments gives all ten, so
    // tests can pass out-of-range hit points directly.
    static std::vector<bool> firstOn(int on) {
        std::vector<bool> out(kSegments, false);
        for (int i = 0; i < on && i < kSegments; ++i) out[size_t(i)] = true;
        return out;
    }
};

TEST_F(HPBar, SetupLaysTheBarOutFor53UnitsAHitPointBetweenTwoCaps) {
    // The order grows the bar and then shrinks it on the same object, so Setup must switch
    // segments off as well as on. For 3 hit points the width is 2 * 18 + 53 * 3 - 2 = 193 and the
    // background 159; for 0 they are 34 and 0.
    for (int maxHp : {3, 10, 1, 0}) {
        SCOPED_TRACE(maxHp);
        bar.Setup(maxHp);
        EXPECT_FLOAT_EQ(bar.ThisRectTm->size().x, 2 * kCapWidth + 53.0f * float(maxHp) - 2);
        EXPECT_FLOAT_EQ(bar.ThisRectTm->size().y, kBarHeight);
        EXPECT_FLOAT_EQ(bar.HPBarBack->rectTransform()->size().x, 53.0f * float(maxHp));
        EXPECT_FLOAT_EQ(bar.HPBarBack->rectTransform()->size().y, kBackHeight);
        EXPECT_EQ(shown(bar.HPBarPortions), firstOn(maxHp));
        EXPECT_EQ(shown(bar.HPBarInners), firstOn(maxHp));
    }
}

TEST_F(HPBar, UpdateShowsTheFillsFromTheFirstAndLeavesTheFrames) {
    bar.Setup(3);
    // Values below zero must look like zero: no fills, with the three frames still standing.
    for (int curHp : {3, 2, 1, 0, -1, -7}) {
        SCOPED_TRACE(curHp);
        bar.UpdateHPBar(curHp);
        EXPECT_EQ(shown(bar.HPBarInners), firstOn(curHp));
        EXPECT_EQ(shown(bar.HPBarPortions), firstOn(3));
    }
}

// A negative maximum is laid out as 0, giving a width of 34. Used as it is, -2 would make the
// background -106 wide.
TEST_F(HPBar, ANegativeMaximumLaysOutAnEmptyBar) {
    bar.Setup(-2);
    EXPECT_FLOAT_EQ(bar.ThisRectTm->size().x, 2 * kCapWidth - 2);
    EXPECT_FLOAT_EQ(bar.HPBarBack->rectTransform()->size().x, 0);
    EXPECT_EQ(shown(bar.HPBarPortions), firstOn(0));
}

TEST_F(HPBar, FewerFillsThanFramesAreSkipped) {
    // Two fills remain for ten frames. Asking for 4 must still show four frames while going no
    // further than the end of the shorter list.
    bar.HPBarInners.resize(2);
    bar.Setup(4);
    EXPECT_EQ(shown(bar.HPBarPortions), firstOn(4));
    bar.UpdateHPBar(4);
    EXPECT_EQ(shown(bar.HPBarInners), (std::vector<bool>{true, true}));
}

}  // namespace
