// The clear-rate curve: how runs are counted per stage, and which stages count as jumps.
#include <gtest/gtest.h>

#include "curve.h"

namespace {

/// A curve of stages with these failure rates, each come to by 100 runs.
Curve curveOf(const std::vector<int>& failuresPerHundred) {
    Curve curve(failuresPerHundred.size());
    for (size_t i = 0; i < curve.size(); ++i) curve[i] = {100, 100 - failuresPerHundred[i]};
    return curve;
}

TEST(ClearRateCurve, ARunCountsEveryStageItCameToAndFailsOnlyWhereItEnded) {
    Curve curve(10);
    addRun(curve, 6, 10, 8, true);    // cleared 6 and 7, failed on 8
    addRun(curve, 6, 10, 11, false);  // cleared the whole block
    addRun(curve, 9, 10, 10, true);   // started on 9, failed on the boss
    const int attempts[] = {0, 0, 0, 0, 0, 2, 2, 2, 2, 2};
    const int clears[] = {0, 0, 0, 0, 0, 2, 2, 1, 2, 1};
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(curve[i].attempts, attempts[i]) << "stage " << i + 1;
        EXPECT_EQ(curve[i].clears, clears[i]) << "stage " << i + 1;
    }
}

struct JumpCase {
    const char* name;
    std::vector<int> failures;
    std::vector<int> jumps;  // stages
};

class Jumps : public testing::TestWithParam<JumpCase> {};

TEST_P(Jumps, AreStagesFailedTwiceAsOftenAsTheirNeighboursAndFivePointsMore) {
    std::vector<int> found;
    for (const Jump& j : findJumps(curveOf(GetParam().failures))) found.push_back(j.stage);
    EXPECT_EQ(found, GetParam().jumps);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, Jumps,
    testing::Values(JumpCase{"Smooth", {0, 2, 4, 6, 8, 10, 12, 14}, {}},
                    JumpCase{"ABossTwiceAsHard", {10, 10, 25, 10, 10}, {3}},
                    JumpCase{"TwiceButWithinFivePoints", {1, 1, 4, 1, 1}, {}},
                    JumpCase{"FivePointsButNotTwice", {20, 20, 30, 20, 20}, {}},
                    JumpCase{"AtTheEnds", {30, 10, 10, 10, 10, 10, 30}, {1, 7}}),
    [](const testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.name); });

TEST(ClearRateCurve, StagesFewRunsCameToAreLeftOut) {
    Curve curve = curveOf({10, 10, 90, 10, 10});
    curve[2] = {kMinPlottedAttempts - 1, 0};
    EXPECT_TRUE(findJumps(curve).empty());
}

}  // namespace
