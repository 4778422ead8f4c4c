// The frame's walk over scene objects: activity in the hierarchy as remembered between changes,
// and the per-frame hooks of the components that have them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Activity as the definition has it: active itself, not destroyed, and so is every ancestor.
bool walkedActivity(const GameObject& object) {
    // Asks each object on the path for its own flags at every call and remembers no result, so a
    // stale answer from activeInHierarchy shows up as a difference.
    for (const GameObject* o = &object; o; o = o->parent())
        if (!o->activeSelf() || o->isDestroyed()) return false;
    return true;
}

// One case of the table. The text in what becomes part of the test's name, so it has to be unique
// and made of letters and digits.
struct ActivityChange {
    const char* what;
    std::function<void(GameObject& root, GameObject& middle, GameObject& leaf, GameObject& other)> apply;
    // Written out by hand, so the walk up the parents is itself checked against a known answer.
    bool leafActive;
};

class ActivityAfterChange : public ::testing::TestWithParam<ActivityChange> {};

// Each change comes after the leaf's activity was read (and so remembered) once.
TEST_P(ActivityAfterChange, ReadsAsTheWalkUpTheParentsSays) {
    Engine engine{kStep};
    GameObject& root = createObject("Root");
    GameObject& middle = createObject("Middle", &root);
    GameObject& leaf = createObject("Leaf", &middle);
    GameObject& other = createObject("Other");
    // Hidden before the change runs, so moving something under it is enough to make that object
    // inactive.
    other.setActive(false);
    ASSERT_TRUE(leaf.activeInHierarchy());
    // The middle object is read too, so both it and the leaf hold a remembered true that a change
    // has to overturn.
    ASSERT_TRUE(middle.activeInHierarchy());
    GetParam().apply(root, middle, leaf, other);
    EXPECT_EQ(leaf.activeInHierarchy(), GetParam().leafActive);
    EXPECT_EQ(leaf.activeInHierarchy(), walkedActivity(leaf));
    EXPECT_EQ(middle.activeInHierarchy(), walkedActivity(middle));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ActivityAfterChange,
    ::testing::Values(
        ActivityChange{"RootHidden", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.setActive(false); },
                       false},
        ActivityChange{"RootHiddenAndShown",
                       [](GameObject& r, GameObject&, GameObject&, GameObject&) {
                           r.setActive(false);
                           // Nothing reads the activity between hiding and showing, so two changes
                           // in a row must still end at true.
                           r.setActive(true);
                       },
                       true},
        ActivityChange{"LeafMovedUnderAHiddenObject",
                       [](GameObject&, GameObject&, GameObject& l, GameObject& o) { l.setParent(&o); }, false},
        ActivityChange{"MiddleMovedUnderAHiddenObject",
                       [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.setParent(&o); }, false},
        ActivityChange{"MovedAwayAndShownAgain",
                       [](GameObject&, GameObject& m, GameObject&, GameObject& o) {
                           // The read after this move makes the middle object remember false.
                           m.setParent(&o);
                           (void)m.activeInHierarchy();
                           // Showing the new parent has to reach two levels down, past the middle
                           // object's remembered false, to the leaf.
                           o.setActive(true);
                       },
                       true},
        ActivityChange{"HiddenParentLeftForTheRoot",
                       [](GameObject& r, GameObject& m, GameObject&, GameObject&) {
                           r.setActive(false);
                           (void)m.activeInHierarchy();
                           // The middle object was just read as inactive because of the root. Its
                           // own flag is still on and it now has no parent, so that remembered
                           // false must go, for the leaf below it as well.
                           m.setParent(nullptr);
                       },
                       true},
        ActivityChange{"LeafMovedAwayAndBackUnderAHiddenMiddle",
                       [](GameObject&, GameObject& m, GameObject& l, GameObject&) {
                           // As a root the leaf reads as active, and that is what it remembers.
                           l.setParent(nullptr);
                           (void)l.activeInHierarchy();
                           // The leaf is not a child at this moment, so hiding the middle object
                           // cannot reach it.
                           m.setActive(false);
                           // Only this move can tell the leaf that its remembered true no longer
                           // holds.
                           l.setParent(&m);
                       },
                       false}),
    [](const auto& info) { return std::string(info.param.what); });

// Counts the hooks it hears, by the name of the class that heard them.
struct HookLog {
    std::vector<std::string> heard;
};

struct Updating : Component {
    explicit Updating(HookLog& l) : log(l) {}
    HookLog& log;
    void update() override { log.heard.push_back("update"); }
};
// Its update comes from the class it derives from.
struct UpdatingByInheritance : Updating {
    using Updating::Updating;
};
struct LateOnly : Component {
    explicit LateOnly(HookLog& l) : log(l) {}
    HookLog& log;
    void onStarted() override { log.heard.push_back("started"); }
    void lateUpdate() override { log.heard.push_back("late"); }
};
// Has a start hook but neither update nor lateUpdate, so it shows that being started does not
// depend on having a per-frame hook.
struct Quiet : Component {
    explicit Quiet(HookLog& l) : log(l) {}
    HookLog& log;
    void onStarted() override { log.heard.push_back("quiet started"); }
};

TEST(FrameHooks, EveryComponentWithAHookHearsItEachFrameAndLateComersStart) {
    Engine engine{kStep};
    HookLog log;
    GameObject& a = createObject("A");
    a.addComponent<Quiet>(log);
    a.addComponent<UpdatingByInheritance>(log);
    GameObject& b = createObject("B");
    b.addComponent<Quiet>(log);
    engine.step();
    // Both starts come before the update although the second belongs to a later object: the frame
    // finishes starting components before it updates them.
    EXPECT_EQ(log.heard, (std::vector<std::string>{"quiet started", "quiet started", "update"}));
    log.heard.clear();
    b.addComponent<LateOnly>(log);  // an object that had no hook gains one
    b.addComponent<Updating>(log);
    engine.step();
    // The late hook is heard last although its component was added to b ahead of the updating one,
    // because the updates of all objects come before the late updates. The Quiet components do not
    // start a second time.
    EXPECT_EQ(log.heard, (std::vector<std::string>{"started", "update", "update", "late"}));
    log.heard.clear();
    a.setActive(false);
    engine.step();
    // What remains comes from b alone; the update of the inactive object a is gone.
    EXPECT_EQ(log.heard, (std::vector<std::string>{"update", "late"}));
}

// Kept across scene loads before its first frame: it starts in the scene it moved to.
TEST(FrameHooks, AComponentKeptAcrossLoadsBeforeItsFirstFrameStartsThere) {
    Engine engine{kStep};
    HookLog log;
    engine.step();  // both scenes have had a start pass with nothing to start
    GameObject& kept = createObject("Kept");
    kept.addComponent<Quiet>(log);
    // Moved while its start is still pending, so the next frame has to find it in the scene it
    // went to.
    engine.keepAcrossLoads(kept);
    engine.step();
    // Exactly one entry: the start is neither lost in the move nor run twice.
    EXPECT_EQ(log.heard, (std::vector<std::string>{"quiet started"}));
}

// The frame's lists of components with hooks stay in step with what happens mid-frame. Four
// objects in creation order: the actor (acts from its update, once), B with update and late
// update, C with update only, D with late update only. Each names what it hears.
struct Named : Component {
    Named(HookLog& l, std::string n) : log(l), name(std::move(n)) {}
    HookLog& log;
    std::string name;
};
struct BothHooks : Named {
    using Named::Named;
    void update() override { log.heard.push_back(name); }
    void lateUpdate() override { log.heard.push_back(name + " late"); }
};
struct UpdateHook : Named {
    using Named::Named;
    void update() override { log.heard.push_back(name); }
};
struct LateHook : Named {
    using Named::Named;
    void lateUpdate() override { log.heard.push_back(name + " late"); }
};
struct Actor : Named {
    using Named::Named;
    // What to do in the middle of the frame; when empty, update just records the name.
    std::function<void()> act;
    void update() override {
        log.heard.push_back(name);
        // The exchange empties act before the call, so the action runs once, and the function
        // being run lives in a temporary outside the component. That matters because the action
        // may destroy this very actor, as one case does. For the same reason nothing here touches
        // a member after the call.
        if (act) std::exchange(act, nullptr)();
    }
};

struct MidFrameChange {
    const char* what;
    std::function<void(Engine&, HookLog&, GameObject& actor, GameObject& b, GameObject& c, GameObject& d)> apply;
    std::vector<std::string> firstFrame;   // the frame the change is made in
    std::vector<std::string> secondFrame;
    // A component with both hooks counts twice. The starting objects give a, b and c for update
    // plus b and d for late update, so 5.
    size_t listed;  // the active scene's update and late-update list entries after the second frame
};
class FrameLists : public ::testing::TestWithParam<MidFrameChange> {};

// Takes three frames. The first starts the components and confirms the usual order, the second
// carries the change, and the third shows what the lists have settled to. A case's firstFrame is
// therefore the second step here.
TEST_P(FrameLists, HoldWhatTheHooksOfThatFrameMeet) {
    Engine engine{kStep};
    HookLog log;
    GameObject& a = createObject("A");
    Actor& actor = a.addComponent<Actor>(log, "a");
    GameObject& b = createObject("B");
    b.addComponent<BothHooks>(log, "b");
    GameObject& c = createObject("C");
    c.addComponent<UpdateHook>(log, "c");
    GameObject& d = createObject("D");
    d.addComponent<LateHook>(log, "d");
    engine.step();
    ASSERT_EQ(log.heard, (std::vector<std::string>{"a", "b", "c", "b late", "d late"}));
    log.heard.clear();
    // Armed only after a normal frame, so the change meets lists that are already filled. The
    // actor was created first, so b, c and d still have their turn ahead of them when it acts.
    actor.act = [&] { GetParam().apply(engine, log, a, b, c, d); };
    engine.step();
    EXPECT_EQ(log.heard, GetParam().firstFrame);
    log.heard.clear();
    engine.step();
    EXPECT_EQ(log.heard, GetParam().secondFrame);
    EXPECT_EQ(engine.activeScene().updateListSize() + engine.activeScene().lateUpdateListSize(), GetParam().listed);
}

using Heard = std::vector<std::string>;
// The order of an undisturbed frame: updates in creation order, then late updates in creation
// order.
const Heard kEveryHook{"a", "b", "c", "b late", "d late"};

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameLists,
    ::testing::Values(
        MidFrameChange{"AddedToTheActingObject",
                       [](Engine&, HookLog& l, GameObject& a, GameObject&, GameObject&, GameObject&) {
                           // Not heard in the frame it is added. From the next one it comes right
                           // after a and before b, by its object's place and not at the end of the
                           // list. One new entry makes 5 + 1 = 6.
                           a.addComponent<UpdateHook>(l, "a2");
                       },
                       kEveryHook, Heard{"a", "a2", "b", "c", "b late", "d late"}, 6},
        MidFrameChange{"LateHookAddedToALaterObject",
                       [](Engine&, HookLog& l, GameObject&, GameObject&, GameObject& c, GameObject&) {
                           // The late updates of this frame are still to come, yet the new
                           // component waits for the next frame, where it falls between b and d.
                           c.addComponent<LateHook>(l, "c2");
                       },
                       kEveryHook, Heard{"a", "b", "c", "b late", "c2 late", "d late"}, 6},
        MidFrameChange{"NewObjectWithBothHooks",
                       [](Engine&, HookLog& l, GameObject&, GameObject&, GameObject&, GameObject&) {
                           // The newest object goes last in both passes, and its two hooks make 5
                           // + 2 = 7 entries.
                           createObject("E").addComponent<BothHooks>(l, "e");
                       },
                       kEveryHook, Heard{"a", "b", "c", "e", "b late", "d late", "e late"}, 7},
        MidFrameChange{"LaterComponentDisabled",
                       [](Engine&, HookLog&, GameObject&, GameObject& b, GameObject&, GameObject&) {
                           // Takes effect at once: b has not had its turn, so it misses both its
                           // update and its late update in this frame. Its entries stay listed,
                           // hence still 5.
                           b.getComponent<BothHooks>()->setEnabled(false);
                       },
                       Heard{"a", "c", "d late"}, Heard{"a", "c", "d late"}, 5},
        MidFrameChange{"LaterComponentDisabledAndEnabledAgain",
                       [](Engine&, HookLog&, GameObject&, GameObject& b, GameObject&, GameObject&) {
                           b.getComponent<BothHooks>()->setEnabled(false);
                           // Back on before its turn comes, so b misses nothing. The count of 5
                           // shows that enabling it again adds no second entry.
                           b.getComponent<BothHooks>()->setEnabled(true);
                       },
                       kEveryHook, kEveryHook, 5},
        MidFrameChange{"LaterObjectDeactivated",
                       [](Engine&, HookLog&, GameObject&, GameObject& b, GameObject&, GameObject&) {
                           // Heard and counted just like a disabled component: silent from this
                           // frame on, but still listed.
                           b.setActive(false);
                       },
                       Heard{"a", "c", "d late"}, Heard{"a", "c", "d late"}, 5},
        MidFrameChange{"LaterObjectDestroyedAtTheEndOfTheFrame",
                       [](Engine&, HookLog&, GameObject&, GameObject& b, GameObject&, GameObject&) { destroy(&b); },
                       kEveryHook, Heard{"a", "c", "d late"}, 3},
        MidFrameChange{"LaterObjectDestroyedAtOnce",
                       [](Engine&, HookLog&, GameObject&, GameObject& b, GameObject&, GameObject&) {
                           // Unlike destroy, which lets b finish the frame, this silences it
                           // before its turn. Both of its entries go, so 5 - 2 = 3.
                           destroyImmediate(&b);
                       },
                       Heard{"a", "c", "d late"}, Heard{"a", "c", "d late"}, 3},
        MidFrameChange{"LateOnlyComponentDestroyed",
                       [](Engine&, HookLog&, GameObject&, GameObject&, GameObject&, GameObject& d) {
                           // Destroys the component and not its object, and it is still heard in
                           // this frame's late updates. One entry goes, leaving 4.
                           destroy(d.getComponent<LateHook>());
                       },
                       kEveryHook, Heard{"a", "b", "c", "b late"}, 4},
        MidFrameChange{"ActingObjectDestroyedAtOnce",
                       [](Engine&, HookLog&, GameObject& a, GameObject&, GameObject&, GameObject&) {
                           // The actor removes itself while its own update is running. Its name
                           // was recorded before it acted, and b must still come next without
                           // being skipped. One entry goes, leaving 4.
                           destroyImmediate(&a);
                       },
                       Heard{"a", "b", "c", "b late", "d late"}, Heard{"b", "c", "b late", "d late"}, 4},
        // Moved out of the scene whose list is being walked: it is not met there again, and the
        // kept scene, which walks first, meets it from the next frame.
        MidFrameChange{"LaterObjectKeptAcrossLoads",
                       [](Engine& e, HookLog&, GameObject&, GameObject&, GameObject& c, GameObject&) {
                           // c loses its turn in this frame, because it leaves before the walk
                           // gets to it. The count covers the active scene alone, so it drops to 4
                           // although c is heard again in the next frame.
                           e.keepAcrossLoads(c);
                       },
                       Heard{"a", "b", "b late", "d late"}, Heard{"c", "a", "b", "b late", "d late"}, 4}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
