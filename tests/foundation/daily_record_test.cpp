/*
 * Checks how a run of the day changes the stored record and how the streak reads on a later date.
 * Each sequence feeds its runs through afterDailyRun, passing the record on from run to run, and
 * compares only the final result.
 */
#include <gtest/gtest.h>

#include "foundation/daily_record.h"

namespace {

struct Played {
    const char* date;
    int stage;
};
// The expected replay code shows which run was kept: a worse run on the same day leaves code1, a
// better one brings code2. A run dated before the record changes nothing.
struct DateSequence {
    const char* name;
    std::vector<Played> runs;
    DailyRecord expected;
};

TEST(DailyRecord, FollowsTheDatesTheRunsWerePlayedOn) {
    const DateSequence sequences[] = {
        {"FirstRun", {{"2027-01-04", 7}}, {"2027-01-04", 7, 1, "code1", "2027-01-04"}},
        {"SameDayTwiceKeepsTheBetter", {{"2027-01-04", 9}, {"2027-01-04", 5}}, {"2027-01-04", 9, 1, "code1", "2027-01-04"}},
        {"SameDayBetterLater", {{"2027-01-04", 5}, {"2027-01-04", 9}}, {"2027-01-04", 9, 1, "code2", "2027-01-04"}},
        {"NextDay", {{"2027-01-04", 9}, {"2027-01-05", 3}}, {"2027-01-05", 3, 2, "code2", "2027-01-05"}},
        {"AcrossTheYear", {{"2026-12-31", 4}, {"2027-01-01", 6}}, {"2027-01-01", 6, 2, "code2", "2027-01-01"}},
        {"SkippedDay", {{"2027-01-03", 4}, {"2027-01-04", 4}, {"2027-01-06", 8}}, {"2027-01-06", 8, 1, "code3", "2027-01-06"}},
        {"ClockMovedBack", {{"2027-01-05", 6}, {"2027-01-04", 12}}, {"2027-01-05", 6, 1, "code1", "2027-01-05"}},
    };
    for (const DateSequence& sequence : sequences) {
        DailyRecord record;
        int n = 0;
        for (const Played& run : sequence.runs) record = afterDailyRun(record, run.date, run.stage, "code" + std::to_string(++n));
        EXPECT_EQ(record, sequence.expected) << sequence.name << ": best " << record.bestStage << " streak " << record.streak
                                             << " code " << record.lastReplayCode << " date " << record.date;
    }
}

// A streak of 4 still counts the day after the last run, since playing then would continue it; two
// days after, it reads 0.
TEST(DailyRecord, AMissedDayShowsTheStreakAsGone) {
    const DailyRecord record{"2027-01-04", 9, 4, "c", "2027-01-04"};
    EXPECT_EQ(streakOn(record, "2027-01-04"), 4);
    EXPECT_EQ(streakOn(record, "2027-01-05"), 4);
    EXPECT_EQ(streakOn(record, "2027-01-06"), 0);
}

}  // namespace
