/*
 * Checks that coroutine waits end on exact frame numbers and stop when their owner is deactivated,
 * and that a component's hooks run in a fixed order.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"

using namespace engine;

namespace {
struct Probe : Component {
    explicit Probe(std::vector<std::string>& log) : events(log) {}
    std::vector<std::string>& events;
    void onCreated() override { events.push_back("created"); }
    void onEnabled() override { events.push_back("enabled"); }
    void onStarted() override { events.push_back("started"); }
    void update() override { events.push_back("update"); }
    void onDisabled() override { events.push_back("disabled"); }
    void onDestroyed() override { events.push_back("destroyed"); }
};

// Holds marks by reference across its waits, so the vector has to outlive the sequence, not just
// this call.
Sequence waitThenMark(double s, std::vector<int64_t>& marks) {
    co_await seconds(s);
    marks.push_back(Engine::current().frameCount());
    co_await seconds(s);
    marks.push_back(Engine::current().frameCount());
}
}  // namespace

TEST(Sequence, ChainedWaitsLandOnExactFrames) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still logs into it
    Engine e;
    auto& probe = createObject("a").addComponent<Probe>(log);
    std::vector<int64_t> marks;
    probe.startSequence(waitThenMark(0.3, marks));
    for (int i = 0; i < 40; ++i) e.step();
    // 0.3 s is 18 steps of 1/60 s, and the second wait counts on from the end of the first: 18,
    // then 36. The 40 steps cover frames 0 to 39.
    EXPECT_EQ(marks, (std::vector<int64_t>{18, 36}));
}

TEST(Sequence, StopsWithItsOwner) {
    std::vector<std::string> log;
    Engine e;
    auto& obj = createObject("a");
    auto& probe = obj.addComponent<Probe>(log);
    std::vector<int64_t> marks;
    probe.startSequence(waitThenMark(0.1, marks));
    e.step();
    obj.setActive(false);
    for (int i = 0; i < 30; ++i) e.step();
    // Left active, the waits would have ended in frames 6 and 12, well within the 31 steps.
    EXPECT_TRUE(marks.empty());
}

TEST(Objects, HooksRunInOrder) {
    std::vector<std::string> log;
    Engine e;
    auto& obj = createObject("a");
    Ref<Probe> ref(&obj.addComponent<Probe>(log));
    e.step();
    destroy(&obj);
    // Destroying between frames takes effect at once: no step has run since.
    EXPECT_FALSE(ref);
    EXPECT_EQ(log, (std::vector<std::string>{"created", "enabled", "started", "update", "disabled", "destroyed"}));
}
