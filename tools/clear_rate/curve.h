#pragma once
// The clear-rate curve: per stage, how many runs came to it and how many got past it, and the
// measure of a smooth curve.
#include <string>
#include <vector>

struct StageCount {
    int attempts = 0;
    int clears = 0;
    double clearRate() const { return attempts > 0 ? double(clears) / attempts : 0.0; }
    double failureRate() const { return attempts > 0 ? 1.0 - clearRate() : 0.0; }
};

/// A curve over stages 1 … count (index 0 is stage 1).
using Curve = std::vector<StageCount>;

/// Adds one run that played stages first … reached (at most last), failing on reached unless it
/// cleared it.
void addRun(Curve& curve, int firstStage, int lastStage, int reachedStage, bool failed);

/// A stage that stands out of the curve: its failure rate is more than twice the mean of its
/// (up to) four neighbours and more than kJumpFloor above that mean (runs are finite, so tiny
/// rates are noise).
struct Jump {
    int stage = 0;
    double failure = 0;
    double neighbourMean = 0;
};
inline constexpr double kJumpFloor = 0.05;
/// Stages fewer runs came to say too little: the plot and the jump test leave them out.
inline constexpr int kMinPlottedAttempts = 5;
std::vector<Jump> findJumps(const Curve& curve);
