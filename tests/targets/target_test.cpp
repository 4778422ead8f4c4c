/*
 * Checks how a target leaves the scene and how its ring is uncovered and brought back, by
 * following angles, positions and object lifetimes over numbered frames, 60 to the second. A
 * queued call takes effect before the ring would turn on that frame, so a stopped ring keeps the
 * angle of the frame before. Clearing destroys the nodes and, after a delay, the target.
 * Uncovering hides the nodes instead, so that a restore can return them to their places and start
 * the next turn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/helper.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"
#include "target_fixture.h"
#include "testscenes/test_game_play_managers.h"

using namespace targets_test;

namespace {

// The largest angle expected below is 14.5 + 90 = 104.5 degrees, under half a turn, so no expected
// value wraps.
float angleOf(const engine::GameObject& object) { return engine::normalizeDegrees(object.transform().localRotation()); }

// Compares x and y and ignores z.
void expectNear(engine::Vec3 actual, engine::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

class TargetClear : public TargetFixture {};

TEST_F(TargetClear, AFaceAloneIsClearedWithoutARing) {
    TargetParts parts = makeTarget();
    const engine::Ref<engine::GameObject> root(parts.root);
    atFrame(3, [&] { parts.target->DestroyMe(); });
    runThrough(62);
    EXPECT_TRUE(root);
    runThrough(63);
    EXPECT_FALSE(root);
}

TEST_F(TargetClear, ATestSceneManagerIsCalledAndTheTargetStillGoes) {
    engine::GameObject& managerObject = engine::createObject("NormalGamePlayManager");
    NormalGamePlayManager::instance = &managerObject.addComponent<NormalGamePlayManager>();
    TargetParts parts = makeTarget();
    const engine::Ref<engine::GameObject> root(parts.root);
    atFrame(1, [&] { parts.target->DestroyMe(); });
    runThrough(61);
    EXPECT_FALSE(root);
    // The instance is static and would outlive this test, so it is cleared for the tests that
    // follow. A failed EXPECT does not leave the function, so this line still runs.
    NormalGamePlayManager::instance.reset();
}

TEST_F(TargetClear, ARingClearedMidTurnStopsAtOnceAndItsNodesFlyOffFromThere) {
    TargetParts parts = makeTarget();
    addRing(parts, {turn(90, 1)});
    ProtectorNode& node = addNode(*parts.ringObject, {0, 2});
    Marble& marble = addMarble(*parts.ringObject, {2, 0});
    const engine::Ref<ProtectorNode> nodeRef(&node);
    const engine::Ref<engine::GameObject> root(parts.root);

    engine::Vec3 nodeAtClear{}, endAtClear{};
    // Both positions are read before DestroyMe in the same callback, because that call starts the
    // flight whose start and end they record.
    atFrame(30, [&] {
        nodeAtClear = node.transform().position();
        endAtClear = node.EndPoint->transform().position();
        parts.target->DestroyMe();
    });
    runThrough(29);
    const float turnedBeforeClear = angleOf(*parts.rotationObject);
    // A 90 degree turn over 60 frames has covered 43.5 degrees after frame 29.
    EXPECT_NEAR(turnedBeforeClear, 90.0f * 29 / 60, 1e-3f);
    runThrough(30);
    EXPECT_FLOAT_EQ(angleOf(*parts.rotationObject), turnedBeforeClear);
    EXPECT_FALSE(Helper::IsGameObjectActive(&marble));
    runThrough(45);  // half of the 0.5 s flight
    // The flight runs from frame 30 to 60, so frame 45 is its middle. Expecting the midpoint of
    // the path also requires a constant speed, or at least an easing that is symmetric.
    expectNear(node.transform().position(), (nodeAtClear + endAtClear) * 0.5f);
    runThrough(59);
    EXPECT_TRUE(nodeRef);
    runThrough(60);  // arrived: hidden and removed
    EXPECT_FALSE(nodeRef);
    EXPECT_FLOAT_EQ(angleOf(*parts.rotationObject), turnedBeforeClear);
    EXPECT_EQ(parts.rotation->currentRotationIndex, 0);
    runThrough(89);
    EXPECT_TRUE(root);
    // The target's 60 frames count from the call on frame 30, not from the nodes' arrival on 60.
    runThrough(90);
    EXPECT_FALSE(root);
}

TEST_F(TargetClear, TheBossDefeatRemovesTheRingAtOnceAndTheTargetOneAndAHalfSecondsLater) {
    TargetParts parts = makeTarget();
    addRing(parts, {turn(90, 1)});
    // Held through Ref because node and marble are destroyed in the very frame of the call.
    const engine::Ref<ProtectorNode> node(&addNode(*parts.ringObject, {0, 2}));
    const engine::Ref<Marble> marble(&addMarble(*parts.ringObject, {2, 0}));
    const engine::Ref<engine::GameObject> root(parts.root);
    const engine::Ref<TargetMask> face(parts.face);
    atFrame(10, [&] { parts.target->DestroyMe2(); });
    runThrough(10);
    EXPECT_FALSE(node);
    EXPECT_FALSE(marble);
    EXPECT_EQ(face->MaskAnimationState->current(0)->animationName(), "Break");
    // The break takes 30 frames (10 + 30 = 40), while the target waits 90 (10 + 90 = 100).
    runThrough(40);
    EXPECT_FALSE(Helper::IsGameObjectActive(face.get()));
    runThrough(99);
    EXPECT_TRUE(root);
    runThrough(100);
    EXPECT_FALSE(root);
}

class TargetUncover : public TargetFixture {};

TEST_F(TargetUncover, UncoveringStopsTheRingAndRestoringTurnsItAgainAfterEightTenths) {
    TargetParts parts = makeTarget();
    // The list holds 90 degrees at index 0 and 30 at index 1. The index is 1 during the first turn
    // and wraps to 0 for the next.
    addRing(parts, {turn(90, 1), turn(30, 1)});  // the first turn is the 30 degree one
    ProtectorNode& node = addNode(*parts.ringObject, {0, 2});
    Marble& marble = addMarble(*parts.ringObject, {2, 0});
    // Switched off before the uncovering, so that IsOn after the restore shows the marble was
    // switched on again and not just made visible.
    atFrame(20, [&] { marble.DoOff(); });
    atFrame(30, [&] { parts.target->UncoverProtector(); });
    runThrough(29);
    const float stoppedAt = angleOf(*parts.rotationObject);
    EXPECT_NEAR(stoppedAt, 30.0f * 29 / 60, 1e-3f);
    // Taken on frame 29, the last before the ring stops. The node can return to this exact place
    // because the ring keeps its angle while uncovered.
    const engine::Vec3 nodePlace = node.transform().position();
    runThrough(30);
    EXPECT_FALSE(Helper::IsGameObjectActive(&marble));
    runThrough(60);
    EXPECT_FALSE(Helper::IsGameObjectActive(&node));  // flew away and hid
    EXPECT_FLOAT_EQ(angleOf(*parts.rotationObject), stoppedAt);

    atFrame(100, [&] { parts.target->Restore(); });
    runThrough(100);
    EXPECT_TRUE(Helper::IsGameObjectActive(&node));
    EXPECT_TRUE(Helper::IsGameObjectActive(&marble));
    EXPECT_TRUE(marble.IsOn());
    runThrough(130);
    // The way back takes 30 frames (100 + 30 = 130), so the nodes are in place 18 frames before
    // the ring turns again.
    expectNear(node.transform().position(), nodePlace);
    runThrough(147);
    EXPECT_EQ(parts.rotation->currentRotationIndex, 1);
    EXPECT_FLOAT_EQ(angleOf(*parts.rotationObject), stoppedAt);
    runThrough(148);  // 0.8 s = 48 frames after the restore: the next turn starts here
    EXPECT_EQ(parts.rotation->currentRotationIndex, 0);
    EXPECT_FLOAT_EQ(angleOf(*parts.rotationObject), stoppedAt);
    runThrough(149);
    EXPECT_NEAR(angleOf(*parts.rotationObject), stoppedAt + 90.0f / 60, 1e-3f);
    // The new turn runs for 60 frames from 148 to 208 and adds its full 90 degrees to the 14.5
    // where the ring stopped.
    runThrough(208);  // the interrupted 30 degree turn is not finished first
    EXPECT_NEAR(angleOf(*parts.rotationObject), stoppedAt + 90.0f, 1e-3f);
}

TEST_F(TargetUncover, ARestoreScheduledBeforeTheTargetWentIsDropped) {
    TargetParts parts = makeTarget();
    addRing(parts, {turn(90, 1), turn(30, 1)});
    // The rotation object outlives the target component here, so a dropped call shows.
    atFrame(10, [&] { parts.target->UncoverProtector(); });
    atFrame(20, [&] { parts.target->Restore(); });
    // The restore on frame 20 would start the next turn on 68 (20 + 48), so the component is
    // destroyed while that call is still pending.
    atFrame(30, [&] { engine::destroy(parts.target); });
    runThrough(10);
    const int indexAtUncover = parts.rotation->currentRotationIndex;
    const float angleAtUncover = angleOf(*parts.rotationObject);
    // Far beyond frame 68, so a turn that started after all would have changed the index from 1 to
    // 0 and moved the angle.
    runThrough(200);
    EXPECT_EQ(parts.rotation->currentRotationIndex, indexAtUncover);
    EXPECT_FLOAT_EQ(angleOf(*parts.rotationObject), angleAtUncover);
    EXPECT_FALSE(engine::tween::isTweening(*parts.rotationObject));
}

TEST_F(TargetUncover, WithoutARingUncoverAndRestoreDoNothing) {
    TargetParts parts = makeTarget();
    const engine::Ref<engine::GameObject> root(parts.root);
    atFrame(5, [&] {
        parts.target->UncoverProtector();
        parts.target->Restore();
    });
    // Runs past the 48-frame restart delay (5 + 48 = 53) and the longest removal delay used here
    // (5 + 90 = 95), so a late effect would show.
    runThrough(120);
    EXPECT_TRUE(root);
    EXPECT_TRUE(Helper::IsGameObjectActive(parts.face));
}

}  // namespace
