// Delayed and repeating calls owned by a component: when they fire, and what cancels them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"

using namespace engine;

namespace {

// The expected frame numbers in both suites rest on this step: 0.1 s is 6 frames and 0.5 s is 30.
constexpr double kStep = 1.0 / 60.0;

struct Host : Component {};

struct CallCase {
    double delay;
    double period;  // 0: once
    // Expected frame numbers in firing order, up to and including frame 60, where the run stops.
    std::vector<int64_t> firesAt;
};

class DelayedCall : public ::testing::TestWithParam<CallCase> {};

TEST_P(DelayedCall, FiresAtTheFirstFrameOfEachDueTime) {
    const CallCase& c = GetParam();
    Engine e(kStep);
    Host& host = createObject("host").addComponent<Host>();
    std::vector<int64_t> fired;
    if (c.period > 0)
        host.invokeRepeating("tick", c.delay, c.period, [&] { fired.push_back(Engine::current().frameCount()); });
    else
        host.invoke("tick", c.delay, [&] { fired.push_back(Engine::current().frameCount()); });
    // The bound is inclusive: 61 steps run frames 0 to 60, so a call due at exactly 1 s still
    // fires. With 60 steps the last entry of the 0.1 s and 0.25 s cases would be absent.
    for (int i = 0; i <= 60; ++i) e.step();
    EXPECT_EQ(fired, c.firesAt);
}

INSTANTIATE_TEST_SUITE_P(Calls, DelayedCall,
                         ::testing::Values(CallCase{0.5, 0, {30}}, CallCase{0, 0, {0}},
                                           CallCase{0.5, 0.25, {30, 45, 60}},
                                           CallCase{0.1, 0.1, {6, 12, 18, 24, 30, 36, 42, 48, 54, 60}},
                                           CallCase{0, 0.3, {0, 18, 36, 54}}));

enum class Cancel { ById, ByName, OwnerDestroyed, ItselfWhenFired };
std::ostream& operator<<(std::ostream& out, Cancel c) {
    // The order must follow the enum, since its value is the index.
    const char* names[] = {"ById", "ByName", "OwnerDestroyed", "ItselfWhenFired"};
    return out << names[int(c)];
}

class CancelledRepeatingCall : public ::testing::TestWithParam<Cancel> {};

TEST_P(CancelledRepeatingCall, FiresNoMore) {
    Engine e(kStep);
    GameObject& object = createObject("host");
    Host& host = object.addComponent<Host>();
    int fired = 0;
    int id = 0;
    // The callback holds id by reference because the value is known only once invokeRepeating
    // returns. By the second firing, at frame 12, it has been assigned.
    id = host.invokeRepeating("tick", 0.1, 0.1, [&] {
        ++fired;
        if (GetParam() == Cancel::ItselfWhenFired && fired == 2) host.cancelInvoke(id);
    });
    for (int i = 0; i <= 12; ++i) e.step();  // fired at frames 6 and 12
    ASSERT_EQ(fired, 2);
    // A call that cancelled itself on its second firing is already gone; in the other cases it is
    // still pending and is cancelled below.
    EXPECT_EQ(host.isInvoking("tick"), GetParam() != Cancel::ItselfWhenFired);
    switch (GetParam()) {
        case Cancel::ById: host.cancelInvoke(id); break;
        case Cancel::ByName: host.cancelInvoke("tick"); break;
        case Cancel::OwnerDestroyed: destroy(&object); break;
        case Cancel::ItselfWhenFired: break;
    }
    // At one firing per 6 frames, ten more would fall in these 60 frames, so an unchanged count
    // shows that the cancel held.
    for (int i = 0; i < 60; ++i) e.step();
    EXPECT_EQ(fired, 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelledRepeatingCall,
                         ::testing::Values(Cancel::ById, Cancel::ByName, Cancel::OwnerDestroyed, Cancel::ItselfWhenFired));

TEST(DelayedCall, CancellingOneNameLeavesTheOthersAndAHiddenOwnerKeepsItsCalls) {
    Engine e(kStep);
    GameObject& object = createObject("host");
    Host& host = object.addComponent<Host>();
    std::vector<std::string> fired;
    host.invoke("a", 0.1, [&] { fired.push_back("a"); });
    host.invoke("b", 0.1, [&] { fired.push_back("b"); });
    host.cancelInvoke("a");
    object.setActive(false);  // calls stop when the owner is destroyed, not when it is hidden
    // Frames 0 to 9 run, which passes frame 6, where both calls were due.
    for (int i = 0; i < 10; ++i) e.step();
    EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
    // A one-shot call is no longer pending once it has fired.
    EXPECT_FALSE(host.isInvoking("b"));
}

}  // namespace
