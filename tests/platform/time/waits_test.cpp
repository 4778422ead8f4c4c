// Timed sequences: waits of seconds (whole frames or not, chained), of frames, of a condition
// and until the end of the frame, and sequences that stop with their owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60.0;

struct Host : Component {};

/// Records the frame at which each of `count` chained waits of `seconds` ends.
Sequence chainedSeconds(double s, int count, std::vector<int64_t>& wakes) {
    // The vector is held by reference across suspensions, so it must outlive the sequence; the
    // tests declare it as a local or a component field that is still alive while the engine steps.
    for (int i = 0; i < count; ++i) {
        co_await seconds(s);
        // Runs in the frame that resumes the sequence, so the count recorded here is the frame in
        // which the wait ended.
        wakes.push_back(Engine::current().frameCount());
    }
}

Sequence chainedFrames(int n, int count, std::vector<int64_t>& wakes) {
    for (int i = 0; i < count; ++i) {
        // Each wait starts in the frame where the previous one ended, so waits of 3 frames wake at
        // 3, 6 and 9.
        co_await frames(n);
        wakes.push_back(Engine::current().frameCount());
    }
}

/// The frames of `count` chained waits: the first frame whose time reaches each multiple of the
/// wait, counted from the start (frame f runs at time f / 60).
std::vector<int64_t> exactWakeFrames(double s, int count) {
    // Each end is worked out from s * k and not from the previous frame, so rounding up to a whole
    // frame never adds up. For 0.11 s the second end is 0.22 s, or 13.2 frames, which gives frame
    // 14; the fifth is 0.55 s, exactly frame 33, where adding 7 each time would give 35.
    std::vector<int64_t> frames;
    for (int k = 1; k <= count; ++k) {
        // The 1e-7 s margin absorbs floating-point error. Without it a product that rounds to just
        // under s * k could push a wait that ends on a whole frame, such as 0.3 s at frame 18, to
        // the frame after.
        int64_t f = 0;
        while (double(f) * kStep + 1e-7 < s * k) ++f;
        frames.push_back(f);
    }
    return frames;
}

struct SecondsCase {
    double seconds;
    int count;
};
// gtest prints the parameter through this operator, so a failing case shows its numbers, for
// example "3 x 0.3 s".
std::ostream& operator<<(std::ostream& out, const SecondsCase& c) { return out << c.count << " x " << c.seconds << " s"; }

class ChainedSecondWaits : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(ChainedSecondWaits, EndAtTheFirstFrameOfEachMultipleWithoutDrift) {
    const SecondsCase c = GetParam();
    Engine e(kStep);
    Host& host = createObject("host").addComponent<Host>();
    std::vector<int64_t> wakes;
    host.startSequence(chainedSeconds(c.seconds, c.count, wakes));
    // Ample for every case: the latest expected wake is frame 66, from ten waits of 0.11 s.
    for (int i = 0; i < 400; ++i) e.step();
    EXPECT_EQ(wakes, exactWakeFrames(c.seconds, c.count));
}

INSTANTIATE_TEST_SUITE_P(Waits, ChainedSecondWaits,
                         ::testing::Values(SecondsCase{0.3, 3},     // whole frames: 18, 36, 54
                                           SecondsCase{0.11, 10},   // 6.6 frames each: 7, 14, 20 … 66
                                           SecondsCase{0.025, 20},  // 1.5 frames each: 2, 3, 5, 6 …
                                           SecondsCase{1.0 / 7, 7}));

/// Starts a sequence of two half-second waits from its update at a given frame.
struct LateStarter : Component {
    int64_t startFrame = 0;
    std::vector<int64_t> wakes;
    void update() override {
        // The equality holds in one frame only, so a single sequence is started however many
        // updates follow.
        if (Engine::current().frameCount() == startFrame) startSequence(chainedSeconds(0.5, 2, wakes));
    }
};

TEST(SecondWaits, StartedInsideAFrameCountFromThatFramesTime) {
    Engine e(kStep);
    LateStarter& starter = createObject("starter").addComponent<LateStarter>();
    starter.startFrame = 10;
    for (int i = 0; i < 100; ++i) e.step();
    // Half a second is 30 frames, counted from the start in frame 10: 10 + 30 = 40, then 40 + 30 =
    // 70.
    EXPECT_EQ(starter.wakes, (std::vector<int64_t>{40, 70}));
}

TEST(SecondWaits, StartedBetweenFramesCountFromTheLastFramesTime) {
    Engine e(kStep);
    Host& host = createObject("host").addComponent<Host>();
    std::vector<int64_t> wakes;
    for (int i = 0; i < 10; ++i) e.step();  // the last frame ran at 9/60 s
    host.startSequence(chainedSeconds(0.5, 2, wakes));
    for (int i = 0; i < 100; ++i) e.step();
    // The start time is that of frame 9, so the waits end at 9 + 30 = 39 and 39 + 30 = 69, not at
    // 40 and 70 as counting from the coming frame would give.
    EXPECT_EQ(wakes, (std::vector<int64_t>{39, 69}));
}

struct FramesCase {
    int frames;
    int count;
    std::vector<int64_t> wakes;
};
class FrameWaits : public ::testing::TestWithParam<FramesCase> {};

TEST_P(FrameWaits, WakeExactlyThatManyFramesLater) {
    const FramesCase& c = GetParam();
    Engine e(kStep);
    Host& host = createObject("host").addComponent<Host>();
    std::vector<int64_t> wakes;
    host.startSequence(chainedFrames(c.frames, c.count, wakes));
    // Runs well past the last expected wake, frame 9, so a surplus wake would also show up in the
    // comparison.
    for (int i = 0; i < 30; ++i) e.step();
    EXPECT_EQ(wakes, c.wakes);
}

INSTANTIATE_TEST_SUITE_P(Waits, FrameWaits,
                         ::testing::Values(FramesCase{1, 4, {1, 2, 3, 4}}, FramesCase{3, 3, {3, 6, 9}},
                                           FramesCase{0, 2, {1, 2}}));  // at least one frame

/// Marks the phases of a frame: update, lateUpdate, and what a sequence sees after an end-of-frame wait.
struct PhaseProbe : Component {
    // One shared list for hooks and sequence, so that comparing it checks the order within a frame
    // as well as the frame numbers.
    std::vector<std::string> phases;
    void update() override { phases.push_back("update " + std::to_string(Engine::current().frameCount())); }
    void lateUpdate() override { phases.push_back("late " + std::to_string(Engine::current().frameCount())); }
};

Sequence twoEndsOfFrame(PhaseProbe& probe) {
    co_await endOfFrame();
    probe.phases.push_back("end " + std::to_string(Engine::current().frameCount()));
    co_await endOfFrame();
    probe.phases.push_back("end " + std::to_string(Engine::current().frameCount()));
}

TEST(EndOfFrameWaits, ResumeAfterTheFramesAfterFrameHooksFrameAfterFrame) {
    Engine e(kStep);
    PhaseProbe& probe = createObject("probe").addComponent<PhaseProbe>();
    e.step();
    probe.startSequence(twoEndsOfFrame(probe));  // outside a frame: the next frame's end
    // Frames 1 and 2 each end one of the two waits. Frame 3 has no "end" entry because the
    // sequence has finished by then.
    e.step();
    e.step();
    e.step();
    EXPECT_EQ(probe.phases, (std::vector<std::string>{"update 0", "late 0", "update 1", "late 1", "end 1", "update 2",
                                                      "late 2", "end 2", "update 3", "late 3"}));
}

// The flag has to be a reference: a by-value parameter would be copied into the sequence, and a
// later change in the test would go unseen.
Sequence untilThenMark(const bool& flag, std::vector<int64_t>& wakes) {
    // Kept in a local, the condition lives inside the suspended sequence for as long as the wait
    // lasts.
    auto flagSet = until([&flag] { return flag; });
    co_await flagSet;
    wakes.push_back(Engine::current().frameCount());
}

TEST(ConditionWaits, ContinueAtOnceWhenTrueElseAtTheFirstFrameItHolds) {
    Engine e(kStep);
    Host& host = createObject("host").addComponent<Host>();
    bool flag = true;
    std::vector<int64_t> wakes;
    // The condition already holds, so the sequence runs to its end inside startSequence, which
    // then returns 0 instead of an id. No frame has run yet, hence the wake at 0.
    EXPECT_EQ(host.startSequence(untilThenMark(flag, wakes)), 0);  // finished at once
    EXPECT_EQ(wakes, (std::vector<int64_t>{0}));
    flag = false;
    host.startSequence(untilThenMark(flag, wakes));
    // Frames 0 to 4 run with the flag down. It is raised before frame 5, which is therefore the
    // first frame to see it.
    for (int i = 0; i < 5; ++i) e.step();
    flag = true;
    e.step();
    EXPECT_EQ(wakes, (std::vector<int64_t>{0, 5}));
}

enum class OwnerFate { Disabled, ObjectHidden, ParentHidden, Destroyed };
std::ostream& operator<<(std::ostream& out, OwnerFate f) {
    // Indexed by the enum value, so both lists must keep the same order.
    const char* names[] = {"Disabled", "ObjectHidden", "ParentHidden", "Destroyed"};
    return out << names[int(f)];
}

class SequenceOwner : public ::testing::TestWithParam<OwnerFate> {};

TEST_P(SequenceOwner, StopsItsSequencesAndNothingAfterTheWaitRuns) {
    Engine e(kStep);
    GameObject& parent = createObject("parent");
    GameObject& object = createObject("child", &parent);
    Host& host = object.addComponent<Host>();
    std::vector<int64_t> wakes;
    const int id = host.startSequence(chainedSeconds(0.1, 3, wakes));
    // Frame 0 leaves the sequence suspended, as its first wait ends at frame 6. The check that
    // follows proves it was running before its owner's fate is applied.
    e.step();
    EXPECT_TRUE(e.scheduler().isRunning(id));
    switch (GetParam()) {
        case OwnerFate::Disabled: host.setEnabled(false); break;
        case OwnerFate::ObjectHidden: object.setActive(false); break;
        // Neither the component nor its own object is touched here; the sequence has to stop
        // because an ancestor is hidden.
        case OwnerFate::ParentHidden: parent.setActive(false); break;
        case OwnerFate::Destroyed: destroy(&object); break;
    }
    // Left running, the three waits would have ended at frames 6, 12 and 18, all inside this span.
    for (int i = 0; i < 30; ++i) e.step();
    EXPECT_TRUE(wakes.empty());
    // Asks the scheduler by id, since host no longer refers to a live component in the Destroyed
    // case.
    EXPECT_FALSE(e.scheduler().isRunning(id));
}

INSTANTIATE_TEST_SUITE_P(Fates, SequenceOwner,
                         ::testing::Values(OwnerFate::Disabled, OwnerFate::ObjectHidden, OwnerFate::ParentHidden,
                                           OwnerFate::Destroyed));

TEST(SequenceOwner, AStoppedSequenceStaysStoppedWhenItsOwnerComesBack) {
    Engine e(kStep);
    GameObject& object = createObject("o");
    Host& host = object.addComponent<Host>();
    std::vector<int64_t> wakes;
    host.startSequence(chainedSeconds(0.1, 3, wakes));
    // No frame runs between hiding and showing, so the stop must take effect from the hiding
    // itself and not from a check made in the next frame.
    object.setActive(false);
    object.setActive(true);
    for (int i = 0; i < 30; ++i) e.step();
    EXPECT_TRUE(wakes.empty());
}

Sequence child(std::vector<std::string>& marks) {
    marks.push_back("child starts");
    co_await seconds(0.05);
    marks.push_back("child ends " + std::to_string(Engine::current().frameCount()));
}

Sequence parentOf(std::vector<std::string>& marks) {
    // Awaiting the child runs it up to its own first wait, so "child starts" is recorded before
    // any frame. The parent resumes once the child has finished.
    co_await child(marks);
    marks.push_back("parent goes on " + std::to_string(Engine::current().frameCount()));
    // 0.05 s is 3 frames. The child ends in frame 3 and the parent continues there, so this wait
    // ends in frame 6.
    co_await seconds(0.05);
    marks.push_back("parent ends " + std::to_string(Engine::current().frameCount()));
}

TEST(NestedSequences, TheParentGoesOnInTheFrameItsChildEndsAndItsWaitsCountFromThere) {
    Engine e(kStep);
    Host& host = createObject("host").addComponent<Host>();
    std::vector<std::string> marks;
    host.startSequence(parentOf(marks));
    for (int i = 0; i < 10; ++i) e.step();
    EXPECT_EQ(marks, (std::vector<std::string>{"child starts", "child ends 3", "parent goes on 3", "parent ends 6"}));
}

}  // namespace
