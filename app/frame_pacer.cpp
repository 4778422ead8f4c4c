#include "frame_pacer.h"

#include <algorithm>

namespace {
// A callback that comes a little early still runs a frame, so a 60 Hz screen whose callbacks
// jitter never drops one.
constexpr double kEarlyToleranceSeconds = 0.004;
// After a stall the game catches up at most this much game time; past it, it would spend the
// next frames only catching up.
constexpr double kMaxCatchUpSeconds = 0.25;
// The browser's frames are judged over half a second (and at least this many of them).
constexpr double kJudgedSeconds = 0.5;
constexpr int kJudgedCallbacks = 6;
// Late: frames come fewer than 50 a second on average; on time: 57 or more.
constexpr double kLateSeconds = 1.0 / 50.0;
constexpr double kOnTimeSeconds = 1.0 / 57.0;
constexpr double kFirstBackOffSeconds = 4.0;
// The first frames make the game's images and are slow on any machine: not judged.
constexpr double kStartUpSeconds = 1.0;
constexpr double kMaxBackOffSeconds = 64.0;
}  // namespace

void FramePacer::start(double nowSeconds) {
    pause(nowSeconds);
    owedSeconds_ = kFrameSeconds;
    judgedFrom_ = nowSeconds + kStartUpSeconds;
}

void FramePacer::pause(double nowSeconds) {
    lastSeconds_ = nowSeconds;
    owedSeconds_ = 0;
    callbacks_ = 0;
    spanSeconds_ = 0;
}

int FramePacer::gameFramesDue(double nowSeconds) {
    const double interval = std::max(0.0, nowSeconds - lastSeconds_);
    lastSeconds_ = nowSeconds;
    judgeDelivery(nowSeconds, interval);
    owedSeconds_ = std::min(owedSeconds_ + interval, kMaxCatchUpSeconds);
    int frames = 0;
    while (owedSeconds_ >= kFrameSeconds - kEarlyToleranceSeconds) {
        owedSeconds_ -= kFrameSeconds;
        ++frames;
    }
    // What stays may be a little below zero (a frame run early): a screen a little faster than
    // 60 Hz skips a callback now and then instead of speeding the game up.
    return frames;
}

void FramePacer::judgeDelivery(double nowSeconds, double intervalSeconds) {
    if (nowSeconds < judgedFrom_) return;
    ++callbacks_;
    spanSeconds_ += intervalSeconds;
    if (spanSeconds_ < kJudgedSeconds || callbacks_ < kJudgedCallbacks) return;
    const double average = spanSeconds_ / callbacks_;
    callbacks_ = 0;
    spanSeconds_ = 0;
    if (average > kLateSeconds && level_ + 1 < kScales.size()) {
        // This resolution is too much for the machine: a lower one, and a wait before this one again.
        double& backOff = backOffSeconds_[level_];
        backOff = backOff == 0 ? kFirstBackOffSeconds : std::min(backOff * 2, kMaxBackOffSeconds);
        retryAt_[level_] = nowSeconds + backOff;
        ++level_;
    } else if (average <= kOnTimeSeconds && level_ > 0 && nowSeconds >= retryAt_[level_ - 1]) {
        --level_;
    }
}
