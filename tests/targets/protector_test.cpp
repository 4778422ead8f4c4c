/*
 * Exercises a ring of segments and marbles through its life: collecting its children, showing what
 * their types ask for, disappearing, appearing again and being destroyed. The ring gathers its
 * parts in its first frame, so tests add children and set their fields before running it. Segments
 * fly for 0.5 s, or 30 frames, and change their state on arrival, while marbles switch in the very
 * frame of the call. Most tests therefore schedule a call with atFrame and look just before and at
 * the frame where the flight ends.
 */
#include <gtest/gtest.h>

#include "foundation/helper.h"
#include "gameplay/pickups.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/ui_widgets.h"
#include "target_fixture.h"

using namespace targets_test;
using NodeType = ProtectorNode::NodeType;
using AttachType = ProtectorNode::AttachType;

namespace {

class ProtectorRing : public TargetFixture {
protected:
    engine::GameObject& ringObject = engine::createObject("Protector");
    Protector& ring = ringObject.addComponent<Protector>();
};

// A segment of type None is still collected, although it is not shown; the plain decoration is in
// neither list.
TEST_F(ProtectorRing, CollectsItsSegmentsAndMarblesInChildOrder) {
    ProtectorNode& first = addNode(ringObject, {0, 2});
    Marble& marble = addMarble(ringObject, {2, 0});
    ProtectorNode& second = addNode(ringObject, {0, -2}, NodeType::None);
    engine::createObject("Decoration", &ringObject);
    runThrough(0);
    ASSERT_EQ(ring.Nodes.size(), 2u);
    EXPECT_EQ(ring.Nodes[0].get(), &first);
    EXPECT_EQ(ring.Nodes[1].get(), &second);
    ASSERT_EQ(ring.Marbles.size(), 1u);
    EXPECT_EQ(ring.Marbles[0].get(), &marble);
}

TEST_F(ProtectorRing, AllMarbleOffHoldsWhenNoMarbleIsOn) {
    runThrough(0);
    EXPECT_TRUE(ring.AllMarbleOff());  // a ring without marbles

    Marble& a = addMarble(ringObject, {2, 0});
    Marble& b = addMarble(ringObject, {-2, 0});
    // The ring has already collected its children in frame 0, so marbles added later have to be
    // listed by hand. Frame 1 then lets them start.
    ring.Marbles = {&a, &b};
    runThrough(1);
    EXPECT_FALSE(ring.AllMarbleOff());
    a.DoOff();
    EXPECT_FALSE(ring.AllMarbleOff());
    // The list still holds an entry for the destroyed marble. With a already off, the answer
    // becomes true because the empty entry counts as nothing on.
    engine::destroyImmediate(&b.gameObject());  // a removed marble is skipped
    EXPECT_TRUE(ring.AllMarbleOff());
}

TEST_F(ProtectorRing, SetupShowsWhatTheTypesAskFor) {
    struct Case {
        NodeType type;
        AttachType attach;
        bool segment, coin, knife;
    };
    // The coin attachment is left out because its display depends on the random source; the next
    // tests cover it.
    const Case cases[] = {
        {NodeType::None, AttachType::None, false, false, false},
        {NodeType::Node, AttachType::None, true, false, false},
        {NodeType::Node, AttachType::Knife, true, false, true},
    };
    std::vector<ProtectorNode*> nodes;
    for (const Case& c : cases) nodes.push_back(&addNode(ringObject, {0, 2}, c.type, c.attach));
    runThrough(0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Helper::IsGameObjectActive(nodes[i]), cases[i].segment);
        EXPECT_EQ(Helper::IsGameObjectActive(nodes[i]->Coin), cases[i].coin);
        EXPECT_EQ(Helper::IsGameObjectActive(nodes[i]->Knife), cases[i].knife);
    }
}

TEST_F(ProtectorRing, ACoinSegmentCarriesItsCoinInAboutHalfOfTheTargets) {
    constexpr int kTargets = 400;
    int shown = 0;
    for (int seed = 1; seed <= kTargets; ++seed) {
        // Whether the coin shows is drawn when the segment starts, in the step below. One seed per
        // target gives independent draws that repeat exactly on each run.
        engine::Random::shared().reseed(uint64_t(seed));
        engine::GameObject& target = engine::createObject("Protector");
        target.addComponent<Protector>();
        ProtectorNode& node = addNode(target, {0, 2}, NodeType::Node, AttachType::Coin);
        engine_.step();
        if (Helper::IsGameObjectActive(node.Coin)) ++shown;
        engine::destroyImmediate(&target);
    }
    // The bounds are 160 and 240 around an expected 200. For an even chance the standard deviation
    // over 400 draws is 10, so they leave four deviations on each side.
    EXPECT_GT(shown, kTargets * 2 / 5);
    EXPECT_LT(shown, kTargets * 3 / 5);
}

TEST_F(ProtectorRing, AHiddenCoinStaysHiddenAndAShownOneIsCollectableOnlyInPlace) {
    // Find one seed that hides the coin and one that shows it.
    for (bool wantShown : {false, true}) {
        SCOPED_TRACE(wantShown);
        engine::GameObject* target = nullptr;
        ProtectorNode* node = nullptr;
        // Targets with the wrong outcome are destroyed at once; the first one that fits is kept
        // for the rest of the pass.
        for (uint64_t seed = 1;; ++seed) {
            engine::Random::shared().reseed(seed);
            target = &engine::createObject("Protector");
            target->addComponent<Protector>();
            node = &addNode(*target, {0, 2}, NodeType::Node, AttachType::Coin);
            engine_.step();
            if (Helper::IsGameObjectActive(node->Coin) == wantShown) break;
            engine::destroyImmediate(target);
        }
        Protector& protector = *target->getComponent<Protector>();
        Coin& coin = *node->Coin->getComponent<Coin>();
        const int64_t start = engine_.frameCount();
        atFrame(start + 1, [&] { protector.Disappear(); });
        atFrame(start + 60, [&] { protector.Appear(); });
        runThrough(start + 1);
        // KnifeHitApply is refused during both flights, and this is the same in the pass with a
        // hidden coin: its answer follows the segment's place, not the coin's visibility. The
        // flight back starts at start + 60 and ends 30 frames later.
        EXPECT_FALSE(coin.KnifeHitApply());  // flying away
        runThrough(start + 60);
        EXPECT_FALSE(coin.KnifeHitApply());  // flying back
        runThrough(start + 90);
        EXPECT_TRUE(coin.KnifeHitApply());   // back in place
        // Neither the round trip nor the accepted hit changes whether the coin is shown, so a
        // hidden coin is not revealed by Appear.
        EXPECT_EQ(Helper::IsGameObjectActive(node->Coin), wantShown);
        engine::destroyImmediate(target);
    }
}

TEST_F(ProtectorRing, KnivesStuckInASegmentGoWhenItArrivesAndItComesBackWithoutThem) {
    ProtectorNode& node = addNode(ringObject, {0, 2}, NodeType::Node, AttachType::Knife);
    runThrough(0);
    const engine::Ref<Knife> first(&stickKnife(node.gameObject()));
    const engine::Ref<Knife> second(&stickKnife(node.gameObject()));
    Knife& notThrown = stickKnife(node.gameObject());
    // isHitted is what marks a knife as thrown and stuck. Clearing it makes this one an ordinary
    // child, which the release on arrival must leave alone.
    notThrown.isHitted = false;
    const engine::Vec3 place = node.transform().position();
    atFrame(10, [&] { ring.Disappear(); });
    // Frame 39 is the last of the flight that began in frame 10. The knives travel with the
    // segment until then and are dropped in frame 40.
    runThrough(39);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    runThrough(40);  // arrived after 0.5 s
    EXPECT_FALSE(Helper::IsGameObjectActive(&node));
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(notThrown.isAlive());
    EXPECT_TRUE(node.Knife);  // the built-in knife belongs to the segment
    const engine::Vec3 end = node.EndPoint->transform().position();
    EXPECT_FLOAT_EQ(node.transform().position().x, end.x);
    EXPECT_FLOAT_EQ(node.transform().position().y, end.y);

    atFrame(50, [&] { ring.Appear(); });
    runThrough(80);
    EXPECT_TRUE(Helper::IsGameObjectActive(&node));
    EXPECT_FLOAT_EQ(node.transform().position().x, place.x);
    EXPECT_FLOAT_EQ(node.transform().position().y, place.y);
    EXPECT_EQ(node.gameObject().children().size(), 3u);  // coin, built-in knife, the knife that was never thrown
}

// The angle of 35 is taken before the segment leaves. The ring may turn it while it is away, and
// the flight back from frame 40 leaves that 200 alone until arrival in frame 70, where 35 is put
// back in one go.
TEST_F(ProtectorRing, ASegmentComesBackTurnedAsItWas) {
    ProtectorNode& node = addNode(ringObject, {0, 2});
    node.transform().setLocalRotation(35);
    runThrough(0);
    atFrame(5, [&] { ring.Disappear(); });
    atFrame(40, [&] {
        node.transform().setLocalRotation(200);  // spun while away
        ring.Appear();
    });
    runThrough(69);
    EXPECT_FLOAT_EQ(node.transform().localRotation(), 200);
    runThrough(70);
    EXPECT_FLOAT_EQ(node.transform().localRotation(), 35);
}

// Unlike a segment, a marble has no flight: its knives go and it is hidden in frame 5 itself. It
// was off when it left, so being on again in frame 20 shows that Appear resets it.
TEST_F(ProtectorRing, KnivesInMarblesGoWhenTheRingDisappearsAndTheMarblesComeBackOnAndEmpty) {
    Marble& marble = addMarble(ringObject, {2, 0});
    runThrough(0);
    const engine::Ref<Knife> stuck(&stickKnife(marble.gameObject()));
    marble.DoOff();
    EXPECT_TRUE(ring.AllMarbleOff());
    atFrame(5, [&] { ring.Disappear(); });
    runThrough(5);
    EXPECT_FALSE(stuck);
    EXPECT_FALSE(Helper::IsGameObjectActive(&marble));
    atFrame(20, [&] { ring.Appear(); });
    runThrough(20);
    EXPECT_TRUE(Helper::IsGameObjectActive(&marble));
    EXPECT_TRUE(marble.IsOn());
    EXPECT_FALSE(ring.AllMarbleOff());
    EXPECT_EQ(marble.gameObject().children().size(), 2u);  // On and Off only
}

TEST_F(ProtectorRing, EmptySlotsStayHiddenWhenTheRingGoesAndComesBack) {
    ProtectorNode& slot = addNode(ringObject, {0, 2}, NodeType::None);
    ProtectorNode& piece = addNode(ringObject, {0, -2});
    const engine::Vec3 slotPlace = slot.transform().position();
    runThrough(0);
    atFrame(5, [&] { ring.Disappear(); });
    atFrame(40, [&] { ring.Appear(); });
    // The frames cover the start, middle and end of both flights and a moment well after them, so
    // a slot that flashed up at one of these points would be caught.
    for (int64_t frame : {5, 20, 35, 40, 55, 70, 100}) {
        runThrough(frame);
        EXPECT_FALSE(Helper::IsGameObjectActive(&slot)) << "frame " << frame;
    }
    EXPECT_TRUE(Helper::IsGameObjectActive(&piece));
    EXPECT_EQ(slot.transform().position(), slotPlace);
}

TEST_F(ProtectorRing, DestroyFliesTheShownSegmentsOffAndHidesTheMarbles) {
    ProtectorNode& slot = addNode(ringObject, {0, 2}, NodeType::None);
    // The shown segment is held by a Ref because it is destroyed at the end of its flight; the
    // slot and the marble outlive the call and can be plain references.
    const engine::Ref<ProtectorNode> piece(&addNode(ringObject, {0, -2}));
    Marble& marble = addMarble(ringObject, {2, 0});
    runThrough(0);
    // The flight that starts in frame 5 ends in frame 35, and there the segment is destroyed,
    // where Disappear would have just hidden it.
    atFrame(5, [&] { ring.Destroy(); });
    runThrough(5);
    EXPECT_FALSE(Helper::IsGameObjectActive(&marble));
    EXPECT_TRUE(marble.isAlive());
    runThrough(34);
    EXPECT_TRUE(piece);
    runThrough(35);
    EXPECT_FALSE(piece);
    EXPECT_TRUE(slot.isAlive());  // never shown, never flown
}

TEST_F(ProtectorRing, DoHitSignShowsTheHintOnEveryMarble) {
    // The flag and the labels must be in place before frame 0, because the hints are switched on
    // as the ring starts.
    ring.DoHitSign = true;
    Marble& a = addMarble(ringObject, {2, 0});
    Marble& b = addMarble(ringObject, {-2, 0});
    for (Marble* m : {&a, &b}) {
        engine::GameObject& hint = engine::createObject("HitSignal", &m->gameObject());
        hint.addComponent<engine::RectTransform>();
        auto& label = hint.addComponent<engine::Text>();
        label.text = "HIT";
        hint.setActive(false);
        m->HitSignal = &label;
    }
    runThrough(0);
    EXPECT_TRUE(Helper::IsGameObjectActive(a.HitSignal));
    EXPECT_TRUE(Helper::IsGameObjectActive(b.HitSignal));
    // Switching one marble off takes its own hint away.
    a.DoOff();
    EXPECT_FALSE(Helper::IsGameObjectActive(a.HitSignal));
}

TEST_F(ProtectorRing, ASegmentWithoutAnEndPointStaysWhereItIsAndSaysSo) {
    ProtectorNode& node = addNode(ringObject, {0, 2});
    node.EndPoint.reset();
    runThrough(0);
    const engine::Vec3 place = node.transform().position();
    // Clearing the log after the start leaves the messages of the disappearance alone to be
    // counted.
    engine::DebugLog::clear();
    atFrame(5, [&] { ring.Disappear(); });
    // The 30 frames from frame 5 still pass and the segment is hidden at the end, so a missing end
    // point costs the movement but not the change of state. The problem is reported once, not in
    // each frame.
    runThrough(35);
    EXPECT_FALSE(Helper::IsGameObjectActive(&node));
    EXPECT_EQ(node.transform().position(), place);
    int endPointErrors = 0;
    for (const engine::DebugLog::Line& line : engine::DebugLog::lines())
        if (line.isError && line.text.find("EndPoint") != std::string::npos) ++endPointErrors;
    EXPECT_EQ(endPointErrors, 1);
}

TEST_F(ProtectorRing, RotateSpinsTwoTurnsASecond) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        ProtectorNode& node = addNode(ringObject, {0, 2});
        const int64_t start = engine_.frameCount();
        // Lets the new segment have its first frame before the spin is scheduled.
        runThrough(start);
        atFrame(start + 1, [&] { node.Rotate(reverse); });
        runThrough(start + 1 + 30);  // two half turns
        // Two turns a second are 12 degrees a frame, so 30 frames give 360. The angle keeps
        // counting and is not wrapped to 0, and reverse changes the sign.
        EXPECT_NEAR(node.transform().localRotation(), reverse ? -360.0f : 360.0f, 1e-3f);
        runThrough(start + 1 + 37);
        // Seven frames into the next half turn: 360 + 7 * 12 = 444. A value on this line between
        // the ends shows that the speed is even.
        EXPECT_NEAR(node.transform().localRotation(), reverse ? -444.0f : 444.0f, 1e-3f);
        engine::destroyImmediate(&node.gameObject());
    }
}

}  // namespace
