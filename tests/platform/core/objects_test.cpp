// Scene objects: hook order, activity through the hierarchy, deferred destroy, and re-parenting
// that keeps (or not) the world placement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60.0;

/// Writes "<name> <hook>" into a shared list for every hook.
struct HookLog : Component {
    // Keeps a reference to the list, so the list has to be declared before the engine: engine
    // teardown can still run the disabled and destroyed hooks.
    HookLog(std::string n, std::vector<std::string>& out) : name(std::move(n)), log(out) {}
    std::string name;
    std::vector<std::string>& log;
    void note(const char* hook) { log.push_back(name + " " + hook); }
    void onCreated() override { note("created"); }
    void onEnabled() override { note("enabled"); }
    void onStarted() override { note("started"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDisabled() override { note("disabled"); }
    void onDestroyed() override { note("destroyed"); }
};

TEST(Hooks, RunCreatedEnabledStartedUpdateLateThenDisabledDestroyed) {
    std::vector<std::string> log;  // outlives the engine
    Engine e(kStep);
    GameObject& object = createObject("o");
    object.addComponent<HookLog>("o", log);
    e.step();
    // No frame is running here, so the destroy takes effect at once and the last two entries are
    // already in the list when it is compared.
    destroy(&object);
    EXPECT_EQ(log, (std::vector<std::string>{"o created", "o enabled", "o started", "o update", "o late", "o disabled",
                                             "o destroyed"}));
}

TEST(Hooks, AComponentAddedToAHiddenObjectWaitsForItsFirstShowing) {
    std::vector<std::string> log;
    Engine e(kStep);
    GameObject& object = createObject("o");
    // Hidden before the component is attached; the other way round, the created and enabled hooks
    // would already have run.
    object.setActive(false);
    object.addComponent<HookLog>("o", log);
    e.step();
    // Not even the created hook has run, although a whole frame has passed.
    EXPECT_TRUE(log.empty());
    object.setActive(true);
    e.step();
    EXPECT_EQ(log, (std::vector<std::string>{"o created", "o enabled", "o started", "o update", "o late"}));
}

TEST(Activity, HidingAParentDisablesTheWholeSubtreeAndShowingItEnablesWhatIsActiveItself) {
    std::vector<std::string> log;
    Engine e(kStep);
    GameObject& root = createObject("root");
    GameObject& child = createObject("child", &root);
    GameObject& hiddenChild = createObject("hidden", &root);
    GameObject& grandchild = createObject("grandchild", &child);
    child.addComponent<HookLog>("child", log);
    grandchild.addComponent<HookLog>("grandchild", log);
    // Inactive by its own setting, not through its parent. This is the case that showing the root
    // must leave alone.
    hiddenChild.setActive(false);
    hiddenChild.addComponent<HookLog>("hidden", log);
    e.step();
    // Drops the start-up entries so that the lists below hold just what hiding and showing cause.
    log.clear();

    root.setActive(false);
    // The two queries differ here: the object's own setting is untouched, while the state through
    // the hierarchy follows the hidden root.
    EXPECT_FALSE(grandchild.activeInHierarchy());
    EXPECT_TRUE(grandchild.activeSelf());
    // The parent's hook comes before the child's, both when hiding and when showing. The hidden
    // child is missing from both lists because it was never enabled.
    EXPECT_EQ(log, (std::vector<std::string>{"child disabled", "grandchild disabled"}));
    log.clear();
    e.step();
    EXPECT_TRUE(log.empty());  // no updates while hidden

    root.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"child enabled", "grandchild enabled"}));
    EXPECT_FALSE(hiddenChild.activeInHierarchy());
}

TEST(Activity, MovingUnderAHiddenParentDisablesAndBackEnables) {
    std::vector<std::string> log;
    Engine e(kStep);
    GameObject& hiddenParent = createObject("hiddenParent");
    hiddenParent.setActive(false);
    GameObject& object = createObject("o");
    object.addComponent<HookLog>("o", log);
    // Attaching to an active object has already run hooks; they are cleared away so that only the
    // two moves are recorded.
    log.clear();
    object.setParent(&hiddenParent);
    object.setParent(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"o disabled", "o enabled"}));
}

/// Destroys its target in its update and notes what it sees of it for the rest of the frame.
struct Destroyer : Component {
    GameObject* target = nullptr;
    Ref<GameObject> seen;
    bool queuedInFrame = false;
    bool aliveInFrame = false;
    bool childQueuedInFrame = false;
    void update() override {
        // The component updates in each step, so it does nothing until the test gives it a target.
        if (!target) return;
        // The reference is taken before the destroy. It turns false once the object is really
        // gone, so the test can still ask after the frame, when the plain pointer may no longer be
        // used.
        seen = target;
        destroy(target);
        queuedInFrame = target->isDestroyQueued();
        // Checks that queuing an object also queues what hangs below it. The test for an empty
        // list comes first because front() on an empty list is undefined.
        childQueuedInFrame = !target->children().empty() && target->children().front()->isDestroyQueued();
        aliveInFrame = bool(seen);
        // Cleared because the object is freed at the end of this frame and the next update must
        // not touch it.
        target = nullptr;
    }
};

// Looks at the object from another component in the late pass, which follows the update pass that
// queued the destroy. This covers the stretch between the destroy call and the end of the frame.
struct LateWitness : Component {
    Ref<GameObject> watched;
    bool aliveInLateUpdate = false;
    void lateUpdate() override { aliveInLateUpdate = bool(watched); }
};

TEST(DeferredDestroy, InsideAFrameTheObjectLastsToTheFramesEnd) {
    Engine e(kStep);
    GameObject& victim = createObject("victim");
    GameObject& victimChild = createObject("child", &victim);
    const Ref<GameObject> childRef(&victimChild);
    Destroyer& destroyer = createObject("destroyer").addComponent<Destroyer>();
    LateWitness& witness = createObject("witness").addComponent<LateWitness>();
    witness.watched = &victim;
    e.step();  // start-up frame: nothing to destroy yet
    destroyer.target = &victim;
    e.step();
    EXPECT_TRUE(destroyer.aliveInFrame);
    EXPECT_TRUE(destroyer.queuedInFrame);
    EXPECT_TRUE(destroyer.childQueuedInFrame);
    EXPECT_TRUE(witness.aliveInLateUpdate);
    // Read after the step has returned, so the frame has ended and the queued objects are gone;
    // the child goes with its parent.
    EXPECT_FALSE(destroyer.seen);
    EXPECT_FALSE(childRef);
}

TEST(DeferredDestroy, OutsideAFrameItIsAtOnceAndDestroyImmediateAlwaysIs) {
    Engine e(kStep);
    GameObject& a = createObject("a");
    const Ref<GameObject> aRef(&a);
    destroy(&a);
    EXPECT_FALSE(aRef);

    struct Now : Component {
        GameObject* target = nullptr;
        bool goneAtOnce = false;
        void update() override {
            if (!target) return;
            // Made before the destroy, since it is how the next lines can tell that the object
            // went without touching the freed memory.
            const Ref<GameObject> ref(target);
            destroyImmediate(target);
            // Measured inside update, so it tells an immediate destroy from one put off to the
            // frame's end. A check after the step could not tell them apart.
            goneAtOnce = !ref;
            target = nullptr;
        }
    };
    Now& now = createObject("now").addComponent<Now>();
    now.target = &createObject("b");
    e.step();
    EXPECT_TRUE(now.goneAtOnce);
}

TEST(DeferredDestroy, NotQueuedObjectsAndDestroyingTwiceAreHarmless) {
    Engine e(kStep);
    GameObject& a = createObject("a");
    EXPECT_FALSE(a.isDestroyQueued());
    // A null pointer is accepted and ignored. The cast is there to say which type of object is
    // meant, as a bare nullptr does not.
    destroy(static_cast<GameObject*>(nullptr));
    struct Twice : Component {
        GameObject* target = nullptr;
        void update() override {
            if (!target) return;
            destroy(target);
            // The object is already queued by the line above and still alive, so the second call
            // must neither free it twice nor fail.
            destroy(target);
            target = nullptr;
        }
    };
    const Ref<GameObject> ref(&a);
    createObject("t").addComponent<Twice>().target = &a;
    e.step();
    EXPECT_FALSE(ref);
}

// ---- re-parenting ----

struct Placement {
    Vec3 position;
    float rotation;
    Vec3 scale;
};
struct ParentCase {
    const char* name;
    Placement parent;
    Placement child;  // world placement before the move
};
std::ostream& operator<<(std::ostream& out, const ParentCase& c) { return out << c.name; }

// Sets local values. For an object without a parent these are also its world placement, which is
// why the tests call it before setParent.
void place(GameObject& object, const Placement& p) {
    object.transform().setLocalPosition(p.position);
    object.transform().setLocalRotation(p.rotation);
    object.transform().setLocalScale(p.scale);
}

float angleDifference(float a, float b) {
    // Angles that differ by whole turns count as equal. fmod leaves a value between -360 and 360
    // with the sign of the difference, and the two corrections bring it into -180 to 180. For 350
    // and -5 the difference is 355, which becomes -5.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

class KeepWorldReparent : public ::testing::TestWithParam<ParentCase> {};

// Reads the world placement after moving under the parent, then moves back to the root and reads
// the local one. Small tolerances are needed because the values go through the parent's inverse
// and back in floating point.
TEST_P(KeepWorldReparent, KeepsTheWorldPositionRotationAndScale) {
    const ParentCase& c = GetParam();
    Engine e(kStep);
    GameObject& parent = createObject("parent");
    place(parent, c.parent);
    GameObject& object = createObject("object");
    place(object, c.child);

    object.setParent(&parent, /*keepWorld=*/true);
    const Transform& t = object.transform();
    EXPECT_NEAR(t.position().x, c.child.position.x, 1e-4);
    EXPECT_NEAR(t.position().y, c.child.position.y, 1e-4);
    EXPECT_NEAR(t.position().z, c.child.position.z, 1e-4);
    EXPECT_NEAR(angleDifference(t.rotation(), c.child.rotation), 0, 1e-3);
    EXPECT_NEAR(t.lossyScale().x, c.child.scale.x, 1e-5);
    EXPECT_NEAR(t.lossyScale().y, c.child.scale.y, 1e-5);

    // And back to the root: the world placement still holds.
    object.setParent(nullptr, true);
    // At the root, local and world values are the same, so reading the local ones also shows that
    // nothing of the former parent is left in them.
    EXPECT_NEAR(t.localPosition().x, c.child.position.x, 1e-4);
    EXPECT_NEAR(t.localPosition().y, c.child.position.y, 1e-4);
    EXPECT_NEAR(t.localScale().x, c.child.scale.x, 1e-5);
}

// In "Scaled", a child at (3, 3) under a parent at (2, 1) with scale 2 needs the local position
// (0.5, 1) and local scale 0.5. In "Turned", the offset (1, 2) turned back by 90 degrees becomes
// (2, -1), and the local rotation is 30 - 90 = -60. The last case scales x and y differently but
// leaves both objects unturned: an uneven scale combined with a turn would skew the child, which
// position, rotation and scale cannot express.
INSTANTIATE_TEST_SUITE_P(
    Parents, KeepWorldReparent,
    ::testing::Values(ParentCase{"Moved", {{2, 1, 0}, 0, {1, 1, 1}}, {{3, 3, 0}, 30, {1, 1, 1}}},
                      ParentCase{"Turned", {{2, 1, 0}, 90, {1, 1, 1}}, {{3, 3, 0}, 30, {1, 1, 1}}},
                      ParentCase{"Scaled", {{2, 1, 0}, 0, {2, 2, 1}}, {{3, 3, 0}, 30, {1, 1, 1}}},
                      ParentCase{"TurnedAndScaled", {{-1, 4, 1}, 135, {0.5f, 0.5f, 1}}, {{3, -2, 2}, -40, {1.5f, 1.5f, 1}}},
                      ParentCase{"FlattenedUnturned", {{0, 0, 0}, 0, {2, 0.5f, 1}}, {{1, 1, 0}, 0, {1, 1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reparent, WithoutKeepingTheWorldTheLocalValuesStayAndTheParentCarriesThem) {
    Engine e(kStep);
    GameObject& parent = createObject("parent");
    place(parent, {{2, 1, 0}, 90, {2, 2, 1}});
    GameObject& object = createObject("object");
    place(object, {{1, 0, 0}, 10, {1, 1, 1}});
    object.setParent(&parent, /*keepWorld=*/false);
    const Transform& t = object.transform();
    // Compared exactly, since these values must be left untouched and not recomputed.
    EXPECT_EQ(t.localPosition(), (Vec3{1, 0, 0}));
    EXPECT_NEAR(t.position().x, 2.0f, 1e-4);  // (1, 0) scaled by 2, turned a quarter: (0, 2)
    // The parent's own position is added after scaling and turning: (2, 1) + (0, 2) = (2, 3). The
    // rotations add up in the same way, 90 + 10 = 100.
    EXPECT_NEAR(t.position().y, 3.0f, 1e-4);
    EXPECT_NEAR(angleDifference(t.rotation(), 100), 0, 1e-3);
    EXPECT_NEAR(t.lossyScale().x, 2.0f, 1e-5);
}

}  // namespace
