// What the player sees is what strikes, in the real game scene: a knife thrown so that its
// drawing would cross a stuck knife's by a pixel or more ends the run, whatever the skin and
// the side; one that passes a couple of pixels clear of it sticks beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/game_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "support/game_scene_fixture.h"

namespace {

/// World units of one pixel on a 960-pixel-high screen (the view is 16 units high).
constexpr float kUnitsPerPixel = 16.0f / 960.0f;

struct OverlapCase {
    int knifeIndex;
    float side;         // -1: the second knife passes on the left of the stuck one, +1 on the right
    float overlapPx;    // how far the two drawings cross; negative: the gap between them
    bool runEnds;
};

std::string caseName(const testing::TestParamInfo<OverlapCase>& info) {
    const OverlapCase& c = info.param;
    return "Knife" + std::to_string(c.knifeIndex) + (c.side < 0 ? "Left" : "Right") +
           (c.overlapPx >= 0 ? "Crossing" + std::to_string(int(c.overlapPx)) : "Clear" + std::to_string(int(-c.overlapPx))) + "Px";
}

class KnifeOverlap : public game_test::GameSceneFixture, public testing::WithParamInterface<OverlapCase> {};

TEST_P(KnifeOverlap, ASecondKnifeWhoseDrawingCrossesAStuckOnesEndsTheRun) {
    const OverlapCase& c = GetParam();
    GameManager::SetSelectedKnifeIndex(c.knifeIndex);
    loadGameScene([](GamePlayManager& controller) {
        controller.isDebug = true;
        controller.cLevel = 2;
    });
    ASSERT_GE(runUntilThrowable(), 0);
    ASSERT_TRUE(alignRingSegmentWithKnifePath());
    ASSERT_GE(runUntilThrowable(), 0);
    const engine::Ref<Knife> stuck = controller().currentKnife;
    ASSERT_GE(throwAndWaitForContact(), 0);
    ASSERT_TRUE(stuck && stuck->isHitted && !GameManager::isGameOver);

    ASSERT_GE(runUntilThrowable(), 0);
    Knife& second = *controller().currentKnife;
    ASSERT_GE(runUntil([&] { return !engine::tween::isTweening(second.gameObject()); }), 0);  // risen into place
    // The thrown collider is the drawing's span (the silhouette test holds it to a pixel); the
    // two knives are the same skin, upright, so their drawings cross by the collider's width
    // less the sideways distance between them.
    const float drawnWidth = second.Collider->size().x * second.transform().lossyScale().x;
    const float apart = drawnWidth - c.overlapPx * kUnitsPerPixel;
    engine::Vec3 at = second.transform().position();
    at.x = stuck->transform().position().x + c.side * apart;
    second.transform().setPosition(at);
    engine::DebugLog::clear();
    const engine::Ref<Knife> thrown = controller().currentKnife;
    ASSERT_GE(throwAndWaitForContact(), 0);
    EXPECT_EQ(bool(GameManager::isGameOver), c.runEnds) << "apart " << apart << " units";
    EXPECT_EQ(engine::DebugLog::contains("Game  Over from Knife"), c.runEnds);
    if (!c.runEnds) {
        EXPECT_TRUE(thrown && thrown->isHitted) << "it sticks beside the first";
    }
}

// Knife 0: the steel dagger; 2: the chef's knife, one-edged, drawn off its axis; 12: the flame
// tongue, its winged guard the widest part.
INSTANTIATE_TEST_SUITE_P(Skins, KnifeOverlap,
                         testing::Values(OverlapCase{0, -1, 1, true}, OverlapCase{0, +1, 1, true}, OverlapCase{0, +1, 2, true},
                                         OverlapCase{0, -1, 3, true}, OverlapCase{2, -1, 1, true}, OverlapCase{2, +1, 1, true},
                                         OverlapCase{2, +1, 3, true}, OverlapCase{12, -1, 1, true}, OverlapCase{12, +1, 2, true},
                                         OverlapCase{0, -1, -2, false}, OverlapCase{2, +1, -2, false}),
                         caseName);

}  // namespace
