/*
 * Adds runs one by one to per-stage counts, then compares each stage's failure rate with its
 * neighbours' to find jumps.
 */
#include "curve.h"

#include <algorithm>

void addRun(Curve& curve, int firstStage, int lastStage, int reachedStage, bool failed) {
    for (int stage = firstStage; stage <= std::min(reachedStage, lastStage) && stage <= int(curve.size()); ++stage) {
        StageCount& count = curve[size_t(stage - 1)];
        ++count.attempts;
        // A failed run from stage 1 to 3 adds three attempts but clears only stages 1 and 2.
        if (stage < reachedStage || !failed) ++count.clears;
    }
}

std::vector<Jump> findJumps(const Curve& curve) {
    std::vector<Jump> jumps;
    const int n = int(curve.size());
    for (int i = 0; i < n; ++i) {
        if (curve[size_t(i)].attempts < kMinPlottedAttempts) continue;
        double sum = 0;
        int count = 0;
        for (int d : {-2, -1, 1, 2}) {
            const int j = i + d;
            if (j < 0 || j >= n || curve[size_t(j)].attempts < kMinPlottedAttempts) continue;
            sum += curve[size_t(j)].failureRate();
            ++count;
        }
        if (count == 0) continue;
        const double mean = sum / count, failure = curve[size_t(i)].failureRate();
        // Failure 0.20 against mean 0.08 passes both tests; 0.05 against 0.01 fails the second.
        if (failure > 2 * mean && failure > mean + kJumpFloor) jumps.push_back({i + 1, failure, mean});
    }
    return jumps;
}
