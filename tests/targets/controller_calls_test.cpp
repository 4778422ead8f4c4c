/*
 * Drives a target's face through three knife strikes and follows their effect on the HP bar, the
 * stage number and the target itself. A hand-built controller is installed as the global instance
 * and as the StageController role, so calls from the face reach it without a running game scene.
 * The strikes are scheduled on fixed frames, and the test then steps through those frames and
 * reads the bar after each. The instance and the stage are global state, so SetUp sets them and
 * TearDown puts them back.
 */
#include <gtest/gtest.h>

#include "foundation/game_manager.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/log.h"
#include "platform/core/roles.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"
#include "target_fixture.h"
#include "targets/dynamic_hp_bar.h"

using namespace targets_test;

namespace {

/// A controller that never starts up (its object stays hidden) but takes the face's calls, with
/// a three-segment HP bar.
class WithController : public TargetFixture {
protected:
    // Members initialise in declaration order, so the hidden object must come before the
    // controller that is added to it.
    engine::GameObject& controllerObject = makeHidden("GamePlayManager");
    GamePlayManager& controller = controllerObject.addComponent<GamePlayManager>();
    DynamicHPBar& bar = makeBar();

    void SetUp() override {
        GamePlayManager::instance = &controller;
        engine::takeRole<StageController>(controller);  // as its onCreated would
        controller.HPBar = &bar;
        // Starting from stage 2 makes the advance visible as 3.
        GameManager::SetStage(2);
        engine::DebugLog::clear();
    }
    void TearDown() override {
        // The instance is static and would otherwise carry this test's controller into the next
        // one.
        GamePlayManager::instance.reset();
        GameManager::SetStage(1);
    }
    static engine::GameObject& makeHidden(const char* name) {
        engine::GameObject& object = engine::createObject(name);
        object.setActive(false);
        return object;
    }
    DynamicHPBar& makeBar() {
        engine::GameObject& root = engine::createObject("HPBar");
        root.addComponent<engine::RectTransform>();
        auto& b = root.addComponent<DynamicHPBar>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& portion = engine::createObject("Portion", &root);
            portion.addComponent<engine::RectTransform>();
            b.HPBarPortions.emplace_back(&portion.addComponent<engine::Image>());
            // Each fill is a child of its frame, so the two can be switched separately. That is
            // why fills() reads activeSelf, the fill's own switch.
            engine::GameObject& inner = engine::createObject("Inner", &portion);
            inner.addComponent<engine::RectTransform>();
            b.HPBarInners.emplace_back(&inner.addComponent<engine::Image>());
        }
        // Setup comes after both lists are filled, because it switches the listed images. Here it
        // leaves all three segments on.
        b.Setup(3);
        return b;
    }
    int fills() const {
        int n = 0;
        for (const auto& inner : bar.HPBarInners) n += inner->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(WithController, EachStrikeEmptiesOneSegmentAndTheThirdAdvancesTheStageOneSecondLater) {
    TargetParts parts = makeTarget();
    // A Ref, not a pointer: it turns empty when the object is destroyed, which the last check
    // reads.
    const engine::Ref<engine::GameObject> root(parts.root);
    atFrame(10, [&] { parts.face->OnKnifeHit(nullptr); });
    atFrame(20, [&] { parts.face->OnKnifeHit(nullptr); });
    atFrame(30, [&] { parts.face->OnKnifeHit(nullptr); });
    runThrough(10);
    EXPECT_EQ(fills(), 2);
    runThrough(20);
    EXPECT_EQ(fills(), 1);
    runThrough(30);
    EXPECT_EQ(fills(), 0);
    // The third strike lands in frame 30 and one second is 60 frames, so frame 89 is the last
    // before the advance and frame 90 brings the log line, stage 3 and the removal of the target.
    runThrough(89);
    EXPECT_FALSE(engine::DebugLog::contains("Next Level"));
    EXPECT_EQ(GameManager::Stage(), 2);
    runThrough(90);
    EXPECT_TRUE(engine::DebugLog::contains("Next Level"));
    EXPECT_EQ(GameManager::Stage(), 3);
    EXPECT_FALSE(root);
}

}  // namespace
