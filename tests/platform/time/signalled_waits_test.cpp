// Condition waits woken by a signal: asked again only in a frame whose timed phase follows a
// raise, so they resume in the very frame an every-frame wait on the same condition resumes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFrames = 12;

struct Host : Component {};

/// Runs what a case does inside a frame, in its update phase (before the timed phase).
struct Actor : Component {
    std::function<void()> onUpdate;
    void update() override {
        if (onUpdate) onUpdate();
    }
};

struct WaitLog {
    int conditionCalls = 0;
    std::vector<int64_t> wakes;
};

Sequence waitUntilEmpty(Ref<GameObject> box, bool signalled, WaitLog& log) {
    auto isEmpty = [box, &log] {
        ++log.conditionCalls;
        return !box || box->children().empty();
    };
    auto empty = signalled ? until(box->childrenChanged(), isEmpty) : until(isEmpty);
    co_await empty;
    log.wakes.push_back(Engine::current().frameCount());
}

/// The box under watch, its first child, and the owners of the two waits.
struct World {
    GameObject* box = nullptr;
    GameObject* first = nullptr;
    GameObject* hosts = nullptr;
};

enum class When { BetweenFrames, InUpdate };
struct Step {
    int frame;  // between this frame and the one before, or in this frame's update
    std::function<void(World&)> act;
    When when = When::BetweenFrames;
};

struct SignalledCase {
    std::string name;
    std::vector<Step> steps;
    std::vector<int64_t> wakes;  // of the signalled wait; the every-frame one must agree
    int signalledCalls;          // its condition calls, the first (at the await) included
};
std::ostream& operator<<(std::ostream& out, const SignalledCase& c) { return out << c.name; }

class SignalledWaits : public ::testing::TestWithParam<SignalledCase> {};

TEST_P(SignalledWaits, ResumeInTheFrameAnEveryFrameWaitDoesAndAskOnlyAfterARaise) {
    const SignalledCase& c = GetParam();
    Engine e(kStep);
    World w;
    w.box = &createObject("box");
    w.first = &createObject("first", w.box);
    w.hosts = &createObject("hosts");
    Host& signalledHost = w.hosts->addComponent<Host>();
    Host& everyFrameHost = w.hosts->addComponent<Host>();
    WaitLog signalled, everyFrame;
    signalledHost.startSequence(waitUntilEmpty(w.box, true, signalled));
    everyFrameHost.startSequence(waitUntilEmpty(w.box, false, everyFrame));
    Actor& actor = createObject("actor").addComponent<Actor>();
    int frame = 0;
    auto run = [&](When when) {
        for (const Step& s : c.steps)
            if (s.frame == frame && s.when == when) s.act(w);
    };
    actor.onUpdate = [&] { run(When::InUpdate); };
    for (; frame < kFrames; ++frame) {
        run(When::BetweenFrames);
        e.step();
    }
    EXPECT_EQ(signalled.wakes, c.wakes);
    EXPECT_EQ(everyFrame.wakes, c.wakes) << "the case itself is off: the every-frame wait disagrees";
    EXPECT_EQ(signalled.conditionCalls, c.signalledCalls);
}

GameObject* addChild(World& w, const char* name) { return &createObject(name, w.box); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalledWaits,
    ::testing::Values(
        SignalledCase{"NothingHappens", {}, {}, 1},
        SignalledCase{"ChildReparented", {{3, [](World& w) { w.first->setParent(nullptr); }}}, {3}, 2},
        SignalledCase{"ChildReparentedInUpdate", {{3, [](World& w) { w.first->setParent(nullptr); }, When::InUpdate}}, {3}, 2},
        // Queued in a frame: it leaves its parent with the frame's destroys, seen the frame after.
        SignalledCase{"ChildDestroyedAtEndOfFrame", {{3, [](World& w) { destroy(w.first); }, When::InUpdate}}, {4}, 2},
        SignalledCase{"ChildDestroyedAtOnce", {{3, [](World& w) { destroyImmediate(w.first); }}}, {3}, 2},
        SignalledCase{"RaisedButStillFull",
                      {{2, [](World& w) { addChild(w, "second"); }},
                       {5, [](World& w) { w.first->setParent(nullptr); }},
                       {8, [](World& w) { destroyImmediate(w.box->children().front()); }}},
                      {8},
                      4},
        SignalledCase{"RaisedSeveralTimesInOneFrame",
                      {{4,
                        [](World& w) {
                            GameObject* second = addChild(w, "second");
                            w.first->setParent(nullptr);
                            second->setParent(nullptr);
                        }}},
                      {4},
                      2},
        SignalledCase{"SourceDestroyedWhileWaitedOn", {{6, [](World& w) { destroyImmediate(w.box); }}}, {6}, 2},
        SignalledCase{"SourceDestroyedAtEndOfFrame", {{6, [](World& w) { destroy(w.box); }, When::InUpdate}}, {7}, 2},
        SignalledCase{"OwnerDestroyedWhileWaiting",
                      {{2, [](World& w) { destroy(w.hosts); }, When::InUpdate},
                       {5, [](World& w) { w.first->setParent(nullptr); }},
                       {7, [](World& w) { destroyImmediate(w.box); }}},
                      {},
                      1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
