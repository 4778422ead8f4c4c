// The browser host's pacing, against browsers that call back on time, fast, late, or slower
// the more pixels the game draws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "frame_pacer.h"

namespace {

struct PacedRun {
    int gameFrames = 0;
    int browserFrames = 0;
    double secondsAtFullScale = 0;  // of the run's last half
    double lowestScale = 1;
    double wallSeconds = 0;  // from the first browser frame to the last
};

/// Plays the given wall seconds; interval(scale) is how long the browser takes to come back
/// after a frame drawn at that scale.
PacedRun play(FramePacer& pacer, double& now, double seconds, const std::function<double(double)>& interval) {
    PacedRun run;
    const double begin = now, end = now + seconds;
    while (now < end) {
        const double scale = pacer.drawingScale();
        now += interval(scale);
        run.gameFrames += pacer.gameFramesDue(now);
        ++run.browserFrames;
        run.lowestScale = std::min(run.lowestScale, pacer.drawingScale());
        if (now > end - seconds / 2 && pacer.drawingScale() == 1.0) run.secondsAtFullScale += interval(1.0);
    }
    run.wallSeconds = now - begin;
    return run;
}

struct DeliveryCase {
    const char* name;
    double intervalSeconds;
};

class SteadyBrowser : public testing::TestWithParam<DeliveryCase> {};

// However often the browser calls back, the game runs 60 frames each second of the wall clock:
// none skipped on a 120 Hz screen, none lost (no slow motion) at 30 or 8 frames a second.
TEST_P(SteadyBrowser, KeepsSixtyGameFramesEachSecond) {
    FramePacer pacer;
    double now = 100;
    pacer.start(now);
    const PacedRun run = play(pacer, now, 20, [&](double) { return GetParam().intervalSeconds; });
    EXPECT_NEAR(run.gameFrames, run.wallSeconds * 60, 2) << run.browserFrames << " browser frames";
}

INSTANTIATE_TEST_SUITE_P(Pacing, SteadyBrowser,
                         testing::Values(DeliveryCase{"sixty", 1.0 / 60}, DeliveryCase{"jittery sixty", 1.0 / 61},
                                         DeliveryCase{"fast screen", 1.0 / 120}, DeliveryCase{"late", 1.0 / 30},
                                         DeliveryCase{"very late", 1.0 / 8}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

// On time, the full resolution stays, also after the slow first frames that make the images.
TEST(Pacing, OnTimeFramesKeepTheFullResolution) {
    FramePacer pacer;
    double now = 0;
    pacer.start(now);
    const PacedRun startUp = play(pacer, now, 0.9, [](double) { return 0.15; });
    const PacedRun run = play(pacer, now, 30, [](double) { return 1.0 / 60; });
    EXPECT_EQ(std::min(startUp.lowestScale, run.lowestScale), 1.0);
}

// A browser whose frames take longer the more pixels are drawn (45 ms at full resolution, so
// 60 a second only at 0.6 of it or less): the resolution steps down until the frames come on
// time, tries the one above now and then, and steps back up when the machine is fast again.
TEST(Pacing, DrawingResolutionFollowsHowLateTheBrowserIs) {
    FramePacer pacer;
    double now = 0;
    pacer.start(now);
    auto costly = [](double scale) { return std::max(1.0 / 60, 0.045 * scale * scale); };
    const PacedRun slow = play(pacer, now, 60, costly);
    EXPECT_NEAR(slow.gameFrames, slow.wallSeconds * 60, 2);
    EXPECT_LE(pacer.drawingScale(), 0.72);
    EXPECT_GE(pacer.drawingScale(), 0.5);
    EXPECT_EQ(slow.secondsAtFullScale, 0) << "full resolution tried again too often";
    // Most of a minute is spent at a resolution that holds 60 frames a second.
    int onTime = 0, frames = 0;
    for (double end = now + 60; now < end; ++frames) {
        const double interval = costly(pacer.drawingScale());
        onTime += interval <= 1.0 / 57;
        now += interval;
        pacer.gameFramesDue(now);
    }
    EXPECT_GT(onTime, frames * 9 / 10);
    const PacedRun fast = play(pacer, now, 30, [](double) { return 1.0 / 60; });
    EXPECT_EQ(pacer.drawingScale(), 1.0);
    EXPECT_NEAR(fast.gameFrames, fast.wallSeconds * 60, 2);
}

// A long stall (a breakpoint, a swapped-out tab) is caught up only in part, and time away
// (hidden, turned aside) owes no frame at all.
TEST(Pacing, StallsAreCaughtUpInPartAndPausesNotAtAll) {
    FramePacer pacer;
    double now = 0;
    pacer.start(now);
    EXPECT_EQ(pacer.gameFramesDue(now + 0.001), 1);  // the first callback runs the first frame
    now += 1.0 / 60;
    pacer.gameFramesDue(now);
    now += 2.0;
    EXPECT_EQ(pacer.gameFramesDue(now), 15);
    pacer.pause(now + 5);
    EXPECT_EQ(pacer.gameFramesDue(now + 5 + 1.0 / 60), 1);
}

}  // namespace
