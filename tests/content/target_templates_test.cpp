// The target templates: the parts and tags the knife and the ring rely on, colliders that fit the
// band of the art (probed through the physics world), end points off screen, and faces with their
// skeletons and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/tables/make_setting.h"
#include "content/target_templates.h"
#include "gameplay/pickups.h"
#include "platform/animation/animation_state.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/animation/skeleton_data.h"
#include "platform/ui/ui_widgets.h"
#include "targets/marble.h"
#include "targets/protector.h"
#include "targets/protector_node.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_mask.h"

namespace {
using content::tables::RingDesign;
using content::tables::SlotKind;
namespace ring = content::ring;

constexpr float kPi = 3.14159265358979f;
/// Where the target settles, and half the visible size of the view (world units).
constexpr engine::Vec2 kTargetCentre{0, 2.5f};
// The view is centred on the world origin and measures 9 by 16 units in all, so a point is visible
// while x stays within 4.5 and y within 8 of zero.
constexpr float kViewHalfWidth = 4.5f, kViewHalfHeight = 8.0f;

// Turns a polar position on the ring into a world point. Angles run counter-clockwise from the +x
// axis, and the ring's own turn is simply added, so callers can give a slot's unturned angle. With
// radius 1, -90 degrees and no turn the result is (0, 1.5), straight below the centre.
engine::Vec2 onRing(float radius, float degrees, float ringTurnDegrees = 0) {
    const float a = (degrees + ringTurnDegrees) * kPi / 180;
    return {kTargetCentre.x + radius * std::cos(a), kTargetCentre.y + radius * std::sin(a)};
}

// Measures the shortest way from a point to the view's rectangle. Each axis counts only what
// exceeds its half size, so a visible point gives 0; (7.5, 12) exceeds by 3 and 4 and gives 5.
float distanceOutsideView(engine::Vec2 p) {
    const float dx = std::max(std::fabs(p.x) - kViewHalfWidth, 0.0f);
    const float dy = std::max(std::fabs(p.y) - kViewHalfHeight, 0.0f);
    return std::sqrt(dx * dx + dy * dy);
}

// A ring of six slots, 60 degrees each, with every kind of slot the tests need: P is a plain
// piece, C a piece with a coin, E a gap and K a piece with a built-in knife. The expected tables
// below are written against this exact order, so changing the string means changing them too.
RingDesign normalRing() {
    RingDesign design;
    design.No = 42;
    design.material = art::SegmentMaterial::Stone;
    design.slots = "PCEKPE";
    design.knifeLook = 3;
    return design;
}

// Eight slots of 45 degrees. The marble slots 0, 3 and 6 are all plain pieces, so beyond the rim
// no built-in knife stands where a marble is probed.
RingDesign bossRing() {
    RingDesign design;
    design.No = 7;
    design.slots = "PPEPKPPE";
    design.marbleSlots = {0, 3, 6};
    return design;
}

// Gives each test its own engine with a fixed step of 1/60 s, so a count of steps is also a known
// span of time. Tests turn the ring through turn_, never through the ring object itself, and find
// colliders by asking the physics world what covers a point.
class TargetTemplates : public ::testing::Test {
protected:
    engine::Engine engine_{1.0 / 60.0};
    engine::GameObject* turn_ = nullptr;  // stands for the rotation object

    /// A ring cloned at the target's place under a turnable parent, started and placed in the
    /// physics world.
    engine::GameObject& placeRing(const RingDesign& design, bool boss) {
        // Every call makes a new parent and overwrites turn_. A test that places several rings has
        // to destroy the old parent first, or the earlier ring stays in the world with nothing
        // pointing to it.
        turn_ = &engine::createObject("Rotation");
        turn_->transform().setPosition({kTargetCentre.x, kTargetCentre.y, 0});
        engine::GameObject* ringObject =
            cloneTemplate(content::protectorTemplate(design, boss), turn_, {kTargetCentre.x, kTargetCentre.y, 0});
        engine_.step();
        engine_.step();
        return *ringObject;
    }
    // Null means that no collider was found at the point, which is how the tests below recognise a
    // gap or open space.
    engine::GameObject* colliderObjectAt(engine::Vec2 p) {
        engine::Collider2D* c = engine_.system<engine::PhysicsSystem>().overlapPoint(p);
        return c ? &c->gameObject() : nullptr;
    }
};

// The expected table follows "PCEKPE" slot by slot. A gap still gets a node and an end point, so
// node index and slot index stay equal, but its object is inactive and has no box. Coin and knife
// slots are ordinary nodes with something attached.
TEST_F(TargetTemplates, ARingHasOneNodeASlotThenItsMarblesThenItsEndPoints) {
    engine::GameObject& ringObject = placeRing(normalRing(), false);
    Protector* protector = ringObject.getComponent<Protector>();
    ASSERT_NE(protector, nullptr);
    EXPECT_EQ(protector->No, 42);
    const auto& children = ringObject.children();
    // Six slot nodes plus one EndPoints object make seven; this design has no marbles, which would
    // otherwise stand between the two.
    ASSERT_EQ(children.size(), 7u);
    EXPECT_EQ(children.back()->name(), "EndPoints");
    ASSERT_EQ(protector->Nodes.size(), 6u);
    EXPECT_TRUE(protector->Marbles.empty());

    struct Expect {
        ProtectorNode::NodeType type;
        ProtectorNode::AttachType attach;
        bool shown;
    };
    using N = ProtectorNode::NodeType;
    using A = ProtectorNode::AttachType;
    const Expect expected[] = {{N::Node, A::None, true}, {N::Node, A::Coin, true}, {N::None, A::None, false},
                               {N::Node, A::Knife, true}, {N::Node, A::None, true}, {N::None, A::None, false}};
    for (size_t i = 0; i < 6; ++i) {
        ProtectorNode& node = *protector->Nodes[i];
        EXPECT_EQ(node.gameObject().tag(), "Protector") << i;
        EXPECT_EQ(node.OrgNodeType, expected[i].type) << i;
        EXPECT_EQ(node.OrgAttachType, expected[i].attach) << i;
        EXPECT_EQ(node.gameObject().activeSelf(), expected[i].shown) << i;
        // Asserted rather than expected because the next line dereferences the end point.
        ASSERT_TRUE(node.EndPoint) << i;
        EXPECT_EQ(node.EndPoint->parent()->name(), "EndPoints");
        const bool hasCollider = node.gameObject().getComponent<engine::BoxCollider2D>() != nullptr;
        EXPECT_EQ(hasCollider, expected[i].type == N::Node) << i;
    }
    // The coin slot: a collectable pickup with a trigger.
    ProtectorNode& coinSlot = *protector->Nodes[1];
    // The coin hangs under its own segment, so it turns with the ring. Its collider is a trigger,
    // which reports a touch without stopping the knife.
    ASSERT_TRUE(coinSlot.Coin);
    EXPECT_EQ(coinSlot.Coin->tag(), "Coin");
    EXPECT_EQ(coinSlot.Coin->parent(), &coinSlot.gameObject());
    EXPECT_NE(coinSlot.Coin->getComponent<Coin>(), nullptr);
    auto* trigger = coinSlot.Coin->getComponent<engine::CircleCollider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    // The built-in knife: point in, handle out, solid, tagged so that touching it ends the run.
    ProtectorNode& knifeSlot = *protector->Nodes[3];
    ASSERT_TRUE(knifeSlot.Knife);
    EXPECT_EQ(knifeSlot.Knife->tag(), "ProtectorKnife");
    EXPECT_TRUE(knifeSlot.Knife->activeInHierarchy());
    auto* blade = knifeSlot.Knife->getComponent<engine::BoxCollider2D>();
    ASSERT_NE(blade, nullptr);
    EXPECT_FALSE(blade->isTrigger());
    const engine::Vec3 knifeCentre = knifeSlot.Knife->transform().position();
    const float knifeRadius = std::hypot(knifeCentre.x - kTargetCentre.x, knifeCentre.y - kTargetCentre.y);
    // The knife's point lies kBuiltInKnifeEmbed inside the outer rim, and its centre is half its
    // height further out. The distance is taken from the target's centre, so the check holds
    // whichever slot carries the knife.
    EXPECT_NEAR(knifeRadius, ring::kOuterRadius + ring::kBuiltInKnifeHeight / 2 - ring::kBuiltInKnifeEmbed, 1e-4);
}

// Probes a grid of points over every slot, at three ring turns, and compares the collider found
// with the node that owns the slot. This catches boxes that are too small or too large, and also
// boxes that belong to the wrong node.
TEST_F(TargetTemplates, SegmentCollidersFillTheBandAndLeaveGapsOpen) {
    const RingDesign design = normalRing();
    engine::GameObject& ringObject = placeRing(design, false);
    Protector& protector = *ringObject.getComponent<Protector>();
    for (float turnDegrees : {0.0f, 37.0f, -151.0f}) {
        turn_->transform().setRotation(turnDegrees);
        // The step lets the physics world take over the new rotation; without it the probes could
        // meet the colliders where they stood before the turn.
        engine_.step();
        const float slotDegrees = 360.0f / float(design.slotCount());
        for (int slot = 0; slot < design.slotCount(); ++slot) {
            engine::GameObject* segment = &protector.Nodes[size_t(slot)]->gameObject();
            const float centre = content::slotCentreDegrees(slot, design.slotCount());
            // Goes from -0.45 to 0.45 of the usable width in 19 samples. The bound is 0.451
            // because adding 0.05 repeatedly gathers rounding error, and a bound of exactly 0.45
            // could lose the last sample.
            for (float along = -0.45f; along <= 0.451f; along += 0.05f) {
                // A seam is taken off both sides of the slot before scaling, so the samples stay
                // on the piece. For six slots the outermost ones lie 0.45 * (60 - 2 *
                // kSeamDegrees) degrees from the centre.
                const float degrees = centre + along * (slotDegrees - 2 * ring::kSeamDegrees);
                // The outer two radii stay 0.03 inside the band, so that flat boxes laid along a
                // curved edge are not judged at the very edge.
                for (float radius : {ring::kInnerRadius + 0.03f, ring::kMidRadius, ring::kOuterRadius - 0.03f}) {
                    engine::GameObject* hit = colliderObjectAt(onRing(radius, degrees, turnDegrees));
                    const bool gap = design.slot(slot) == SlotKind::Empty;
                    EXPECT_EQ(hit, gap ? nullptr : segment)
                        << "slot " << slot << " at " << degrees << " deg, radius " << radius << ", ring turned "
                        << turnDegrees;
                }
                // Nothing solid beyond the rim of a plain piece; towards the face, where no knife
                // comes from, the boxes may dip a few hundredths below the band.
                EXPECT_EQ(colliderObjectAt(onRing(ring::kInnerRadius - 0.06f, degrees, turnDegrees)), nullptr);
                // Only plain pieces are probed beyond the rim, since a built-in knife is solid and
                // stands out past it.
                if (design.slot(slot) == SlotKind::Piece) {
                    EXPECT_EQ(colliderObjectAt(onRing(ring::kOuterRadius + 0.04f, degrees, turnDegrees)), nullptr)
                        << "slot " << slot << " at " << degrees;
                }
            }
        }
    }
}

/// Remembers the first solid contact of a thrown body.
struct FirstContact : engine::Component {
    std::string tag;
    engine::Vec2 point;
    int64_t frame = -1;
    void onCollisionEnter(const engine::Contact& contact) override {
        if (frame >= 0) return;
        tag = contact.otherTag;
        point = contact.point;
        frame = engine::Engine::current().frameCount();
    }
};

// A thin body as fast as a thrown knife (0.2 s from the hand at y = -5.5 to the face), sent
// straight up at the bottom of the ring, strikes what the art shows there.
TEST_F(TargetTemplates, AKnifeThrownUpStrikesWhatTheArtShowsAtTheBottomOfTheRing) {
    struct ThrowCase {
        float ringTurnDegrees;  // brings a slot of "PCEKPE" to the bottom
        const char* tag;
        float contactY;  // where the knife's point meets it
    };
    // Half the height, because a body's position is its centre. The box below is built from twice
    // this offset and so has the full height of a built-in knife.
    const float knifeTipOffset = ring::kBuiltInKnifeHeight / 2;
    const ThrowCase cases[] = {
        {0, "Protector", kTargetCentre.y - ring::kOuterRadius},    // slot 0, a piece
        {-120, "Mask", kTargetCentre.y - art::kFaceRadius},        // slot 2, a gap: on to the face
        {-180, "ProtectorKnife",                                   // slot 3, a built-in knife
         kTargetCentre.y - (ring::kOuterRadius + ring::kBuiltInKnifeHeight - ring::kBuiltInKnifeEmbed)},
    };
    for (const auto& c : cases) {
        placeRing(normalRing(), false);
        engine::GameObject& face = engine::createObject("Face");
        face.setTag("Mask");
        face.transform().setPosition({kTargetCentre.x, kTargetCentre.y, 0});
        face.addComponent<engine::CircleCollider2D>(art::kFaceRadius);
        turn_->transform().setRotation(c.ringTurnDegrees);
        // Applies the turn to the colliders before the knife exists, so the throw meets the ring
        // in its final position.
        engine_.step();

        engine::GameObject& knife = engine::createObject("ThrownKnife");
        knife.setTag("Knife");
        knife.transform().setPosition({0, -5.5f, 0});
        knife.addComponent<engine::BoxCollider2D>(engine::Vec2{0.25f, 2 * knifeTipOffset});
        auto& body = knife.addComponent<engine::Rigidbody2D>();
        // At 32 units a second the knife moves about 0.53 units per step. Bullet mode asks for
        // continuous collision, so that it cannot skip over a thin part between two steps.
        body.setBullet(true);
        body.setVelocity({0, 32});
        auto& seen = knife.addComponent<FirstContact>();
        // Forty steps are two thirds of a second, or about 21 units of flight, enough to cross the
        // whole target. The limit ends the loop when nothing is struck, and the empty tag then
        // fails the check below.
        for (int i = 0; i < 40 && seen.frame < 0; ++i) engine_.step();

        EXPECT_EQ(seen.tag, c.tag) << "ring turned " << c.ringTurnDegrees;
        // The point of contact is compared, not the knife's position. The 0.08 leaves room for
        // flat boxes on a round rim and for the solver's small overlaps.
        EXPECT_NEAR(seen.point.y, c.contactY, 0.08f) << "ring turned " << c.ringTurnDegrees;
        // The next case builds its knife, face and ring in the same places, so anything left over
        // from this one could be struck first. The ring hangs under turn_ and is removed through
        // it.
        engine::destroyImmediate(&knife);
        engine::destroyImmediate(&face);
        engine::destroyImmediate(turn_);
    }
}

TEST_F(TargetTemplates, EndPointsLieOffScreenWhicheverWayTheRingIsTurned) {
    engine::GameObject& ringObject = placeRing(normalRing(), false);
    Protector& protector = *ringObject.getComponent<Protector>();
    // Covers a full turn in 48 positions. No engine step is needed here, because the end points
    // are read from their transforms and not from the physics world.
    for (float turnDegrees = 0; turnDegrees < 360; turnDegrees += 7.5f) {
        turn_->transform().setRotation(turnDegrees);
        for (const auto& node : protector.Nodes) {
            const engine::Vec3 end = node->EndPoint->transform().position();
            // Clear of the view by more than the widest segment reaches from its centre.
            EXPECT_GT(distanceOutsideView({end.x, end.y}), 1.5f) << "ring turned " << turnDegrees;
        }
    }
}

// Marbles keep the order of marbleSlots, so Marbles[i] is probed at the centre of slot
// marbleSlots[i]. The hint starts inactive and is checked for its orientation only after it has
// been switched on.
TEST_F(TargetTemplates, BossRingMarblesSitOnTheRimWithAHiddenUprightHint) {
    const RingDesign design = bossRing();
    engine::GameObject& ringObject = placeRing(design, true);
    Protector& protector = *ringObject.getComponent<Protector>();
    ASSERT_EQ(protector.Marbles.size(), 3u);
    EXPECT_FALSE(protector.AllMarbleOff());
    turn_->transform().setRotation(20);
    engine_.step();
    for (size_t i = 0; i < 3; ++i) {
        Marble& marble = *protector.Marbles[i];
        EXPECT_EQ(marble.gameObject().tag(), "Marble");
        EXPECT_EQ(marble.gameObject().parent(), &ringObject);
        EXPECT_TRUE(marble.IsOn());
        ASSERT_TRUE(marble.HitSignal);
        EXPECT_FALSE(marble.HitSignal->gameObject().activeSelf());
        EXPECT_FALSE(marble.HitSignal->text.empty());
        EXPECT_EQ(marble.FadeSteps, ring::kHitSignalFadeSteps);
        EXPECT_NE(marble.HitSignal->gameObject().getComponent<FixRotation>(), nullptr);
        const float degrees = content::slotCentreDegrees(design.marbleSlots[i], design.slotCount());
        // Beyond the rim only the marble is there to strike.
        const float outerEdge = ring::kMarbleCentreRadius + art::kMarbleRadius;
        // Halfway between the rim and the marble's outermost point only the marble can be hit, and
        // 0.04 beyond that point nothing can. Together the two probes pin down the marble's place
        // and its size.
        EXPECT_EQ(colliderObjectAt(onRing((ring::kOuterRadius + outerEdge) / 2, degrees, 20)), &marble.gameObject());
        EXPECT_EQ(colliderObjectAt(onRing(outerEdge + 0.04f, degrees, 20)), nullptr);
    }
    // The hint keeps its orientation while the ring turns.
    Marble& first = *protector.Marbles[0];
    // Switches the hint on first, then turns the ring from 20 to 80 degrees. The step gives
    // FixRotation a chance to cancel the parent's turn; otherwise the hint would lean with the
    // ring.
    first.DoHitSignalOn();
    turn_->transform().setRotation(80);
    engine_.step();
    EXPECT_NEAR(first.HitSignal->gameObject().transform().rotation(), 0, 1e-4);
}

TEST_F(TargetTemplates, FacesCarryTheirSkeletonNamesColliderAndShardOverlay) {
    // One row per way of naming and placing a face: the first two expect the art's name for their
    // number, the third the name its design gives. Boss faces are expected to be raised by
    // kBossFaceLift, normal ones not at all.
    struct FaceCase {
        bool boss;
        content::tables::FaceDesign design;
        std::string name;
        float liftY;
    };
    const FaceCase cases[] = {
        {false, {1, ""}, art::faceName(1, false), 0},
        {true, {2, ""}, art::faceName(2, true), content::kBossFaceLift},
        {true, {0, "Named Here"}, "Named Here", content::kBossFaceLift},
    };
    for (const auto& c : cases) {
        const GameObjectTemplate face = c.boss ? content::bossFaceTemplate(c.design) : content::normalFaceTemplate(c.design);
        engine::GameObject& object = *cloneTemplate(face, nullptr, {0, 0, 0});
        // One step starts the components; the animation state and the idle track checked below are
        // expected to exist after it.
        engine_.step();
        EXPECT_EQ(object.tag(), "Mask");
        TargetMask* mask = object.getComponent<TargetMask>();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->Name, c.name);
        ASSERT_TRUE(mask->MaskSkeletonAnimation);
        ASSERT_TRUE(mask->MaskBrokenHitAnimation);
        EXPECT_FALSE(mask->MaskBrokenHitAnimation->gameObject().activeSelf());  // hidden while idle
        const engine::SkeletonData& data = mask->MaskSkeletonAnimation->skeleton()->data();
        // The mask finds its animations by name, so every name it carries has to exist in the
        // skeleton it was given. A renamed animation fails here and not in the middle of a hit.
        for (const std::string* animation :
             {&mask->IdleAniName, &mask->LeftHitAniName, &mask->RightHitAniName, &mask->DestroyAniName})
            EXPECT_NE(data.findAnimation(*animation), nullptr) << *animation;
        EXPECT_NE(mask->MaskBrokenHitAnimation->skeleton()->data().findAnimation(mask->MaskBrokenHitAnimationName),
                  nullptr);
        ASSERT_NE(mask->MaskAnimationState, nullptr);
        ASSERT_NE(mask->MaskAnimationState->current(0), nullptr);
        EXPECT_EQ(mask->MaskAnimationState->current(0)->animationName(), mask->IdleAniName);
        auto* collider = object.getComponent<engine::CircleCollider2D>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FLOAT_EQ(collider->radius(), art::kFaceRadius);
        // Collider and skeleton must be raised by the same amount, or knives would strike beside
        // the drawn face. The object is at the origin, so the skeleton's world height equals the
        // lift.
        EXPECT_FLOAT_EQ(collider->offset().y, c.liftY);
        EXPECT_FLOAT_EQ(mask->MaskSkeletonAnimation->transform().position().y, c.liftY);
        engine::destroyImmediate(&object);
    }
}

TEST_F(TargetTemplates, RotationAndRootTemplates) {
    content::tables::RotationDesign design;
    design.No = 12;
    RotationVariation turn;
    turn.z = 45;
    turn.time = 0.75f;
    design.turns = {turn, turn};
    // These fields are checked straight after cloning, without a step, so they must come from the
    // template itself.
    engine::GameObject& object = *cloneTemplate(content::rotationTemplate(design), nullptr, {0, 0, 0});
    auto* rotation = object.getComponent<RandomProtectRotation>();
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->No, 12);
    ASSERT_EQ(rotation->RandomRotation.size(), 2u);
    EXPECT_FLOAT_EQ(rotation->RandomRotation[1].time, 0.75f);
    engine::GameObject& root = *cloneTemplate(content::targetBaseTemplate(), nullptr, {0, 0, 0});
    EXPECT_NE(root.getComponent<Target>(), nullptr);
}

// Builds every template of the real setting, not the small designs above, so a bad table entry
// shows up here. An empty error string is required first, since the lists mean little if the
// tables did not load.
TEST_F(TargetTemplates, EveryShippedTemplateBuilds) {
    std::string error;
    const TargetMakeSetting setting = content::makeTargetMakeSetting(error);
    ASSERT_EQ(error, "");
    auto build = [](const GameObjectTemplate& t) { return cloneTemplate(t, nullptr, {0, 0, 0}); };
    for (const auto* list : {&setting.NormalProtectors, &setting.BossProtectors})
        for (const auto& t : *list) {
            engine::GameObject* ringObject = build(t);
            ASSERT_NE(ringObject, nullptr);
            EXPECT_NE(ringObject->getComponent<Protector>(), nullptr);
            std::vector<ProtectorNode*> nodes;
            ringObject->getComponentsInChildren(nodes);
            EXPECT_GE(nodes.size(), 6u);
            // An end point has to be linked for gaps as well as pieces; the path in the message
            // tells which node lacks one.
            for (ProtectorNode* node : nodes) EXPECT_TRUE(node->EndPoint) << node->gameObject().path();
        }
    for (const auto* list : {&setting.Masks, &setting.BossMasks})
        for (const auto& t : *list) {
            engine::GameObject* face = build(t);
            ASSERT_NE(face, nullptr);
            ASSERT_NE(face->getComponent<TargetMask>(), nullptr);
            EXPECT_FALSE(face->getComponent<TargetMask>()->Name.empty());
        }
    for (const auto* groups : {&setting.NormalRandomRotationPatternGroups, &setting.BossRandomRotationPatternGroups})
        for (const auto& group : *groups)
            for (const auto& t : group.Rotations) {
                engine::GameObject* object = build(t);
                ASSERT_NE(object, nullptr);
                ASSERT_NE(object->getComponent<RandomProtectRotation>(), nullptr);
                EXPECT_FALSE(object->getComponent<RandomProtectRotation>()->RandomRotation.empty());
            }
    // Everything built above is still alive, so this single step runs the start and update of all
    // the shipped objects together.
    engine_.step();
}

}  // namespace
