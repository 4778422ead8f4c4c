/*
 * Runs whole scenes through the engine at a fixed step and compares the physics with hand-worked
 * motion, contacts and shape positions. A typical test builds objects with the fixture's helpers,
 * calls steps(), then reads transforms, bodies, point queries and Box2D's own counts. Contacts
 * travel from the world to a ContactLog on the object, which writes them into a Heard record owned
 * by the test, so that record has to be declared before the component and stay alive through the
 * steps. Many tests change something between two steps and look for the effect only after the next
 * one. Parametrised cases put several ways of building or changing a scene through the same
 * checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"

using namespace engine;

namespace {

// The engine, the moving components and the expected values all use this one step, so rates turn
// into exact amounts per frame: 180 degrees a second is 3 degrees a step, and 30 units a second is
// 0.5.
constexpr double kStep = 1.0 / 60.0;

// What an object heard; kept by the test, so it outlives an object destroyed mid-test.
struct Heard {
    std::vector<std::string> collisions;  // other tags, in order
    std::vector<std::string> triggers;
    std::vector<Contact> contacts;  // copies; their pointers were only valid while delivered
    // Engine frame number at each hearing, one entry per entry in contacts, with collisions and
    // triggers mixed in the order they came. Equal numbers mean the same step delivered them.
    std::vector<int64_t> frames;
    // Run after a contact has been recorded; left empty, the log only records.
    std::function<void(const Contact&)> reaction;
    size_t count() const { return collisions.size() + triggers.size(); }
};

// Writes every contact its object hears into a Heard record, and may act on it.
struct ContactLog : Component {
    // Keeps a reference and no copy, so the record must live for as long as the object can still
    // hear contacts.
    explicit ContactLog(Heard& into) : heard(into) {}
    Heard& heard;
    void onCollisionEnter(const Contact& c) override { hear(c, heard.collisions); }
    void onTriggerEnter(const Contact& c) override { hear(c, heard.triggers); }
    // Both callbacks end here and differ only in the list that gets the tag, so contacts and
    // frames grow by one for collisions and triggers alike.
    void hear(const Contact& c, std::vector<std::string>& list) {
        list.push_back(c.otherTag);
        heard.contacts.push_back(c);
        heard.frames.push_back(Engine::current().frameCount());
        // Must stay the last statement: a reaction may destroy the object this component sits on,
        // after which no member may be touched. The recording is done by then, and the running
        // function itself lives in the test's record, not in the component.
        if (heard.reaction) heard.reaction(c);
    }
};

// Turns its object about the view axis every frame, the way a rotation tween would.
struct Spinner : Component {
    float degreesPerSecond = 0;
    void update() override {
        // Adds a fixed amount per step instead of reading a clock, so the angle after n steps is
        // known: at 200 degrees a second it is n × 3.33, and 108 steps make one whole turn.
        transform().setLocalRotation(transform().localRotation() + degreesPerSecond * float(kStep));
    }
};

// Moves its object every frame, the way a move tween would.
struct Slider : Component {
    Vec2 unitsPerSecond;
    void update() override {
        // The motion is in the parent's space and leaves z alone. At 6 units a second the object
        // gains 0.1 a step.
        transform().setLocalPosition(transform().localPosition() +
                                     Vec3{unitsPerSecond.x, unitsPerSecond.y, 0} * float(kStep));
    }
};

// Each test gets a fresh engine, so objects and bodies made by one test do not show up in the
// body, fixture or proxy counts of the next.
struct Physics : ::testing::Test {
    Engine engine{kStep};
    // Has to follow the engine member: members are initialised in declaration order, and
    // Engine::current() is asked for its system while this reference is being bound.
    PhysicsSystem& physics = Engine::current().system<PhysicsSystem>();

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    // The position is local to the parent, so under a ring at (0, 3) an object given {0, -1.5}
    // starts at world (0, 1.5) while the ring is unturned.
    static GameObject& object(const char* name, const char* tag, Vec2 at, GameObject* parent = nullptr) {
        GameObject& o = createObject(name, parent);
        o.setTag(tag);
        o.transform().setLocalPosition({at.x, at.y, 0});
        return o;
    }
    // Returns the body and not the object; tests reach the object, its transform and its other
    // components through it.
    static Rigidbody2D& ball(const char* name, Vec2 at, float radius = 0.5f) {
        GameObject& o = object(name, "Ball", at);
        o.addComponent<CircleCollider2D>(radius);
        return o.addComponent<Rigidbody2D>();
    }
    // Has no Rigidbody2D of its own, which is what makes it fixed. The name doubles as the tag, so
    // a log that hears "FloorA" tells which box was met.
    static BoxCollider2D& fixedBox(const char* name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        return object(name, name, at, parent).addComponent<BoxCollider2D>(size);
    }
};

// ---- motion ----

struct GravityCase {
    float gravityScale;
};
struct GravityScale : Physics, ::testing::WithParamInterface<GravityCase> {};

// The scale multiplies gravity only, so 0 must leave the ball at rest and -0.5 must lift it. The
// ball starts at height 100 with nothing beneath it, so no contact disturbs the sum.
TEST_P(GravityScale, FallsByScaledGravityOverExactFrames) {
    const float scale = GetParam().gravityScale;
    Rigidbody2D& body = ball("Ball", {3, 100});
    body.setGravityScale(scale);
    body.setAngularDrag(0);
    steps(60);
    // Semi-implicit Euler, one integration per frame: v_n = n·h·g, y_n = y_0 + h²·g·n(n+1)/2.
    const float g = -9.81f * scale;
    EXPECT_NEAR(body.velocity().y, 60 * kStep * g, 1e-3);
    // The positions add up 1 + 2 + ... + 60 = 1830 velocity increments. At scale 1 that is 9.81 ×
    // 1830 / 3600 = 4.99 units of fall, against 4.905 for continuous motion, so the 1e-3 tolerance
    // tells the two apart.
    EXPECT_NEAR(body.transform().position().y, 100 + kStep * kStep * g * (60 * 61 / 2), 1e-3);
    EXPECT_FLOAT_EQ(body.transform().position().x, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, GravityScale,
                         ::testing::Values(GravityCase{1}, GravityCase{0}, GravityCase{2.5f}, GravityCase{-0.5f}));

// Colliders attach at the next step, and Box2D recomputes a body's mass whenever its shapes
// change; the mass set on the body must hold at each of these moments.
enum class ImpulseMoment { BeforeFirstStep, AfterFirstStep, RightAfterDisablingTheCollider };

struct ImpulseCase {
    float mass;
    Vec2 impulse;
    ImpulseMoment moment;
};
struct Impulse : Physics, ::testing::WithParamInterface<ImpulseCase> {};

// Checks the velocity straight after the impulse, before any step, and then the distance covered
// in one step. Mass 4 with impulse (-5, -30) gives (-1.25, -7.5), which is 0.125 down in one
// frame.
TEST_P(Impulse, ChangesVelocityByImpulseOverMass) {
    const ImpulseCase c = GetParam();
    GameObject& knife = object("Knife", "Knife", {0, 0});
    // The area differs from each mass in the cases, so a mass recomputed from the shape would give
    // a plainly wrong velocity. For mass 4 it would be off by a factor that the 1e-5 tolerance
    // cannot hide.
    BoxCollider2D& box = knife.addComponent<BoxCollider2D>(Vec2{0.15f, 1.0f});  // area 0.15: not the mass
    Rigidbody2D& body = knife.addComponent<Rigidbody2D>();
    body.setGravityScale(0);
    body.setMass(c.mass);
    if (c.moment != ImpulseMoment::BeforeFirstStep) steps(1);
    // No step runs between this and the impulse, so the mass has to hold at once and not merely
    // after the next step has dealt with the collider.
    if (c.moment == ImpulseMoment::RightAfterDisablingTheCollider) box.setEnabled(false);
    body.addImpulse(c.impulse);
    const Vec2 expected = c.impulse * (1.0f / c.mass);
    EXPECT_NEAR(body.velocity().x, expected.x, 1e-5);
    EXPECT_NEAR(body.velocity().y, expected.y, 1e-5);
    // Taken after the optional first step, so the difference below covers exactly one frame of
    // motion whatever the moment of the impulse.
    const Vec2 before = knife.transform().position().xy();
    steps(1);
    EXPECT_NEAR(knife.transform().position().x - before.x, expected.x * kStep, 1e-5);
    EXPECT_NEAR(knife.transform().position().y - before.y, expected.y * kStep, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Cases, Impulse,
                         ::testing::Values(ImpulseCase{1, {3, 4}, ImpulseMoment::BeforeFirstStep},
                                           ImpulseCase{2, {3, 4}, ImpulseMoment::BeforeFirstStep},
                                           ImpulseCase{0.5f, {0, -30}, ImpulseMoment::AfterFirstStep},
                                           ImpulseCase{4, {-5, -30}, ImpulseMoment::AfterFirstStep},
                                           ImpulseCase{4, {-5, -30}, ImpulseMoment::RightAfterDisablingTheCollider}));

TEST_F(Physics, ImpulseMovesOnlyDynamicBodies) {
    Rigidbody2D& body = ball("Held", {0, 0});
    body.setBodyType(BodyType::Kinematic);
    // The comparisons below are exact: the impulse and ten steps of gravity must leave no trace at
    // all on a kinematic body, not just a small one.
    body.addImpulse({0, 10});
    steps(10);
    EXPECT_EQ(body.velocity(), (Vec2{0, 0}));
    EXPECT_EQ(body.transform().position().xy(), (Vec2{0, 0}));
}

TEST_F(Physics, AngularVelocityIsInDegreesPerSecond) {
    Rigidbody2D& body = ball("Spun", {0, 0});
    body.setGravityScale(0);
    body.setAngularDrag(0);
    // One step runs before the spin is set, so the 60 steps that follow turn an already attached
    // body. 90 degrees a second for one second must read back as 90 in both the velocity and the
    // transform; radians leaking through would be off by a factor of about 57.
    steps(1);
    body.setAngularVelocity(90);
    steps(60);
    EXPECT_NEAR(body.angularVelocity(), 90, 1e-3);
    EXPECT_NEAR(body.transform().rotation(), 90, 0.05);
}

TEST_F(Physics, FrozenRotationIgnoresAContactThatWouldTurnIt) {
    // A box landing on one corner tips over unless its rotation is frozen.
    for (bool frozen : {false, true}) {
        // The crates stand 20 units apart on the same floor, so they cannot touch each other.
        // Turned by 30 degrees, the lowest corner of a unit box is 0.68 below its centre, so from
        // height 1 each drops about 0.32 and lands on that corner.
        GameObject& crate = object(frozen ? "Frozen" : "Free", "Crate", {frozen ? 10.0f : -10.0f, 1.0f});
        crate.transform().setLocalRotation(30);
        crate.addComponent<BoxCollider2D>(Vec2{1, 1});
        crate.addComponent<Rigidbody2D>().setFreezeRotation(frozen);
    }
    fixedBox("Floor", {0, -0.5f}, {40, 1});
    steps(120);
    // The frozen crate must keep its angle exactly despite the off-centre push. The free one only
    // has to have turned by more than 10 degrees, since which way and how far it tips is left to
    // the solver.
    EXPECT_FLOAT_EQ(engine.activeScene().find("Frozen")->transform().rotation(), 30);
    EXPECT_GT(std::fabs(engine.activeScene().find("Free")->transform().rotation() - 30), 10);
}

// ---- fast knives and turning rings ----

// Where the ring's blade gets its body: the ways a scene can build a turning obstacle.
enum class BladeBody { OwnFixedBody, KinematicOnBlade, StaticOnBlade, KinematicOnRing };

struct RingCase {
    BladeBody blade;
    float knifeLength;  // 1.0 is a knife; 0.2 moves further than its own length every frame
};

struct FastKnife : Physics, ::testing::WithParamInterface<RingCase> {};

// All ways of giving the blade a body must stop the knife, and both sides must hear exactly one
// collision. The ring moves by its transform alone, so the sweep of the blade has to be derived
// from that motion.
TEST_P(FastKnife, HitsTheThinBladeOfATurningRing) {
    const RingCase c = GetParam();
    // The ring turns about (0, 3); its blade, 0.05 thick, sweeps through the knife's path.
    GameObject& ring = object("Ring", "Untagged", {0, 3});
    // Starting at -10 and gaining 3.33 degrees a step, the blade is level after 3 steps and at 20
    // degrees after 9. Its line then still crosses x = 0, where the knife flies.
    ring.transform().setLocalRotation(-10);
    ring.addComponent<Spinner>().degreesPerSecond = 200;
    GameObject& blade = object("Blade", "Protector", {0, -1.5f}, &ring);
    blade.addComponent<BoxCollider2D>(Vec2{1.2f, 0.05f});
    Heard bladeLog;
    blade.addComponent<ContactLog>(bladeLog);
    if (c.blade == BladeBody::KinematicOnBlade) blade.addComponent<Rigidbody2D>().setBodyType(BodyType::Kinematic);
    if (c.blade == BladeBody::StaticOnBlade) blade.addComponent<Rigidbody2D>().setBodyType(BodyType::Static);
    if (c.blade == BladeBody::KinematicOnRing) ring.addComponent<Rigidbody2D>().setBodyType(BodyType::Kinematic);

    // From here the short knife is below the blade at one frame and past it at the next.
    GameObject& knife = object("Knife", "Knife", {0, -4.2f});
    knife.addComponent<BoxCollider2D>(Vec2{0.15f, c.knifeLength});
    Heard knifeLog;
    knife.addComponent<ContactLog>(knifeLog);
    Rigidbody2D& body = knife.addComponent<Rigidbody2D>();
    body.setGravityScale(0);
    // With a length of 0.2 the knife's centre is at 1.13 after 8 steps and at 1.8 after 9, while
    // the blade crosses its path near 1.4. The two never overlap at a frame's end, so only a
    // continuous test along the path can find the hit.
    body.setVelocity({0, 40});  // 0.67 units a frame

    for (int frame = 0; frame < 30; ++frame) {
        engine.step();
        const float knifeTip = knife.transform().position().y + c.knifeLength / 2;
        // Checked each frame so that a knife slipping through fails at once with its frame number.
        // The 0.2 allows for the blade's centre being a little off the height at which the knife
        // meets it.
        ASSERT_LT(knifeTip, blade.transform().position().y + 0.2f) << "the knife passed the blade at frame " << frame;
    }
    EXPECT_EQ(knifeLog.collisions, std::vector<std::string>{"Protector"});
    EXPECT_EQ(bladeLog.collisions, std::vector<std::string>{"Knife"});
    ASSERT_EQ(knifeLog.contacts.size(), 1u);
    // The blade pushes the knife back down.
    EXPECT_LT(knifeLog.contacts[0].normal.y, -0.9f);
    EXPECT_NEAR(knifeLog.contacts[0].point.y, 1.5f, 0.2f);
    // A blade without a Rigidbody2D on itself or above it reports null here. A body on the ring
    // counts as the blade's, as does one on the blade itself.
    EXPECT_EQ(knifeLog.contacts[0].otherRigidbody != nullptr, c.blade != BladeBody::OwnFixedBody);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FastKnife,
    ::testing::Values(RingCase{BladeBody::OwnFixedBody, 1.0f}, RingCase{BladeBody::OwnFixedBody, 0.2f},
                      RingCase{BladeBody::KinematicOnBlade, 1.0f}, RingCase{BladeBody::KinematicOnBlade, 0.2f},
                      RingCase{BladeBody::StaticOnBlade, 0.2f}, RingCase{BladeBody::KinematicOnRing, 1.0f},
                      RingCase{BladeBody::KinematicOnRing, 0.2f}));

// A knife that sticks where it strikes: kinematic, a child of what it hit, with a taller collider.
struct StickingKnife : Component {
    bool stuck = false;
    Vec2 stuckAt;  // world position when it struck
    void onCollisionEnter(const Contact& c) override {
        // Once stuck, later contacts must not move the knife to another parent or overwrite the
        // recorded place. A knife that meets a tag other than Protector does not stick either,
        // which the second throw below relies on.
        if (stuck || c.otherTag != "Protector") return;
        stuck = true;
        stuckAt = transform().position().xy();
        Rigidbody2D* body = getComponent<Rigidbody2D>();
        body->setBodyType(BodyType::Kinematic);
        // The true keeps the world position, so the knife stays where it struck while its local
        // position becomes relative to the piece; from then on the ring's turning carries it.
        gameObject().setParent(c.other, true);
        BoxCollider2D* box = getComponent<BoxCollider2D>();
        // Centre -0.3 and height 2.28 make the collider reach from 1.44 below the knife's centre
        // to 0.84 above it, where the original reached 0.5 either way.
        box->setOffset({0, -0.3f});
        box->setSize({0.25f, 2.28f});
    }
};

TEST_F(Physics, StuckKnifeTurnsWithTheRingAndStopsTheNextKnife) {
    GameObject& ring = object("Ring", "Untagged", {0, 3});
    Spinner& spinner = ring.addComponent<Spinner>();
    spinner.degreesPerSecond = 180;
    // A ring piece wide enough that the first knife strikes it whatever the angle.
    GameObject& piece = object("Piece", "Protector", {0, 0}, &ring);
    piece.addComponent<CircleCollider2D>(1.5f);

    // The StickingKnife is added here, and callers add their ContactLog afterwards to the returned
    // object. Velocity comes from an impulse, before the body has seen its first step.
    auto throwKnife = [&](const char* name) -> GameObject& {
        GameObject& knife = object(name, "Knife", {0, -4});
        knife.addComponent<BoxCollider2D>(Vec2{0.15f, 1.0f});
        knife.addComponent<StickingKnife>();
        Rigidbody2D& body = knife.addComponent<Rigidbody2D>();
        body.setGravityScale(0);
        body.addImpulse({0, 40});
        return knife;
    };
    GameObject& first = throwKnife("First");
    Heard firstLog;
    first.addComponent<ContactLog>(firstLog);
    steps(20);
    ASSERT_TRUE(first.getComponent<StickingKnife>()->stuck);
    ASSERT_EQ(first.parent(), &piece);
    // The first frame heard is the strike itself. Later angles are counted from it, at 180 / 60 =
    // 3 degrees a step, so 60 steps are half a turn and 120 a whole one.
    const int64_t strikeFrame = firstLog.frames.front();
    const Vec2 worldAtStrike = first.getComponent<StickingKnife>()->stuckAt;
    EXPECT_LT(worldAtStrike.y, 1.5f);

    // Half a turn after the strike the stuck knife points up, above the ring; its body follows
    // its transform exactly.
    while (engine.frameCount() <= strikeFrame + 60) engine.step();
    const Vec2 turned = first.transform().position().xy();
    // Compared exactly, not within a tolerance: a kinematic body takes its place from the
    // transform, so the two may not differ by even a rounding error.
    EXPECT_EQ(first.getComponent<Rigidbody2D>()->position(), turned);
    // Half a turn about the ring's centre (0, 3) takes (x, y) to (-x, 6 - y). A strike at height
    // 1, for example, ends at height 5.
    EXPECT_NEAR(turned.x, -worldAtStrike.x, 1e-3);
    EXPECT_NEAR(turned.y, 6 - worldAtStrike.y, 1e-3);

    // A whole turn after the strike it is back where it struck; the ring stops there. The next
    // knife meets the stuck knife's enlarged collider, which reaches below the ring, first.
    while (engine.frameCount() <= strikeFrame + 120) engine.step();
    // Stops the ring without resetting its angle, so the stuck knife hangs below the ring in the
    // second knife's path.
    spinner.degreesPerSecond = 0;
    EXPECT_NEAR(first.transform().position().x, worldAtStrike.x, 1e-3);
    EXPECT_NEAR(first.transform().position().y, worldAtStrike.y, 1e-3);
    GameObject& second = throwKnife("Second");
    Heard log;
    second.addComponent<ContactLog>(log);
    steps(20);
    ASSERT_FALSE(log.collisions.empty());
    EXPECT_EQ(log.collisions.front(), "Knife");
    // The ring's lower edge is at 1.5, so a contact below 1.0 cannot be with the ring piece; it
    // has to be with the stuck knife, whose enlarged collider hangs lower.
    EXPECT_LT(log.contacts.front().point.y, 1.0f);
}

// While no dynamic body is live nothing can meet a kinematic one, so the turning ring leaves the
// broad phase; it still follows its transform, and is back in when the knife is let fly.
TEST_F(Physics, KinematicBodiesWaitOutsideTheBroadPhaseWhileNothingDynamicIsLive) {
    GameObject& ring = object("Ring", "Untagged", {0, 3});
    ring.transform().setLocalRotation(-10);
    ring.addComponent<Spinner>().degreesPerSecond = 200;
    GameObject& blade = object("Blade", "Protector", {0, -1.5f}, &ring);
    BoxCollider2D& bladeBox = blade.addComponent<BoxCollider2D>(Vec2{1.2f, 0.05f});
    blade.addComponent<Rigidbody2D>().setBodyType(BodyType::Kinematic);
    GameObject& knife = object("Knife", "Knife", {0, -4.2f});
    knife.addComponent<BoxCollider2D>(Vec2{0.15f, 0.2f});
    Heard knifeLog;
    knife.addComponent<ContactLog>(knifeLog);
    Rigidbody2D& body = knife.addComponent<Rigidbody2D>();
    body.setBodyType(BodyType::Kinematic);
    body.setGravityScale(0);
    // Box2D's own world is read here because the proxy count shows whether shapes are in the broad
    // phase, which the physics system's body and fixture counts would not.
    const b2World& b2 = physics.world().b2();

    steps(108);  // a whole turn: the ring is back where it began, as the knife is let fly
    EXPECT_EQ(b2.GetProxyCount(), 0);
    // The query must still find the blade while Box2D holds no proxies. The first point is 0.05
    // inside the blade's end at 0.6, far from the pivot, so a stale angle would miss it; the
    // second is 0.05 off the centre line, outside the half thickness of 0.025.
    EXPECT_EQ(physics.overlapPoint(blade.transform().transformPoint({0.55f, 0})), &bladeBox);
    EXPECT_EQ(physics.overlapPoint(blade.transform().transformPoint({0.55f, 0.05f})), nullptr);

    // From here the scene repeats the fast knife's flight: the ring has turned 108 × 3.33 = 360
    // degrees and the knife waited at its start. The velocity is set after the type, when the body
    // is dynamic.
    body.setBodyType(BodyType::Dynamic);
    body.setVelocity({0, 40});  // further than its own length every frame
    for (int frame = 0; frame < 30 && knifeLog.collisions.empty(); ++frame) {
        engine.step();
        // The blade must be back in the broad phase from the first step after the knife turns
        // dynamic. A late return would let the short knife jump across, which the next check would
        // show.
        ASSERT_GT(b2.GetProxyCount(), 0);
        ASSERT_LT(knife.transform().position().y, blade.transform().position().y + 0.2f) << "passed at frame " << frame;
    }
    EXPECT_EQ(knifeLog.collisions, std::vector<std::string>{"Protector"});

    body.setBodyType(BodyType::Kinematic);  // it sticks: nothing dynamic is left
    steps(1);
    EXPECT_EQ(b2.GetProxyCount(), 0);
}

// A parked body is placed only when something looks at it; whoever looks, it stands where its
// transform stood at the last step, however far the ring has turned since it last looked.
struct ParkedReader {
    const char* what;
    // Each reader looks in just one way, so no other query can have placed the body for it
    // beforehand.
    std::function<bool(PhysicsSystem&, Rigidbody2D& blade, BoxCollider2D& box)> standsThere;
};
struct ParkedBody : Physics, ::testing::WithParamInterface<ParkedReader> {};

// The test avoids touching the body except through the reader; reading the proxy count does not
// place it.
TEST_P(ParkedBody, StandsWhereItsTransformStoodAtTheLastStepWhenLookedAt) {
    GameObject& ring = object("Ring", "Untagged", {0, 3});
    ring.addComponent<Spinner>().degreesPerSecond = 150;
    GameObject& blade = object("Blade", "Protector", {0, -1.5f}, &ring);
    BoxCollider2D& box = blade.addComponent<BoxCollider2D>(Vec2{1.2f, 0.05f});
    Rigidbody2D& body = blade.addComponent<Rigidbody2D>();
    body.setBodyType(BodyType::Kinematic);
    // The uneven gaps leave the body unread for different spans. At 2.5 degrees a step the looks
    // come at 2.5, 20, 25 and 100 degrees, so a place kept from an earlier look would be clearly
    // wrong.
    for (int look : {1, 7, 2, 30}) {
        steps(look);
        ASSERT_EQ(physics.world().b2().GetProxyCount(), 0);  // parked all along
        ASSERT_TRUE(GetParam().standsThere(physics, body, box)) << "after " << look << " steps";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ParkedBody,
    ::testing::Values(
        ParkedReader{"Position",
                     [](PhysicsSystem&, Rigidbody2D& b, BoxCollider2D&) {
                         const Vec2 at = b.transform().position().xy();
                         return std::fabs(b.position().x - at.x) < 1e-5f && std::fabs(b.position().y - at.y) < 1e-5f;
                     }},
        ParkedReader{"Rotation",
                     [](PhysicsSystem&, Rigidbody2D& b, BoxCollider2D&) {
                         // The remainder brings the difference to within half a turn of zero, so
                         // angles such as -180 and 180, which are the same direction, count as
                         // equal.
                         return std::fabs(std::remainder(b.rotation() - b.transform().rotation(), 360.0f)) < 1e-3f;
                     }},
        ParkedReader{"OverlapPoint",
                     [](PhysicsSystem& p, Rigidbody2D& b, BoxCollider2D& box) {
                         const Transform& t = b.transform();
                         return p.overlapPoint(t.transformPoint({0.55f, 0})) == &box &&
                                p.overlapPoint(t.transformPoint({0.55f, 0.05f})) == nullptr;
                     }},
        ParkedReader{"StillAfterTheTurns",
                     [](PhysicsSystem&, Rigidbody2D& b, BoxCollider2D&) {
                         // A parked body must report no velocity, although its transform has
                         // turned on every step.
                         return b.velocity() == Vec2{} && b.angularVelocity() == 0;
                     }}),
    [](const auto& info) { return std::string(info.param.what); });

// Going back into the broad phase, a parked ring sweeps on from where it stood at the last step
// (the velocity of one step's turn), not from wherever it was last looked at.
TEST_F(Physics, AParkedBodyGoesBackInSweepingFromWhereItStoodAtTheLastStep) {
    GameObject& ring = object("Ring", "Untagged", {0, 3});
    ring.addComponent<Spinner>().degreesPerSecond = 200;
    GameObject& blade = object("Blade", "Protector", {0, -1.5f}, &ring);
    blade.addComponent<BoxCollider2D>(Vec2{1.2f, 0.05f});
    Rigidbody2D& bladeBody = blade.addComponent<Rigidbody2D>();
    bladeBody.setBodyType(BodyType::Kinematic);
    // Serves only to switch the broad phase on: it sits at (6, -6), far outside the blade's circle
    // about (0, 3), so no contact can alter the blade's motion.
    Rigidbody2D& knife = ball("Knife", {6, -6}, 0.1f);
    knife.setBodyType(BodyType::Kinematic);
    steps(40);  // parked, a good part of a turn away from where it began
    knife.setBodyType(BodyType::Dynamic);
    steps(1);
    // The last step turns the ring by 3.33 degrees, which over 1/60 of a second is 200 degrees a
    // second. Sweeping from the start instead would cover 41 steps' turn, 136.7 degrees, in one
    // step and give about 8200.
    EXPECT_NEAR(bladeBody.angularVelocity(), 200, 1);
}

// ---- riding ----

// How a knife stuck in a turning ring piece stops riding it.
enum class RideEnd { StillRiding, RidingSwitchedOff, HostRemoved };

struct RideCase {
    bool pieceHasBody;  // a ring piece with a kinematic body, or a bare collider (a marble)
    RideEnd end;
    // Box2D bodies counted after the first step: 1 when the knife shares the piece's body, 2 when
    // the piece is a bare collider and the knife cannot ride.
    size_t bodiesWhileStuck;
};
struct Riding : Physics, ::testing::WithParamInterface<RideCase> {};

// Riding merges the Box2D bodies but must not change what anyone sees: colliders still name the
// knife's own Rigidbody2D, and contacts go to the knife's object. The test checks this while
// riding, after riding has ended in each way, and in a real collision.
TEST_P(Riding, StuckKnifeBecomesPartOfThePiecesBodyAndStillHearsAsItself) {
    const RideCase c = GetParam();
    GameObject& ring = object("Ring", "Untagged", {0, 3});
    ring.addComponent<Spinner>().degreesPerSecond = 90;
    GameObject& piece = object("Piece", "Protector", {0, -1.5f}, &ring);
    piece.addComponent<BoxCollider2D>(Vec2{1.2f, 0.3f});
    if (c.pieceHasBody) piece.addComponent<Rigidbody2D>().setBodyType(BodyType::Kinematic);
    // Stuck point in, handle hanging below the piece, with a trigger on a child as a knife has.
    GameObject& stuck = object("Stuck", "Knife", {0.3f, -1.2f}, &piece);
    BoxCollider2D& blade = stuck.addComponent<BoxCollider2D>(Vec2{0.25f, 2.28f});
    Heard stuckLog;
    stuck.addComponent<ContactLog>(stuckLog);
    GameObject& reach = object("Reach", "Knife", {0, 1.0f}, &stuck);
    reach.addComponent<BoxCollider2D>(Vec2{0.25f, 0.2f}).setTrigger(true);
    Rigidbody2D& stuckBody = stuck.addComponent<Rigidbody2D>();
    stuckBody.setBodyType(BodyType::Kinematic);
    // Asks to ride; whether it happens depends on there being a Rigidbody2D further up the
    // parents. With a bare piece the knife keeps a body of its own, even though the flag is set.
    stuckBody.setRidesBodyAbove(true);
    steps(1);
    EXPECT_EQ(physics.bodyCount(), c.bodiesWhileStuck);
    // The three are the piece's box, the knife's blade and the trigger on its child. The number is
    // the same whether they hang on one body or on two.
    EXPECT_EQ(physics.fixtureCount(), 3u);
    EXPECT_EQ(blade.attachedRigidbody(), &stuckBody);
    EXPECT_EQ(reach.getComponent<BoxCollider2D>()->attachedRigidbody(), &stuckBody);

    // The blade turns with the ring exactly where its transform is.
    for (int frame = 0; frame < 20; ++frame) {
        engine.step();
        const Transform& t = stuck.transform();
        // Both points lie near the blade's lower end, 1.1 of its 1.14 half height, where an error
        // in angle shows most. Sideways, 0.14 is just past the half width of 0.125.
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0, -1.1f})), &blade) << "frame " << frame;
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0.14f, -1.1f})), nullptr) << "frame " << frame;
    }
    if (c.end == RideEnd::RidingSwitchedOff) stuckBody.setRidesBodyAbove(false);
    // Removes only the body component; the piece keeps its collider. That leaves a fixed body for
    // the piece and one for the knife, which makes the two expected below.
    if (c.end == RideEnd::HostRemoved && c.pieceHasBody) destroy(piece.getComponent<Rigidbody2D>());
    steps(1);
    const bool ownBody = c.end != RideEnd::StillRiding || !c.pieceHasBody;
    EXPECT_EQ(physics.bodyCount(), ownBody ? 2u : 1u);
    if (ownBody) {
        // Having its own body again, the knife must stand exactly at its transform and not where
        // the shared body left it.
        EXPECT_EQ(stuckBody.position(), stuck.transform().position().xy());
    }

    // The ring stops with the handle below its pivot; a knife thrown up meets the stuck knife,
    // and each side hears the other as itself.
    ring.getComponent<Spinner>()->degreesPerSecond = 0;
    // Turned back to 0, the knife's centre is at (0.3, 0.3) and its blade reaches down to -0.84.
    // The thrown tip starts at -5.5 and covers 0.5 a step, so it arrives on the tenth of the 20
    // steps.
    ring.transform().setLocalRotation(0);
    GameObject& thrown = object("Thrown", "Thrown", {0.3f, -6});
    thrown.addComponent<BoxCollider2D>(Vec2{0.15f, 1.0f});
    Heard thrownLog;
    thrown.addComponent<ContactLog>(thrownLog);
    Rigidbody2D& body = thrown.addComponent<Rigidbody2D>();
    body.setGravityScale(0);
    body.setVelocity({0, 30});
    steps(20);
    ASSERT_FALSE(thrownLog.collisions.empty());
    EXPECT_EQ(thrownLog.collisions.front(), "Knife");
    // Even when the shape hangs on the piece's Box2D body, the thrown knife must be given the
    // blade and the stuck knife's Rigidbody2D, not those of the piece.
    EXPECT_EQ(thrownLog.contacts.front().otherCollider, &blade);
    EXPECT_EQ(thrownLog.contacts.front().otherRigidbody, &stuckBody);
    ASSERT_FALSE(stuckLog.collisions.empty());
    EXPECT_EQ(stuckLog.collisions.front(), "Thrown");
    EXPECT_EQ(stuckLog.contacts.front().thisCollider, &blade);
}

INSTANTIATE_TEST_SUITE_P(Cases, Riding,
                         ::testing::Values(RideCase{true, RideEnd::StillRiding, 1},
                                           RideCase{true, RideEnd::RidingSwitchedOff, 1},
                                           RideCase{true, RideEnd::HostRemoved, 1},
                                           RideCase{false, RideEnd::StillRiding, 2}));

// ---- delivery ----

enum class FirstHearing { Nothing, DestroysItself, DeactivatesItself, DisablesItsCollider, DestroysBothFloors };

struct DeliveryCase {
    FirstHearing reaction;
    // Total hearings over the whole run. The first reaction also runs on later hearings, but in
    // the cases that remove something there is no later one.
    size_t ballHears;
    size_t floorsHear;
};
struct Delivery : Physics, ::testing::WithParamInterface<DeliveryCase> {};

// Contacts found by one step are delivered one after another, and each delivery may remove objects
// that the remaining ones involve. Those must be skipped: when the ball destroys itself on its
// first hearing, neither floor hears anything, not even the one it has just met.
TEST_P(Delivery, CarriesTheOtherTagAndSkipsWhatTheFirstDeliveryRemoved) {
    const DeliveryCase c = GetParam();
    // The ball is created first, so it hears each contact first. It lands on the inner corners
    // of two floors at once: two contacts in one step.
    Rigidbody2D& body = ball("Ball", {0, 0.6f});
    Heard ballLog;
    body.gameObject().addComponent<ContactLog>(ballLog);
    BoxCollider2D& left = fixedBox("FloorA", {-0.6f, -0.5f}, {1, 1});
    BoxCollider2D& right = fixedBox("FloorB", {0.6f, -0.5f}, {1, 1});
    Heard leftLog;
    left.gameObject().addComponent<ContactLog>(leftLog);
    Heard rightLog;
    right.gameObject().addComponent<ContactLog>(rightLog);
    GameObject& ballObject = body.gameObject();
    // Captures the test's locals by reference, which works because the steps run inside this test.
    // The record lives outside the ball, so it can be read after the ball is gone.
    ballLog.reaction = [&, c](const Contact&) {
        switch (c.reaction) {
            case FirstHearing::Nothing: break;
            // Takes effect at once, in the middle of a delivery, unlike destroy() followed by a
            // step. Nothing below may use the ball's body or object after this case has run.
            case FirstHearing::DestroysItself: destroyImmediate(&ballObject); break;
            case FirstHearing::DeactivatesItself: ballObject.setActive(false); break;
            case FirstHearing::DisablesItsCollider:
                ballObject.getComponent<CircleCollider2D>()->setEnabled(false);
                break;
            case FirstHearing::DestroysBothFloors:
                destroyImmediate(&left.gameObject());
                destroyImmediate(&right.gameObject());
                break;
        }
    };
    steps(30);

    EXPECT_EQ(ballLog.count(), c.ballHears);
    // The floors' hearings are added up because either corner may be delivered first. With no
    // reaction each floor hears the ball once, making 2.
    EXPECT_EQ(leftLog.count() + rightLog.count(), c.floorsHear);
    ASSERT_FALSE(ballLog.collisions.empty());
    EXPECT_TRUE(ballLog.collisions[0] == "FloorA" || ballLog.collisions[0] == "FloorB");
    EXPECT_EQ(ballLog.frames.front(), ballLog.frames.back()) << "both corners are met in the same step";
    for (const Heard* floor : {&leftLog, &rightLog})
        for (const std::string& tag : floor->collisions) EXPECT_EQ(tag, "Ball");
}

INSTANTIATE_TEST_SUITE_P(Cases, Delivery,
                         ::testing::Values(DeliveryCase{FirstHearing::Nothing, 2, 2},
                                           DeliveryCase{FirstHearing::DestroysItself, 1, 0},
                                           DeliveryCase{FirstHearing::DeactivatesItself, 1, 0},
                                           DeliveryCase{FirstHearing::DisablesItsCollider, 1, 0},
                                           DeliveryCase{FirstHearing::DestroysBothFloors, 1, 0}));

TEST_F(Physics, ColliderOnAChildAlsoTellsItsBodysObject) {
    // The behaviour sits on the body's object, the blade collider on a child.
    GameObject& knife = object("Knife", "Knife", {0, 2});
    Heard knifeLog;
    knife.addComponent<ContactLog>(knifeLog);
    knife.addComponent<Rigidbody2D>();
    GameObject& blade = object("Blade", "Knife", {0, 0}, &knife);
    blade.addComponent<BoxCollider2D>(Vec2{0.15f, 1.0f});
    Heard bladeLog;
    blade.addComponent<ContactLog>(bladeLog);
    fixedBox("Floor", {0, -0.5f}, {4, 1});
    // One landing must be told to both objects, once each: to the blade, which holds the collider,
    // and to the knife, which holds the body. The contact given to the knife still names the
    // blade's collider as its own.
    steps(60);
    EXPECT_EQ(bladeLog.collisions, std::vector<std::string>{"Floor"});
    EXPECT_EQ(knifeLog.collisions, std::vector<std::string>{"Floor"});
    ASSERT_EQ(knifeLog.contacts.size(), 1u);
    EXPECT_EQ(knifeLog.contacts[0].thisCollider, blade.getComponent<BoxCollider2D>());
    EXPECT_EQ(knife.getComponent<Rigidbody2D>(), blade.getComponent<BoxCollider2D>()->attachedRigidbody());
    // The knife's centre rests half the blade's height above the floor's top at 0, which shows
    // that the child's collider really carries the parent's body.
    EXPECT_NEAR(knife.transform().position().y, 0.5f, 0.02f);  // came to rest on the floor
}

TEST_F(Physics, AColliderGivenAnotherParentBelongsToTheBodyAboveItsNewPlace) {
    Rigidbody2D& first = object("First", "Knife", {0, 5}).addComponent<Rigidbody2D>();
    Rigidbody2D& second = object("Second", "Knife", {6, 5}).addComponent<Rigidbody2D>();
    GameObject& blade = object("Blade", "Knife", {0, 0}, &first.gameObject());
    const BoxCollider2D& box = blade.addComponent<BoxCollider2D>(Vec2{0.15f, 1.0f});
    steps(1);
    EXPECT_EQ(box.attachedRigidbody(), &first);
    // Each move is checked one step later. The blade goes from one body to another and finally to
    // no parent, where no body is above it and the attached body must become null.
    blade.setParent(&second.gameObject(), /*keepWorld=*/false);
    steps(1);
    EXPECT_EQ(box.attachedRigidbody(), &second);
    blade.setParent(nullptr);
    steps(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
}

TEST_F(Physics, TriggerReportsEntryAndDoesNotSlowTheKnife) {
    GameObject& coin = object("Coin", "Coin", {0, 2});
    CircleCollider2D& area = coin.addComponent<CircleCollider2D>(0.3f);
    area.setTrigger(true);
    Heard coinLog;
    coin.addComponent<ContactLog>(coinLog);

    GameObject& knife = object("Knife", "Knife", {0, -1});
    knife.addComponent<BoxCollider2D>(Vec2{0.15f, 1.0f});
    Heard knifeLog;
    knife.addComponent<ContactLog>(knifeLog);
    Rigidbody2D& body = knife.addComponent<Rigidbody2D>();
    body.setGravityScale(0);
    // At a third of a unit a step the knife passes right through the coin and ends near height 9.
    // Being inside the area for several steps must still give one entry on each side.
    body.setVelocity({0, 20});
    steps(30);

    EXPECT_EQ(coinLog.triggers, std::vector<std::string>{"Knife"});
    EXPECT_EQ(knifeLog.triggers, std::vector<std::string>{"Coin"});
    EXPECT_TRUE(coinLog.collisions.empty());
    EXPECT_TRUE(knifeLog.collisions.empty());
    // Exact equality: a trigger takes no part in the solving, so not even a rounding error may
    // reach the velocity.
    EXPECT_EQ(body.velocity(), (Vec2{0, 20}));
    EXPECT_GT(knife.transform().position().y, 5);
    ASSERT_EQ(coinLog.contacts.size(), 1u);
    EXPECT_TRUE(coinLog.contacts[0].isTrigger);
    // Nothing is pushed apart, so there is no direction to report and the normal is zero.
    EXPECT_EQ(coinLog.contacts[0].normal, (Vec2{0, 0}));
    // The reported point has to lie in both shapes: within the knife's half width of 0.075
    // sideways, and within the coin's radius of 0.3 about its centre at height 2.
    EXPECT_LE(std::fabs(coinLog.contacts[0].point.x), 0.08f);
    EXPECT_LE(std::fabs(coinLog.contacts[0].point.y - 2), 0.3f);
}

// ---- colliders changed at run time ----

enum class LedgeChange { None, WidenBox, ShiftBox, GrowCircle };

enum class BallEnd { FallsPast, RestsOnTop, RollsOffTheSide };

struct LedgeCase {
    LedgeChange change;
    BallEnd end;
};
struct RuntimeShape : Physics, ::testing::WithParamInterface<LedgeCase> {};

// The ball is already falling when the ledge changes, so the new shape has to be in the world
// before the ball arrives. The unchanged ledge is the control that shows the ball would otherwise
// pass by.
TEST_P(RuntimeShape, ChangeTakesEffectAtTheNextStep) {
    const LedgeCase c = GetParam();
    GameObject& ledge = object("Ledge", "Ledge", {0, 0});
    BoxCollider2D* box = nullptr;
    CircleCollider2D* circle = nullptr;
    if (c.change == LedgeChange::GrowCircle)
        circle = &ledge.addComponent<CircleCollider2D>(0.5f);
    else
        box = &ledge.addComponent<BoxCollider2D>(Vec2{1, 0.2f});
    // The ball falls beside the ledge as first built.
    Rigidbody2D& body = ball("Ball", {1.5f, 3}, 0.25f);
    Heard log;
    body.gameObject().addComponent<ContactLog>(log);
    // After five steps the ball has fallen only 0.04, so it is still well clear of each changed
    // shape: even the circle of radius 2 needs its centre within 2.25, and it is about 3.3 away.
    steps(5);
    switch (c.change) {
        case LedgeChange::None: break;
        case LedgeChange::WidenBox: box->setSize({4, 0.2f}); break;
        // Shifted by 1.5, the unit-wide box covers x from 1 to 2 and so lies under the ball, while
        // its object stays at the origin.
        case LedgeChange::ShiftBox: box->setOffset({1.5f, 0}); break;
        case LedgeChange::GrowCircle: circle->setRadius(2); break;
    }
    steps(120);
    const Vec2 end = body.transform().position().xy();
    EXPECT_EQ(log.collisions.size(), c.end == BallEnd::FallsPast ? 0u : 1u);
    switch (c.end) {
        // Compared exactly, since a ball that touches nothing gets no sideways motion at all.
        case BallEnd::FallsPast: EXPECT_EQ(end.x, 1.5f); break;
        // The top of the box is at 0.1 and the ball's radius is 0.25, so it rests at 0.35, with a
        // little room for the solver's slack.
        case BallEnd::RestsOnTop: EXPECT_NEAR(end.y, 0.1f + 0.25f, 0.02f); break;
        case BallEnd::RollsOffTheSide: EXPECT_GT(end.x, 2.25f); break;  // pushed out past the circle's edge
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RuntimeShape,
                         ::testing::Values(LedgeCase{LedgeChange::None, BallEnd::FallsPast},
                                           LedgeCase{LedgeChange::WidenBox, BallEnd::RestsOnTop},
                                           LedgeCase{LedgeChange::ShiftBox, BallEnd::RestsOnTop},
                                           LedgeCase{LedgeChange::GrowCircle, BallEnd::RollsOffTheSide}));

enum class FloorState { Enabled, DisabledCollider, DisabledThenEnabled, InactiveObject };

struct FloorCase {
    FloorState state;
    bool contact;
};
struct DisabledCollider : Physics, ::testing::WithParamInterface<FloorCase> {};

// A floor that is off must let the ball through and neither side may hear anything; switched on
// again in time, it must behave as if it had never been off.
TEST_P(DisabledCollider, TakesNoContact) {
    const FloorCase c = GetParam();
    BoxCollider2D& floor = fixedBox("Floor", {0, -0.5f}, {4, 1});
    Heard floorLog;
    floor.gameObject().addComponent<ContactLog>(floorLog);
    Rigidbody2D& body = ball("Ball", {0, 3}, 0.25f);
    Heard ballLog;
    body.gameObject().addComponent<ContactLog>(ballLog);
    if (c.state == FloorState::DisabledCollider || c.state == FloorState::DisabledThenEnabled) floor.setEnabled(false);
    if (c.state == FloorState::InactiveObject) floor.gameObject().setActive(false);
    // In ten steps the ball falls only 0.15, so a floor enabled after this is in place long before
    // the ball reaches it.
    steps(10);
    if (c.state == FloorState::DisabledThenEnabled) floor.setEnabled(true);
    steps(60);
    EXPECT_EQ(ballLog.collisions.size(), c.contact ? 1u : 0u);
    EXPECT_EQ(floorLog.collisions.size(), c.contact ? 1u : 0u);
    // Without a floor, 70 steps take the ball 6.8 units down, from 3 to about -3.8. With one it
    // rests above 0, so the sign alone decides.
    EXPECT_EQ(body.transform().position().y > 0, c.contact);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisabledCollider,
                         ::testing::Values(FloorCase{FloorState::Enabled, true},
                                           FloorCase{FloorState::DisabledCollider, false},
                                           FloorCase{FloorState::DisabledThenEnabled, true},
                                           FloorCase{FloorState::InactiveObject, false}));

// ---- following transforms ----

enum class PlateBody { OwnFixedBody, StaticOnPlate, KinematicOnMover };
struct FollowCase {
    PlateBody body;
};
struct FollowsParent : Physics, ::testing::WithParamInterface<FollowCase> {};

// The mover both travels and turns, and the plate is offset and scaled under it, so the shape is
// right only if position, angle and scale all come through from the transform, wherever the body
// sits.
TEST_P(FollowsParent, FixedColliderUnderAMovingTurningParentSitsExactlyWhereItsTransformIs) {
    GameObject& mover = object("Mover", "Untagged", {-3, 1});
    mover.addComponent<Slider>().unitsPerSecond = {6, 1};
    mover.addComponent<Spinner>().degreesPerSecond = 90;
    GameObject& plate = object("Plate", "Plate", {2, 0}, &mover);
    plate.transform().setLocalScale({2, 1, 1});
    BoxCollider2D& box = plate.addComponent<BoxCollider2D>(Vec2{1, 0.2f});
    if (GetParam().body == PlateBody::StaticOnPlate) plate.addComponent<Rigidbody2D>().setBodyType(BodyType::Static);
    if (GetParam().body == PlateBody::KinematicOnMover)
        mover.addComponent<Rigidbody2D>().setBodyType(BodyType::Kinematic);

    // Just inside and just outside the scaled box's end (local x = ±0.5, world 1 unit out).
    const Vec2 insideEnd{0.49f, 0}, outsideEnd{0.52f, 0}, insideSide{0, 0.09f}, outsideSide{0, 0.12f};
    for (int frame = 0; frame < 40; ++frame) {
        engine.step();
        const Transform& t = plate.transform();
        ASSERT_EQ(physics.overlapPoint(t.transformPoint(insideEnd)), &box) << "frame " << frame;
        ASSERT_EQ(physics.overlapPoint(t.transformPoint(insideEnd * -1)), &box) << "frame " << frame;
        ASSERT_EQ(physics.overlapPoint(t.transformPoint(insideSide)), &box) << "frame " << frame;
        ASSERT_EQ(physics.overlapPoint(t.transformPoint(outsideEnd)), nullptr) << "frame " << frame;
        ASSERT_EQ(physics.overlapPoint(t.transformPoint(outsideSide)), nullptr) << "frame " << frame;
    }
    // Over 40 steps the mover goes from x = -3 to 1 and turns 60 degrees, putting the plate at 1 +
    // 2 × cos 60° = 2. This guards against the loop passing because nothing moved.
    EXPECT_GT(plate.transform().position().x, 1);  // it did travel
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowsParent,
                         ::testing::Values(FollowCase{PlateBody::OwnFixedBody}, FollowCase{PlateBody::StaticOnPlate},
                                           FollowCase{PlateBody::KinematicOnMover}));

// A collider two levels under its body, under a turning object under the root: each kind of change
// to what places it in the body reaches its shape at the next step (a stretched root skews what
// turns under it), while the turns alone leave it be.
struct PlacementChange {
    const char* what;
    std::function<void(GameObject& root, GameObject& body, GameObject& middle, GameObject& leaf, GameObject& spare)> apply;
};
struct ShapePlacement : Physics, ::testing::WithParamInterface<PlacementChange> {};

// The expected place is read from the leaf's own transform each frame, so all changes share the
// same three checks and none needs worked positions. The forty frames after the change let the
// ring's turning expose a shape that was right only once.
TEST_P(ShapePlacement, ChangeUnderTheBodyOrOfAScaleAboveItMovesTheShape) {
    GameObject& root = object("Root", "Untagged", {0, 0});
    GameObject& turner = object("Turner", "Untagged", {0.3f, 0}, &root);
    turner.addComponent<Spinner>().degreesPerSecond = 45;
    GameObject& body = object("Body", "Untagged", {1, 0}, &turner);
    body.addComponent<Rigidbody2D>().setBodyType(BodyType::Kinematic);
    GameObject& middle = object("Middle", "Untagged", {1, 0}, &body);
    GameObject& spare = object("Spare", "Untagged", {0, 1.5f}, &body);
    GameObject& leaf = object("Leaf", "Untagged", {0.5f, 0}, &middle);
    BoxCollider2D& box = leaf.addComponent<BoxCollider2D>(Vec2{0.2f, 0.2f});
    steps(5);
    GetParam().apply(root, body, middle, leaf, spare);
    for (int frame = 0; frame < 40; ++frame) {
        engine.step();
        const Transform& t = leaf.transform();
        // The box reaches 0.1 from the leaf's centre. The centre and a point near a corner must be
        // inside, and one 0.02 past the side must be outside, which pins down size and angle as
        // well as place.
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0, 0})), &box) << "frame " << frame;
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0.09f, 0.09f})), &box) << "frame " << frame;
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0.12f, 0})), nullptr) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ShapePlacement,
    ::testing::Values(
        PlacementChange{"TurnsOnly", [](GameObject&, GameObject&, GameObject&, GameObject&, GameObject&) {}},
        PlacementChange{"MiddleMoves",
                        [](GameObject&, GameObject&, GameObject& m, GameObject&, GameObject&) {
                            m.transform().setLocalPosition({0.2f, -0.7f, 0});
                        }},
        PlacementChange{"MiddleTurnsAndGrows",
                        [](GameObject&, GameObject&, GameObject& m, GameObject&, GameObject&) {
                            m.transform().setLocalRotation(30);
                            m.transform().setLocalScale({1.5f, 0.7f, 1});
                        }},
        PlacementChange{"LeafMovesToAnotherParentKeepingItsLocalPlace",
                        [](GameObject&, GameObject&, GameObject&, GameObject& l, GameObject& s) {
                            // Keeping the local place makes the leaf jump from beyond the middle
                            // object to (0.5, 1.5) in the body's space, so only the change of
                            // parent alters its placement; its own local values stay the same.
                            l.setParent(&s, /*keepWorld=*/false);
                        }},
        PlacementChange{"RootGrowsEvenly",
                        [](GameObject& r, GameObject&, GameObject&, GameObject&, GameObject&) {
                            r.transform().setLocalScale({1.6f, 1.6f, 1});
                        }},
        PlacementChange{"RootStretches",
                        [](GameObject& r, GameObject&, GameObject&, GameObject&, GameObject&) {
                            // Uneven scale above a turning object skews the shape by an amount
                            // that depends on the angle, so one correction at the change is not
                            // enough: the shape has to follow at every step.
                            r.transform().setLocalScale({1.6f, 0.8f, 1});
                        }},
        PlacementChange{"BodyTurnsAndMoves",
                        [](GameObject&, GameObject& b, GameObject&, GameObject&, GameObject&) {
                            b.transform().setLocalRotation(70);
                            b.transform().setLocalPosition({-1, 1, 0});
                        }},
        PlacementChange{"BodyStretches",
                        [](GameObject&, GameObject& b, GameObject&, GameObject&, GameObject&) {
                            b.transform().setLocalScale({1.5f, 0.6f, 1});
                        }}),
    [](const auto& info) { return std::string(info.param.what); });

// Each route by which a transform can change reaches the collider it places, at the next step,
// after steps in which nothing placed it anew (so the world had stopped looking at it): the shape
// is then where the transform is, on the body its object now belongs to.
struct TransformRoute {
    const char* what;
    // The objects: a turning root, the body under it, a middle object with the leaf's collider
    // under it, a spare object under the same body, and a second body beside the first.
    std::function<void(Physics& test, GameObject& root, GameObject& middle, GameObject& leaf, GameObject& spare,
                       GameObject& otherBody)>
        apply;
    // True when the route moves the leaf under the second body, which must then be the one its
    // collider reports.
    bool onOtherBody = false;
};
struct ShapeWatch : Physics, ::testing::WithParamInterface<TransformRoute> {};

TEST_P(ShapeWatch, ChangeByAnyRouteReachesTheShapeAtTheNextStep) {
    GameObject& root = object("Root", "Untagged", {0, 0});
    root.addComponent<Spinner>().degreesPerSecond = 30;
    GameObject& body = object("Body", "Untagged", {1, 0.5f}, &root);
    Rigidbody2D& firstBody = body.addComponent<Rigidbody2D>();
    firstBody.setBodyType(BodyType::Kinematic);
    GameObject& middle = object("Middle", "Untagged", {1, 0}, &body);
    GameObject& spare = object("Spare", "Untagged", {-1, 1.5f}, &body);
    GameObject& leaf = object("Leaf", "Untagged", {0.5f, 0}, &middle);
    BoxCollider2D& box = leaf.addComponent<BoxCollider2D>(Vec2{0.2f, 0.2f});
    GameObject& otherBody = object("OtherBody", "Untagged", {-4, -3});
    Rigidbody2D& secondBody = otherBody.addComponent<Rigidbody2D>();
    secondBody.setBodyType(BodyType::Kinematic);
    // Lets the shape settle first, with only the root turning, so the route below is the first
    // change that affects its place under the body.
    steps(5);
    GetParam().apply(*this, root, middle, leaf, spare, otherBody);
    for (int frame = 0; frame < 3; ++frame) {
        engine.step();
        const Transform& t = leaf.transform();
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0, 0})), &box) << "frame " << frame;
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0.09f, 0.09f})), &box) << "frame " << frame;
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0.12f, 0})), nullptr) << "frame " << frame;
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0, -0.12f})), nullptr) << "frame " << frame;
        // Checks ownership along with place: a shape could stand in the right spot while still
        // hanging on the body it was attached to before.
        ASSERT_EQ(box.attachedRigidbody(), GetParam().onOtherBody ? &secondBody : &firstBody) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ShapeWatch,
    ::testing::Values(
        TransformRoute{"LeafLocalPosition",
                       [](Physics&, GameObject&, GameObject&, GameObject& l, GameObject&, GameObject&) {
                           l.transform().setLocalPosition({0.1f, 0.7f, 0});
                       }},
        TransformRoute{"LeafWorldPosition",
                       [](Physics&, GameObject&, GameObject&, GameObject& l, GameObject&, GameObject&) {
                           l.transform().setPosition({2.5f, -1, 0});
                       }},
        TransformRoute{"MiddleLocalRotation",
                       [](Physics&, GameObject&, GameObject& m, GameObject&, GameObject&, GameObject&) {
                           m.transform().setLocalRotation(50);
                       }},
        TransformRoute{"MiddleWorldRotation",
                       [](Physics&, GameObject&, GameObject& m, GameObject&, GameObject&, GameObject&) {
                           m.transform().setRotation(-75);
                       }},
        TransformRoute{"LeafScale",
                       [](Physics&, GameObject&, GameObject&, GameObject& l, GameObject&, GameObject&) {
                           l.transform().setLocalScale({2, 0.5f, 1});
                       }},
        TransformRoute{"RootScaleAboveTheBody",
                       [](Physics&, GameObject& r, GameObject&, GameObject&, GameObject&, GameObject&) {
                           r.transform().setLocalScale({0.6f, 0.6f, 1});
                       }},
        TransformRoute{"NewParentUnderTheSameBody",
                       [](Physics&, GameObject&, GameObject&, GameObject& l, GameObject& s, GameObject&) {
                           l.setParent(&s, /*keepWorld=*/false);
                       }},
        TransformRoute{"NewParentThenThatParentMoves",
                       [](Physics& test, GameObject&, GameObject&, GameObject& l, GameObject& s, GameObject&) {
                           l.setParent(&s, /*keepWorld=*/false);
                           // The steps in between settle the leaf under its new parent. The later
                           // move is then noticed only if the collider follows the parents it has
                           // now, not the ones it began with.
                           test.steps(2);
                           s.transform().setLocalPosition({0.4f, -1.2f, 0});
                       }},
        TransformRoute{"NewParentUnderAnotherBody",
                       [](Physics&, GameObject&, GameObject&, GameObject& l, GameObject&, GameObject& o) {
                           l.setParent(&o, /*keepWorld=*/false);
                       },
                       /*onOtherBody=*/true},
        TransformRoute{"MovedWhileInactive",
                       [](Physics& test, GameObject&, GameObject& m, GameObject&, GameObject&, GameObject&) {
                           m.setActive(false);
                           test.steps(2);
                           // Changed while the middle object is inactive and steps go by, so the
                           // move has to be picked up when the object comes back, without any
                           // further change to its transform.
                           m.transform().setLocalPosition({-0.3f, 0.9f, 0});
                           test.steps(2);
                           m.setActive(true);
                       }},
        TransformRoute{"MovedWhileItsColliderIsOff",
                       [](Physics& test, GameObject&, GameObject& m, GameObject& l, GameObject&, GameObject&) {
                           l.getComponent<BoxCollider2D>()->setEnabled(false);
                           test.steps(1);
                           // It is the parent that turns, while the leaf's collider is off. On
                           // being enabled the collider must use the present placement and not the
                           // one it had when it was switched off.
                           m.transform().setLocalRotation(120);
                           test.steps(1);
                           l.getComponent<BoxCollider2D>()->setEnabled(true);
                       }}),
    [](const auto& info) { return std::string(info.param.what); });

// Each route by which the only dynamic body comes and goes takes the kinematic ring out of Box2D's
// broad phase and back: the world counts its live dynamic bodies instead of looking at each.
struct DynamicRoute {
    const char* what;
    std::function<void(Rigidbody2D&)> leave;
    std::function<void(Rigidbody2D&)> comeBack;  // empty: the body is gone for good
};
struct DynamicCount : Physics, ::testing::WithParamInterface<DynamicRoute> {};

// The ring's blade has no Rigidbody2D, so the ball is the only dynamic body and each route takes
// the count of live ones from one to zero and, where it can, back.
TEST_P(DynamicCount, TheRingIsInTheBroadPhaseExactlyWhileADynamicBodyIsLive) {
    GameObject& ring = object("Ring", "Untagged", {0, 3});
    ring.addComponent<Spinner>().degreesPerSecond = 90;
    object("Blade", "Protector", {0, -1.5f}, &ring).addComponent<BoxCollider2D>(Vec2{1.2f, 0.05f});
    Rigidbody2D& knife = ball("Knife", {5, -5}, 0.2f);
    knife.setGravityScale(0);
    const b2World& b2 = physics.world().b2();
    steps(2);
    EXPECT_GT(b2.GetProxyCount(), 0);
    GetParam().leave(knife);
    steps(2);
    EXPECT_EQ(b2.GetProxyCount(), 0);
    // For the destroyed body the reference must not be used again, so the test ends here.
    if (!GetParam().comeBack) return;
    GetParam().comeBack(knife);
    steps(1);
    // One step has to be enough to bring everything back. A count of 1 would mean that the knife
    // had returned alone.
    EXPECT_GT(b2.GetProxyCount(), 1);  // the ring's blade as well as the knife
}

INSTANTIATE_TEST_SUITE_P(
    Routes, DynamicCount,
    ::testing::Values(
        DynamicRoute{"BodyType", [](Rigidbody2D& b) { b.setBodyType(BodyType::Kinematic); },
                     [](Rigidbody2D& b) { b.setBodyType(BodyType::Dynamic); }},
        DynamicRoute{"ComponentEnabled", [](Rigidbody2D& b) { b.setEnabled(false); },
                     [](Rigidbody2D& b) { b.setEnabled(true); }},
        DynamicRoute{"ObjectActive", [](Rigidbody2D& b) { b.gameObject().setActive(false); },
                     [](Rigidbody2D& b) { b.gameObject().setActive(true); }},
        DynamicRoute{"Simulated", [](Rigidbody2D& b) { b.setSimulated(false); },
                     [](Rigidbody2D& b) { b.setSimulated(true); }},
        DynamicRoute{"Destroyed", [](Rigidbody2D& b) { destroy(&b.gameObject()); }, nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

// The child takes its place from a parent that the physics step itself moves, so it has to be
// placed after that motion. The blade begins 0.1 above the log's surface, so the two do not push
// each other.
TEST_F(Physics, KinematicChildOfAFallingBodyKeepsUpWithItInTheSameStep) {
    Rigidbody2D& log = ball("Log", {0, 20}, 1.0f);
    GameObject& stuck = object("Stuck", "Knife", {0, 1.6f}, &log.gameObject());
    BoxCollider2D& blade = stuck.addComponent<BoxCollider2D>(Vec2{0.2f, 1.0f});
    stuck.addComponent<Rigidbody2D>().setBodyType(BodyType::Kinematic);
    for (int frame = 0; frame < 30; ++frame) {
        engine.step();
        const Transform& t = stuck.transform();
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0, 0.49f})), &blade) << "frame " << frame;
        // A shape one step behind would stand too high by one frame's fall. That passes the 0.02
        // between the box's end and this point at about the eighth step, and reaches 0.08 by the
        // thirtieth.
        ASSERT_EQ(physics.overlapPoint(t.transformPoint({0, 0.52f})), nullptr) << "frame " << frame;
    }
}

TEST_F(Physics, MovingPlatformCarriesWhatItPushes) {
    // A kinematic paddle moved by its transform gets the motion's velocity, so it shoves a
    // resting ball along instead of passing through it.
    GameObject& paddle = object("Paddle", "Paddle", {-2, 0.5f});
    paddle.addComponent<BoxCollider2D>(Vec2{0.1f, 1});
    // Half a unit a step, as wide as the ball. Its face starts 1.7 from the ball, so it arrives
    // during the fourth of the ten steps.
    paddle.addComponent<Slider>().unitsPerSecond = {30, 0};
    paddle.addComponent<Rigidbody2D>().setBodyType(BodyType::Kinematic);
    Rigidbody2D& body = ball("Ball", {0, 0.25f}, 0.25f);
    body.setGravityScale(0);
    steps(10);
    // In touch, the centres are 0.05 + 0.25 = 0.3 apart; 0.2 leaves room for slight overlap. The
    // ball must also have taken up most of the paddle's 30 units a second, which a paddle that
    // merely jumped from place to place would not give it.
    EXPECT_GT(body.transform().position().x, paddle.transform().position().x + 0.2f);
    EXPECT_GT(body.velocity().x, 20);
}

// ---- life cycle ----

TEST_F(Physics, DeactivatedObjectStopsAndDestroyedObjectLeaves) {
    Rigidbody2D& body = ball("Ball", {0, 10});
    fixedBox("Floor", {0, -0.5f}, {4, 1});
    steps(1);
    EXPECT_EQ(physics.bodyCount(), 2u);

    body.gameObject().setActive(false);
    // Held for 30 steps and compared exactly, so gravity must not act at all while the object is
    // inactive.
    const float heldAt = body.transform().position().y;
    steps(30);
    EXPECT_EQ(body.transform().position().y, heldAt);

    // Moved while inactive, to a spot beyond the floor's edge at x = 2. On waking, the body must
    // start from the new transform and fall from there, not return to where it stopped.
    body.gameObject().transform().setPosition({5, 3, 0});
    body.gameObject().setActive(true);
    steps(1);
    EXPECT_NEAR(body.transform().position().x, 5, 1e-5);
    EXPECT_LT(body.transform().position().y, 3);

    // The body leaves with the step that follows; the one still counted afterwards is the floor's.
    destroy(&body.gameObject());
    steps(1);
    EXPECT_EQ(physics.bodyCount(), 1u);
}

TEST_F(Physics, SceneLoadRemovesTheBodiesOfTheOldScene) {
    Engine::registerScene("PhysicsTestEmpty", [](Scene&) {});
    ball("Ball", {0, 10});
    GameObject& kept = object("Kept", "Untagged", {0, 0});
    kept.addComponent<BoxCollider2D>();
    // Marks the object to survive the load, so it is the control: the ball's body must go, while
    // this one stays in the world and can still be found by a query.
    engine.keepAcrossLoads(kept);
    steps(1);
    EXPECT_EQ(physics.bodyCount(), 2u);
    engine.loadScene("PhysicsTestEmpty");
    steps(1);
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_EQ(physics.overlapPoint({0, 0}), kept.getComponent<BoxCollider2D>());
}

TEST_F(Physics, DynamicBodyOfMovedObjectJumpsToItsTransform) {
    Rigidbody2D& body = ball("Ball", {0, 0});
    body.setGravityScale(0);
    body.setVelocity({1, 0});
    steps(1);
    // Writing the transform of a dynamic body moves the body without touching its velocity, so the
    // next step carries on from the new place: 10 + 1/60 in x, and no change in y.
    body.transform().setPosition({10, 10, 0});
    steps(1);
    EXPECT_NEAR(body.position().x, 10 + kStep, 1e-5);
    EXPECT_NEAR(body.position().y, 10, 1e-5);
}

TEST_F(Physics, ZeroSizedColliderLogsOnceAndTakesNoContact) {
    // The log is shared by the whole program, so lines from earlier tests have to go before the
    // message is counted.
    DebugLog::clear();
    BoxCollider2D& floor = fixedBox("Flat", {0, -0.5f}, {4, 0});
    Rigidbody2D& body = ball("Ball", {0, 1}, 0.25f);
    steps(60);
    // A flat floor must not stop the ball: 60 steps of fall take it from 1 to about -4. The same
    // steps give the world 60 chances to repeat the message, which has to appear just once.
    EXPECT_LT(body.transform().position().y, -2);
    EXPECT_EQ(physics.overlapPoint({0, -0.5f}), nullptr);
    EXPECT_EQ(std::count_if(DebugLog::lines().begin(), DebugLog::lines().end(),
                            [](const DebugLog::Line& l) {
                                return l.text == "BoxCollider2D on 'Flat' has no area; it takes no contacts";
                            }),
              1);
    // Given an area again, the same collider must start to work at the next step; it now covers
    // heights -1 to 0, so the point that found nothing before lies in its middle.
    floor.setSize({4, 1});
    steps(1);
    EXPECT_EQ(physics.overlapPoint({0, -0.5f}), &floor);
}

// The world's step does not read the clock for Box2D's profile: the program's own timer stands
// in for the library's, so every phase of a busy step reads zero.
TEST_F(Physics, StepProfileIsNeverTimed) {
    fixedBox("Floor", {0, -0.5f}, {20, 1});
    // Ten columns and six rows, one unit apart, with radius 0.4, so the balls start clear of each
    // other and then pile up on the floor. That gives each phase real work, and a zero cannot come
    // from an idle step.
    for (int i = 0; i < 60; ++i) ball("Ball", {float(i % 10) - 5, 1 + float(i / 10)}, 0.4f);
    steps(30);
    const b2Profile& profile = physics.world().b2().GetProfile();
    EXPECT_EQ(profile.step, 0.0f);
    EXPECT_EQ(profile.collide, 0.0f);
    EXPECT_EQ(profile.solve, 0.0f);
    EXPECT_EQ(profile.solveInit + profile.solveVelocity + profile.solvePosition + profile.broadphase, 0.0f);
}

}  // namespace
