/*
 * Plays knife strikes and side hits against a target's face, frame by frame, and checks the strike
 * count, tint, animation, shards and the moment the target disappears. A test builds a target,
 * queues calls with atFrame and then advances with runThrough, so a call must be queued before its
 * frame is run. Sixty frames make one second, and an expected frame is the strike's frame plus a
 * duration. The first two strikes tint the face briefly; the third breaks it, which hides the face
 * and later removes the target.
 */
#include <gtest/gtest.h>

#include "foundation/helper.h"
#include "target_fixture.h"

using namespace targets_test;

namespace {

const engine::Color kStruck{0.8962f, 0.31f, 0.1475f, 0.5f};

// The set-up and the engine come from TargetFixture. Most frame numbers in the tests are absolute,
// so they rely on a test starting at frame 0.
class FaceStrikes : public TargetFixture {};

TEST_F(FaceStrikes, StartsIdleWithShardsHiddenAndNoStrikes) {
    TargetParts parts = makeTarget();
    parts.face->HitCount = 7;  // whatever the template held
    // The stale 7 turns into 0 by the end of this frame, so a count set before the target's first
    // frame is lost.
    runThrough(0);
    EXPECT_EQ(parts.face->HitCount, 0);
    EXPECT_FALSE(Helper::IsGameObjectActive(parts.shards));
    // ASSERT stops the test here on a null state, because the lines below dereference it.
    ASSERT_NE(parts.face->MaskAnimationState, nullptr);
    EXPECT_EQ(parts.face->MaskAnimationState, parts.faceSkeleton->state());
    EXPECT_EQ(parts.face->MaskBrokenHitAnimationState, parts.shards->state());
    engine::TrackEntry* idle = parts.face->MaskAnimationState->current(0);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->animationName(), "Idle");
    EXPECT_TRUE(idle->loop);
}

TEST_F(FaceStrikes, AStrikeFlashesTheFaceForOneTenthOfASecond) {
    TargetParts parts = makeTarget();
    atFrame(10, [&] { parts.face->OnKnifeHit(nullptr); });
    runThrough(10);
    EXPECT_EQ(parts.face->HitCount, 1);
    // KnifeHit stays false after a single strike; it is expected to be true once the third has
    // landed.
    EXPECT_FALSE(parts.face->KnifeHit);
    EXPECT_EQ(parts.faceSkeleton->color, kStruck);
    runThrough(15);
    EXPECT_EQ(parts.faceSkeleton->color, kStruck);
    runThrough(16);  // 6 frames = 0.1 s
    EXPECT_EQ(parts.faceSkeleton->color, engine::Color::white());
    // A knife strike plays no hit reaction: the face keeps idling, the shards stay hidden.
    EXPECT_EQ(parts.face->MaskAnimationState->current(0)->animationName(), "Idle");
    EXPECT_FALSE(Helper::IsGameObjectActive(parts.shards));
    EXPECT_TRUE(parts.root->isAlive());
}

TEST_F(FaceStrikes, TwoStrikesAFewFramesApartTurnWhiteAfterTheSecond) {
    TargetParts parts = makeTarget();
    atFrame(10, [&] { parts.face->OnKnifeHit(nullptr); });
    atFrame(13, [&] { parts.face->OnKnifeHit(nullptr); });  // 0.05 s later
    // The first strike's tint alone would end on frame 16 (10 + 6). Staying tinted through 18
    // shows that the second strike restarts the 6 frames, so white comes on 19 (13 + 6).
    for (int64_t frame = 10; frame <= 18; ++frame) {
        runThrough(frame);
        EXPECT_EQ(parts.faceSkeleton->color, kStruck) << "frame " << frame;
    }
    runThrough(19);  // 0.1 s after the second strike
    EXPECT_EQ(parts.faceSkeleton->color, engine::Color::white());
    EXPECT_EQ(parts.face->HitCount, 2);
}

TEST_F(FaceStrikes, TheThirdStrikeBreaksTheFaceAndClearsTheTargetOneSecondLater) {
    TargetParts parts = makeTarget();
    // A Ref tests false once its object is destroyed, which is how the end of the test sees that
    // target and face are gone.
    const engine::Ref<engine::GameObject> root(parts.root);
    const engine::Ref<TargetMask> face(parts.face);
    atFrame(10, [&] { parts.face->OnKnifeHit(nullptr); });
    atFrame(20, [&] { parts.face->OnKnifeHit(nullptr); });
    atFrame(30, [&] { parts.face->OnKnifeHit(nullptr); });
    runThrough(30);
    EXPECT_EQ(face->HitCount, 3);
    EXPECT_TRUE(face->KnifeHit);
    // The second strike's tint ended on frame 26 (20 + 6), so it cannot hide or cause the colour
    // seen here.
    EXPECT_EQ(parts.faceSkeleton->color, engine::Color::white());  // the breaking strike is not tinted
    EXPECT_EQ(face->MaskAnimationState->current(0)->animationName(), "Break");
    EXPECT_TRUE(Helper::IsGameObjectActive(parts.shards));
    // The breaking animation (0.5 s) ends and the face hides; the target stays until 1 s.
    runThrough(59);
    // Both delays count from the third strike on frame 30: 30 + 30 = 60 for the face, 30 + 60 = 90
    // for the target. The frame before each is checked too, so neither may come early.
    EXPECT_TRUE(Helper::IsGameObjectActive(face.get()));
    runThrough(60);
    EXPECT_FALSE(Helper::IsGameObjectActive(face.get()));
    runThrough(89);
    EXPECT_TRUE(root);
    runThrough(90);
    EXPECT_FALSE(root);
    EXPECT_FALSE(face);
}

TEST_F(FaceStrikes, ABossFaceCountsKnivesTheSameWay) {
    TargetParts parts = makeTarget();
    parts.face->MaxHp = 10;
    // MaxHp changed after the target was built, so curHp is refilled here before the strikes.
    parts.face->ResetHp();
    const engine::Ref<engine::GameObject> root(parts.root);
    // Strikes on consecutive frames each count, even while the previous tint is still running. The
    // third lands on frame 7, so the target is gone by 67 (7 + 60).
    for (int64_t frame : {5, 6, 7}) atFrame(frame, [&] { parts.face->OnKnifeHit(nullptr); });
    runThrough(7);
    EXPECT_TRUE(parts.face->KnifeHit);
    EXPECT_EQ(parts.face->curHp, 10);  // knives do not touch the boss's hit points
    runThrough(67);
    EXPECT_FALSE(root);
}

TEST_F(FaceStrikes, ResetHpFillsTheBossHitPoints) {
    TargetParts parts = makeTarget();
    parts.face->MaxHp = 6;
    parts.face->curHp = 2;
    parts.face->ResetHp();
    EXPECT_EQ(parts.face->curHp, 6);
}

class FaceHitReaction : public TargetFixture {};

TEST_F(FaceHitReaction, PlaysTheSideAndTheShardsThenIdlesAgain) {
    struct Case {
        bool left;
        const char* animation;
    };
    for (const Case c : {Case{true, "HitLeft"}, Case{false, "HitRight"}}) {
        SCOPED_TRACE(c.animation);
        TargetParts parts = makeTarget();
        // Both cases share one engine whose clock runs on, so frames are counted from the current
        // one. The queued call captures parts and c by reference and has to run before this
        // iteration ends.
        const int64_t start = engine_.frameCount();
        runThrough(start);
        atFrame(start + 1, [&] { parts.face->PlayHit(c.left); });
        runThrough(start + 1);
        EXPECT_EQ(parts.face->MaskAnimationState->current(0)->animationName(), c.animation);
        EXPECT_TRUE(Helper::IsGameObjectActive(parts.shards));
        // Changed by hand so that finding ShardA again later proves the pose was reset, not merely
        // left alone.
        parts.shards->skeleton()->slots()[0].attachment = "ShardB";  // the shards' pose moved on
        runThrough(start + 1 + 14);  // the shards last 0.25 s
        EXPECT_TRUE(Helper::IsGameObjectActive(parts.shards));
        runThrough(start + 1 + 15);
        EXPECT_FALSE(Helper::IsGameObjectActive(parts.shards));
        runThrough(start + 1 + 30);  // the reaction lasts 0.5 s
        EXPECT_EQ(parts.shards->skeleton()->slots()[0].attachment, "ShardA");
        // Idle is checked one frame after the 30-frame reaction has run out.
        runThrough(start + 1 + 31);
        engine::TrackEntry* now = parts.face->MaskAnimationState->current(0);
        EXPECT_EQ(now->animationName(), "Idle");
        EXPECT_TRUE(now->loop);
        EXPECT_TRUE(Helper::IsGameObjectActive(parts.face));
    }
}

TEST_F(FaceHitReaction, AFaceWithoutSkeletonsSkipsTheAnimationsAndStillCounts) {
    engine::GameObject& root = engine::createObject("Target");
    Target& target = root.addComponent<Target>();
    engine::GameObject& faceObject = engine::createObject("Mask", &root);
    TargetMask& face = faceObject.addComponent<TargetMask>();
    // Without makeTarget, the links between face and target have to be set here in both
    // directions.
    face.Owner = &target;
    target.mask = &face;
    const engine::Ref<engine::GameObject> rootRef(&root);
    runThrough(0);
    face.PlayHit(true);
    for (int64_t frame : {2, 3, 4}) atFrame(frame, [&] { face.OnKnifeHit(nullptr); });
    runThrough(4);
    EXPECT_FALSE(Helper::IsGameObjectActive(&face));  // nothing to play: the broken face goes at once
    runThrough(64);
    EXPECT_FALSE(rootRef);
}

}  // namespace
