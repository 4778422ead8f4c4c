// The frame's walk over scene objects: activity in the hierarchy as remembered between changes,
// and the per-frame hooks of the components that have them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Activity as the definition has it: active itself, not destroyed, and so is every ancestor.
bool walkedActivity(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (!o->activeSelf() || o->isDestroyed()) return false;
    return true;
}

struct ActivityChange {
    const char* what;
    std::function<void(GameObject& root, GameObject& middle, GameObject& leaf, GameObject& other)> apply;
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
    other.setActive(false);
    ASSERT_TRUE(leaf.activeInHierarchy());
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
                           r.setActive(true);
                       },
                       true},
        ActivityChange{"LeafMovedUnderAHiddenObject",
                       [](GameObject&, GameObject&, GameObject& l, GameObject& o) { l.setParent(&o); }, false},
        ActivityChange{"MiddleMovedUnderAHiddenObject",
                       [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.setParent(&o); }, false},
        ActivityChange{"MovedAwayAndShownAgain",
                       [](GameObject&, GameObject& m, GameObject&, GameObject& o) {
                           m.setParent(&o);
                           (void)m.activeInHierarchy();
                           o.setActive(true);
                       },
                       true},
        ActivityChange{"HiddenParentLeftForTheRoot",
                       [](GameObject& r, GameObject& m, GameObject&, GameObject&) {
                           r.setActive(false);
                           (void)m.activeInHierarchy();
                           m.setParent(nullptr);
                       },
                       true},
        ActivityChange{"LeafMovedAwayAndBackUnderAHiddenMiddle",
                       [](GameObject&, GameObject& m, GameObject& l, GameObject&) {
                           l.setParent(nullptr);
                           (void)l.activeInHierarchy();
                           m.setActive(false);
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
    EXPECT_EQ(log.heard, (std::vector<std::string>{"quiet started", "quiet started", "update"}));
    log.heard.clear();
    b.addComponent<LateOnly>(log);  // an object that had no hook gains one
    b.addComponent<Updating>(log);
    engine.step();
    EXPECT_EQ(log.heard, (std::vector<std::string>{"started", "update", "update", "late"}));
    log.heard.clear();
    a.setActive(false);
    engine.step();
    EXPECT_EQ(log.heard, (std::vector<std::string>{"update", "late"}));
}

// Kept across scene loads before its first frame: it starts in the scene it moved to.
TEST(FrameHooks, AComponentKeptAcrossLoadsBeforeItsFirstFrameStartsThere) {
    Engine engine{kStep};
    HookLog log;
    engine.step();  // both scenes have had a start pass with nothing to start
    GameObject& kept = createObject("Kept");
    kept.addComponent<Quiet>(log);
    engine.keepAcrossLoads(kept);
    engine.step();
    EXPECT_EQ(log.heard, (std::vector<std::string>{"quiet started"}));
}

}  // namespace
