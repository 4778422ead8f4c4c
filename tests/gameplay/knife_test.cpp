// The knife's throw and its contact rules, in small physics scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameplay/game_play_manager.h"
#include "knife_fixture.h"
#include "platform/render/render_components.h"
#include "targets/marble.h"

using namespace knife_test;

namespace {

/// A controller that never starts up (its object stays hidden) but takes the knife's calls.
class KnifeWithController : public KnifeFixture {
protected:
    void SetUp() override {
        KnifeFixture::SetUp();
        engine::GameObject& object = engine::createObject("GamePlayManager");
        // The object is switched off before the component goes on, so the controller's own
        // start-up does not run. That is why the static instance has to be set by hand on the next
        // line.
        object.setActive(false);
        GamePlayManager::instance = &object.addComponent<GamePlayManager>();
    }
    void TearDown() override {
        // The static outlives the test, so it is emptied before the base class takes the scene
        // down; the next test must not find this controller.
        GamePlayManager::instance.reset();
        KnifeFixture::TearDown();
    }

    /// Twelve segments all round the ring (so that a turning ring always has one at the bottom),
    /// each a box across the band [1.55, 2.3] from the target centre.
    void addFullRing(targets_test::TargetParts& parts) {
        constexpr int kCount = 12;
        constexpr float kInner = 1.55f, kOuter = 2.3f, kMid = (kInner + kOuter) / 2;
        for (int i = 0; i < kCount; ++i) {
            // Starts at 270 degrees, straight down, and goes on in steps of 30: 270, 300, 330 and
            // so on.
            const float degrees = 270.0f + 360.0f * float(i) / kCount;
            const float radians = degrees * engine::kDegToRad;
            // With kMid = 1.925 the first node sits at (0, -1.925) in the ring, right in the path
            // of a knife coming from below.
            ProtectorNode& node = addNode(*parts.ringObject, {kMid * std::cos(radians), kMid * std::sin(radians)});
            node.transform().setLocalRotation(degrees + 90);  // local y points out of the ring
            // Width of a box whose neighbours' centres are 30 degrees apart: 2 * 1.925 * sin(15°),
            // about 1.0. The height, 0.75, covers the band.
            const float chord = 2 * kMid * std::sin(engine::kPi / kCount);
            node.gameObject().addComponent<engine::BoxCollider2D>(engine::Vec2{chord, kOuter - kInner});
        }
    }

    // Returns -1 when there is no renderer, a value no real alpha equals, so a missing picture
    // fails the comparison instead of passing by chance.
    static float alphaOf(const Knife& knife) {
        const auto* look = knife.gameObject().getComponentInChildren<engine::Renderer>();
        return look ? look->alpha() : -1.0f;
    }
};

constexpr int64_t kThrowFrame = 5;

TEST_F(KnifeFixture, FaceStrikeCountsOnceAndRemovesTheKnifeInTheSameFrame) {
    targets_test::TargetParts parts = placeTarget();
    Knife& knife = readyKnife();
    // Turns false once the knife is destroyed. After the contact frame the plain reference no
    // longer points to a live object, so only this one may be asked.
    const engine::Ref<Knife> alive(&knife);
    // The throw frame already moves the knife one step, hence the -1: with 11 steps to go, a throw
    // on frame 5 makes contact on frame 15, and 11 / 60 is about 0.18 s.
    const int64_t contact =
        kThrowFrame + stepsToReach(colliderTop(knife), kTargetCentre.y - kFaceRadius) - 1;
    atFrame(kThrowFrame, [&] { knife.ThrowKnife(); });

    // One frame short of contact the knife must still be flying with no hit counted; together with
    // the next block this pins the strike to a single frame.
    runThrough(contact - 1);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(knife.isFire);
    EXPECT_TRUE(knife.gameObject().activeSelf());
    EXPECT_EQ(parts.face->HitCount, 0);

    runThrough(contact);
    EXPECT_FALSE(alive);
    EXPECT_EQ(parts.face->HitCount, 1);
    // About a sixth of a second from the hand to the face's bottom edge.
    EXPECT_NEAR(double(contact - kThrowFrame + 1) / 60.0, 0.18, 0.02);

    // Half a second more shows that the strike is not counted again after the knife has gone.
    runThrough(contact + 30);
    EXPECT_EQ(parts.face->HitCount, 1);
}

TEST_F(KnifeFixture, ASecondThrowOfAFlyingKnifeChangesNothing) {
    Knife& knife = readyKnife();
    atFrame(kThrowFrame, [&] {
        knife.ThrowKnife();
        knife.ThrowKnife();
    });
    runThrough(kThrowFrame);
    // One physics step has passed, so gravity has taken 9.81 / 60, about 0.16, off the throw
    // speed. Had the second call added its speed to the first, the value would be about twice as
    // high.
    EXPECT_NEAR(knife.rb->velocity().y, content::knife::kThrowSpeedUnitsPerSecond - 9.81f / 60.0f, 1e-3f);
    EXPECT_NEAR(knife.rb->velocity().x, 0.0f, 1e-6f);
}

TEST_F(KnifeWithController, StuckKnifeTurnsWithTheRingAndCarriesTheBigCollider) {
    targets_test::TargetParts parts = placeTarget();
    addRing(parts, {targets_test::turn(90, 1.0f)});
    addFullRing(parts);
    Knife& knife = readyKnife();
    atFrame(kThrowFrame, [&] { knife.ThrowKnife(); });
    // Gives the frame on which the condition first held. Comparing it with the throw frame also
    // catches the case where the knife never sticks.
    const int64_t stuck = runUntil([&] { return knife.isHitted; });
    ASSERT_GT(stuck, kThrowFrame);

    ASSERT_NE(knife.gameObject().parent(), nullptr);
    // The knife hangs under the segment it struck, not under the target, and so is carried round
    // by the ring's rotation.
    EXPECT_EQ(knife.gameObject().parent()->tag(), "Protector");
    EXPECT_EQ(knife.rb->bodyType(), engine::BodyType::Kinematic);
    EXPECT_EQ(knife.Collider->offset(), (engine::Vec2{Knife::BigOffSetX, Knife::BigOffSetY}));
    EXPECT_EQ(knife.Collider->size(), (engine::Vec2{Knife::BigWidth, Knife::BigHeight}));
    EXPECT_FALSE(GameManager::isGameOver);
    // It stuck where it struck, on the turning ring's bottom edge, point up.
    const engine::Vec2 at = knife.transform().position().xy();
    EXPECT_NEAR(at.x, 0.0f, 0.05f);
    EXPECT_NEAR(colliderTop(knife), kTargetCentre.y - 2.3f, 0.15f);
    EXPECT_NEAR(knife.transform().rotation(), 0.0f, 1e-3f);

    // A second later the ring has turned a quarter, and the knife with it.
    runThrough(stuck + 60);
    const engine::Vec2 rel = at - kTargetCentre.xy();
    // A quarter turn anticlockwise maps (x, y) to (-y, x). A knife below the centre, say at (0,
    // -2.5), ends up to its right at (2.5, 0), and its rotation goes from 0 to 90.
    const engine::Vec2 turned{-rel.y, rel.x};
    EXPECT_NEAR(knife.transform().position().x, kTargetCentre.x + turned.x, 2e-3f);
    EXPECT_NEAR(knife.transform().position().y, kTargetCentre.y + turned.y, 2e-3f);
    EXPECT_NEAR(engine::normalizeDegrees(knife.transform().rotation()), 90.0f, 0.05f);
}

TEST_F(KnifeWithController, AKnifeStrikingAStuckKnifeBelowTheRimEndsTheRunSpinsAwayAndGoes) {
    targets_test::TargetParts parts = placeTarget();
    addRing(parts, {});
    addSegment(parts, kTargetCentre.y - 2.3f);
    Knife& first = readyKnife();
    atFrame(kThrowFrame, [&] { first.ThrowKnife(); });
    ASSERT_GT(runUntil([&] { return first.isHitted; }), 0);
    // Kept to show later that the strike did not move the first knife off its segment.
    engine::GameObject* holder = first.gameObject().parent();

    Knife& second = readyKnife();
    const engine::Ref<Knife> alive(&second);
    // Counted from the current frame, because the first knife's flight has already used up the
    // frames after kThrowFrame.
    const int64_t throwFrame = engine_.frameCount() + 2;
    atFrame(throwFrame, [&] { second.ThrowKnife(); });
    const int64_t contact = runUntil([] { return GameManager::isGameOver; });
    ASSERT_GT(contact, throwFrame);

    // The first knife's big collider hangs below the rim: that is what the second one met.
    const float rim = kTargetCentre.y - 2.3f;
    // The second knife's tip is still more than half a unit below the segment's edge, so it cannot
    // have been the segment that stopped it.
    EXPECT_LT(colliderTop(second), rim - 0.5f);
    EXPECT_TRUE(second.isHitted);
    // With its collider off, the falling knife can touch nothing more on its way out.
    EXPECT_FALSE(second.Collider->enabled());
    EXPECT_TRUE(engine::DebugLog::contains("Game  Over from Knife"));
    // The struck knife is left as it was.
    EXPECT_EQ(first.gameObject().parent(), holder);
    EXPECT_EQ(first.rb->bodyType(), engine::BodyType::Kinematic);

    runThrough(contact + 1);
    EXPECT_LT(second.rb->velocity().y, -20.0f);
    const float spin = second.rb->angularVelocity();
    // The spin lies between 20 * 25 = 500 and 50 * 25 = 1250; the lower bound is eased by one
    // percent to 495.
    EXPECT_GE(spin, 20 * 25 * 0.99f);
    EXPECT_LE(spin, 50 * 25.0f);

    // The game over is counted 18 frames, 0.3 s, after the contact, although isGameOver was
    // already set at the contact itself.
    runThrough(contact + 17);
    EXPECT_EQ(GameManager::GameOverCount(), 0);
    runThrough(contact + 18);
    EXPECT_EQ(GameManager::GameOverCount(), 1);

    // Halfway through the two seconds from contact to removal the knife is half faded and has
    // dropped below where it started.
    runThrough(contact + 60);
    EXPECT_FLOAT_EQ(alphaOf(second), 0.5f);
    EXPECT_LT(second.transform().position().y, kSpawnPoint.y);
    runThrough(contact + 119);
    EXPECT_TRUE(alive);
    runThrough(contact + 120);
    EXPECT_FALSE(alive);
    EXPECT_EQ(GameManager::GameOverCount(), 1);
}

TEST_F(KnifeWithController, AKnifeStrikingAMarbleSticksInItAndSwitchesItOff) {
    targets_test::TargetParts parts = placeTarget();
    addRing(parts, {});
    Marble& marble = addMarble(*parts.ringObject, {0, -2.45f});
    // Centre 2.45 below the ring's middle and radius 0.3, so the marble reaches down to 2.75. No
    // segment is added, which leaves it the first thing in the knife's way.
    marble.gameObject().addComponent<engine::CircleCollider2D>(0.3f);
    Knife& knife = readyKnife();
    atFrame(kThrowFrame, [&] { knife.ThrowKnife(); });
    // Checked just before the throw, so that the marble being off afterwards can only come from
    // the strike.
    runThrough(kThrowFrame - 1);
    ASSERT_TRUE(marble.IsOn());

    ASSERT_GT(runUntil([&] { return knife.isHitted; }), 0);
    EXPECT_EQ(knife.gameObject().parent(), &marble.gameObject());
    EXPECT_FALSE(marble.IsOn());
    EXPECT_EQ(knife.Collider->size(), (engine::Vec2{Knife::BigWidth, Knife::BigHeight}));
    EXPECT_FALSE(GameManager::isGameOver);
}

/// What the knife meets once the run has failed.
enum class Obstacle { Face, Segment, BuiltInKnife };

class AfterTheRunFailed : public KnifeFixture, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(AfterTheRunFailed, NoKnifeStrikesSticksOrEndsTheRunAgain) {
    targets_test::TargetParts parts = placeTarget();
    addRing(parts, {});
    // The Face case adds nothing here: the target placed above is itself the obstacle.
    if (GetParam() == Obstacle::Segment) addSegment(parts, kTargetCentre.y - 2.3f);
    if (GetParam() == Obstacle::BuiltInKnife) {
        engine::GameObject& obstacle = engine::createObject("Obstacle");
        obstacle.setTag("ProtectorKnife");
        // Lies across the flight path between the spawn point and the target, so the knife must
        // pass through it.
        obstacle.transform().setPosition({0, -1, 0});
        obstacle.addComponent<engine::BoxCollider2D>(engine::Vec2{1, 0.3f});
    }
    // Set before the knife is readied and thrown, so the whole flight takes place in a failed run.
    GameManager::isGameOver = true;
    Knife& knife = readyKnife();
    engine::GameObject* spawn = knife.gameObject().parent();
    atFrame(kThrowFrame, [&] { knife.ThrowKnife(); });
    // The face is about 11 frames away, so after 30 the knife has had time to meet whichever
    // obstacle was chosen.
    runThrough(kThrowFrame + 30);

    // Proves that the knife really was thrown; without it the checks below would also pass for a
    // knife that never left the hand.
    EXPECT_TRUE(knife.isFire);
    EXPECT_FALSE(knife.isHitted);
    EXPECT_EQ(knife.gameObject().parent(), spawn);
    EXPECT_EQ(parts.face->HitCount, 0);
    EXPECT_FALSE(engine::DebugLog::contains("Game  Over from Knife"));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, AfterTheRunFailed,
                         ::testing::Values(Obstacle::Face, Obstacle::Segment, Obstacle::BuiltInKnife));

}  // namespace
