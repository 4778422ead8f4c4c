// The knife in the real game scene: face strikes, knives that ride the ring and end the run
// when struck, and coins collected from the rim of the struck segment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "gameplay/pickups.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "support/game_scene_fixture.h"
#include "targets/protector.h"
#include "targets/protector_node.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_mask.h"

namespace {

using game_test::GameSceneFixture;

class KnifeSceneTest : public GameSceneFixture {
protected:
    void startAt(int stage) {
        loadGameScene([stage](GamePlayManager& c) {
            c.isDebug = stage > 1;
            c.cLevel = stage;
        });
        ASSERT_GE(runUntilThrowable(), 0);
    }
    Target& target() { return *controller().CurrentMask->Owner; }
    engine::GameObject& ring() { return target().protectRotation->gameObject(); }
    engine::Vec2 centre() { return target().transform().position().xy(); }

    /// Stops the ring and turns it so that object's centre lies straight below the target's.
    void bringToBottom(const engine::GameObject& object) {
        engine::tween::killAll(ring());
        const engine::Vec2 d = object.transform().position().xy() - centre();
        const float degrees = std::atan2(d.y, d.x) * engine::kRadToDeg;
        ring().transform().setLocalRotation(ring().transform().localRotation() + (-90.0f - degrees));
        step();  // the colliders take up their new places
    }
    static float colliderTop(const Knife& knife) {
        const engine::BoxCollider2D& box = *knife.Collider;
        return knife.transform().transformPoint({box.offset().x, box.offset().y + box.size().y / 2}).y;
    }
};

TEST_F(KnifeSceneTest, AFaceStrikeLeavesNothingBehindAndTheNextKnifeIsReadiedAFrameLater) {
    startAt(1);
    const engine::Ref<Knife> thrown = controller().currentKnife;
    const int64_t contact = throwAndWaitForContact();
    ASSERT_GE(contact, 0);
    EXPECT_FALSE(thrown);
    EXPECT_EQ(controller().CurrentMask->HitCount, 1);
    std::vector<Knife*> left;
    target().gameObject().getComponentsInChildren(left);
    EXPECT_TRUE(left.empty());
    step();
    ASSERT_TRUE(controller().currentKnife);
    EXPECT_FALSE(controller().currentKnife->isFire);
    EXPECT_EQ(controller().currentKnife->gameObject().parent(), controller().KnifeSpawnPoint.get());
}

TEST_F(KnifeSceneTest, AStuckKnifeRidesTheRingAndAKnifeMeetingItsHandleEndsTheRun) {
    startAt(2);
    ASSERT_TRUE(alignRingSegmentWithKnifePath());
    ASSERT_GE(runUntilThrowable(), 0);
    const engine::Ref<Knife> stuck = controller().currentKnife;
    auto bodies = [this] { return engine().system<engine::PhysicsSystem>().bodyCount(); };
    const size_t bodiesBefore = bodies();  // the readied knife's among them
    ASSERT_GE(throwAndWaitForContact(), 0);
    ASSERT_TRUE(stuck && stuck->isHitted);
    ASSERT_NE(stuck->gameObject().parent(), nullptr);
    EXPECT_EQ(stuck->gameObject().parent()->tag(), "Protector");
    EXPECT_EQ(stuck->Collider->size(), (engine::Vec2{Knife::BigWidth, Knife::BigHeight}));
    // Its colliders are part of the segment's body now: with the next knife readied there are
    // as many bodies as before the throw. Its contacts still reach it as its own.
    ASSERT_GE(runUntilThrowable(), 0);
    step();
    EXPECT_EQ(bodies(), bodiesBefore);
    EXPECT_EQ(stuck->Collider->attachedRigidbody(), stuck->rb.get());

    // The ring turns on; the knife goes round with it, point towards the centre.
    const float ringBefore = ring().transform().rotation();
    const engine::Vec2 before = stuck->transform().position().xy() - centre();
    target().protectRotation->ApplyRotation();
    step(45);
    const float turned = (ring().transform().rotation() - ringBefore) * engine::kDegToRad;
    ASSERT_GT(std::fabs(turned), 0.05f);
    const engine::Vec2 expected{before.x * std::cos(turned) - before.y * std::sin(turned),
                                before.x * std::sin(turned) + before.y * std::cos(turned)};
    const engine::Vec2 after = stuck->transform().position().xy() - centre();
    EXPECT_NEAR(after.x, expected.x, 1e-3f);
    EXPECT_NEAR(after.y, expected.y, 1e-3f);

    // Brought back below the face, its handle hangs in the next knife's way.
    bringToBottom(stuck->gameObject());
    ASSERT_GE(runUntilThrowable(), 0);
    const engine::Ref<Knife> failing = controller().currentKnife;
    engine::DebugLog::clear();
    const int64_t contact = throwAndWaitForContact();
    ASSERT_GE(contact, 0);
    ASSERT_TRUE(GameManager::isGameOver);
    EXPECT_TRUE(engine::DebugLog::contains("Game  Over from Knife"));
    EXPECT_LT(colliderTop(*failing), centre().y - 2.3f) << "met below the rim";
    EXPECT_TRUE(stuck && stuck->isHitted);

    runThrough(contact + 17);
    EXPECT_FALSE(Helper::IsGameObjectActive(controller().PreGameOverAnimation));
    runThrough(contact + 18);
    EXPECT_TRUE(Helper::IsGameObjectActive(controller().PreGameOverAnimation));
    EXPECT_LT(failing->rb->velocity().y, 0.0f);
    runThrough(contact + 119);
    EXPECT_TRUE(failing);
    runThrough(contact + 120);
    EXPECT_FALSE(failing);
}

TEST_F(KnifeSceneTest, ACoinOnTheStruckSegmentsRimIsCollectedAtTheStagesValue) {
    startAt(11);
    Coin* coin = nullptr;
    for (const auto& node : target().protector->Nodes) {
        if (!node || node->OrgAttachType != ProtectorNode::AttachType::Coin || !node->Coin) continue;
        node->Coin->setActive(true);  // whether it shows is drawn per target; this one does
        coin = node->Coin->getComponent<Coin>();
        break;
    }
    ASSERT_NE(coin, nullptr) << "the stage's ring has no coin slot";
    const engine::Ref<engine::GameObject> coinObject(&coin->gameObject());
    bringToBottom(*coinObject->parent());
    GameManager::SetCoin(10);

    const engine::Ref<Knife> thrown = controller().currentKnife;
    ASSERT_GE(throwAndWaitForContact(), 0);
    ASSERT_TRUE(thrown && thrown->isHitted);
    EXPECT_EQ(thrown->gameObject().parent(), coinObject->parent()) << "stuck in the coin's segment";
    EXPECT_EQ(GameManager::Coin(), 12);
    EXPECT_FALSE(coinObject->activeSelf());
}

}  // namespace
