/*
 * Checks on which frame Timer::Schedule runs a task and when it drops one. The engine advances 60
 * frames per second, so 0.5 s means 30 frames. Tasks made by mark() append frame * 100 + tag to
 * ranAt_, so one list shows the time and the order of the runs. Each call is tied to an object or
 * a component, and losing that owner, even for a while, cancels it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/timer.h"
#include "platform/core/engine.h"

namespace {

/// Steps the engine until frame `last` has run.
void runThroughFrame(engine::Engine& engine, int64_t last) {
    while (engine.frameCount() <= last) engine.step();
}

class TimerSchedule : public ::testing::Test {
protected:
    engine::Engine engine_;
    std::vector<int64_t> ranAt_;
    // Tag 2 run in frame 6 records 602. Tags must stay below 100 or they would spill into the
    // frame number.
    Timer::Task mark(int tag = 0) {
        return [this, tag] { ranAt_.push_back(engine_.frameCount() * 100 + tag); };
    }
};

TEST_F(TimerSchedule, RunsOnceAfterTheDelayOnTheExactFrame) {
    engine::GameObject& owner = engine::createObject("Owner");
    Timer::Schedule(owner, 0.5, mark());
    // Stops with frame 29 done and frame 30 still to run, so the task must not have run yet.
    runThroughFrame(engine_, 29);
    EXPECT_TRUE(ranAt_.empty());
    runThroughFrame(engine_, 90);
    EXPECT_EQ(ranAt_, std::vector<int64_t>{3000});
}

TEST_F(TimerSchedule, SeveralCallsOnOneOwnerRunSideBySide) {
    engine::GameObject& owner = engine::createObject("Owner");
    Timer::Schedule(owner, 0.5, mark(1));
    Timer::Schedule(owner, 0.1, mark(2));
    Timer::Schedule(owner, 0.1, mark(3));
    runThroughFrame(engine_, 60);
    // 0.1 s is 6 frames. Tags 2 and 3 fall due together and run in the order they were scheduled,
    // while tag 1, though scheduled first, waits for frame 30.
    EXPECT_EQ(ranAt_, (std::vector<int64_t>{602, 603, 3001}));
    EXPECT_EQ(owner.components().size(), 1u);  // one hidden host holds them all
}

// Schedules from inside an update, in the one frame that equals atFrame. A negative atFrame
// matches no frame and turns this off.
struct SchedulesOnUpdate : engine::Component {
    int64_t atFrame = 10;
    Timer::Task task;
    void update() override {
        if (engine::Engine::current().frameCount() == atFrame) Timer::Schedule(*this, 0.25, task);
    }
};

TEST_F(TimerSchedule, DelayCountsFromTheFrameItWasScheduledIn) {
    auto& scheduler = engine::createObject("Owner").addComponent<SchedulesOnUpdate>();
    scheduler.task = mark();
    runThroughFrame(engine_, 60);
    // Frame 10 plus 0.25 s, or 15 frames, is frame 25.
    EXPECT_EQ(ranAt_, std::vector<int64_t>{2500});
}

TEST_F(TimerSchedule, OwnerDisabledBeforeTheDelayNeverRunsIt) {
    engine::GameObject& owner = engine::createObject("Owner");
    Timer::Schedule(owner, 0.5, mark());
    runThroughFrame(engine_, 10);
    // Switching the owner off cancels the call instead of pausing it: the owner is active again
    // well before frame 30, yet nothing runs.
    owner.setActive(false);
    runThroughFrame(engine_, 20);
    owner.setActive(true);
    runThroughFrame(engine_, 120);
    EXPECT_TRUE(ranAt_.empty());
}

TEST_F(TimerSchedule, OwnerDestroyedBeforeTheDelayNeverRunsIt) {
    engine::GameObject& owner = engine::createObject("Owner");
    engine::GameObject& keeper = engine::createObject("Keeper");
    Timer::Schedule(owner, 0.5, mark(1));
    // The second owner is a control, showing that timing went on and only the destroyed owner's
    // call was lost.
    Timer::Schedule(keeper, 0.5, mark(2));
    runThroughFrame(engine_, 10);
    engine::destroy(&owner);
    runThroughFrame(engine_, 120);
    EXPECT_EQ(ranAt_, std::vector<int64_t>{3002});
}

TEST_F(TimerSchedule, AnInactiveOwnerNeverRunsIt) {
    engine::GameObject& owner = engine::createObject("Owner");
    owner.setActive(false);
    // The call is dropped when made, because its owner is inactive; activating the owner right
    // afterwards does not revive it.
    Timer::Schedule(owner, 0.1, mark());
    owner.setActive(true);
    runThroughFrame(engine_, 60);
    EXPECT_TRUE(ranAt_.empty());
}

TEST_F(TimerSchedule, ADisabledComponentOwnerDropsItsCalls) {
    engine::GameObject& object = engine::createObject("Owner");
    auto& owner = object.addComponent<SchedulesOnUpdate>();
    owner.atFrame = -1;
    Timer::Schedule(owner, 0.2, mark(1));
    // Both calls sit on the same object but have different owners. Disabling the component cancels
    // tag 1 only, and tag 2 runs at frame 12.
    Timer::Schedule(object, 0.2, mark(2));
    runThroughFrame(engine_, 5);
    owner.setEnabled(false);
    runThroughFrame(engine_, 60);
    EXPECT_EQ(ranAt_, std::vector<int64_t>{1202});
}

TEST_F(TimerSchedule, ATaskMayScheduleAnotherOnItsOwner) {
    engine::GameObject& owner = engine::createObject("Owner");
    Timer::Schedule(owner, 0.1, [&] {
        mark(1)();
        // Scheduling from within a running task must work, and the delay counts from that task's
        // frame: 6 + 6 = 12.
        Timer::Schedule(owner, 0.1, mark(2));
    });
    runThroughFrame(engine_, 30);
    EXPECT_EQ(ranAt_, (std::vector<int64_t>{601, 1202}));
}

}  // namespace
