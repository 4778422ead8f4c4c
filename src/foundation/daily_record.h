#pragma once
// The player's daily-run record: today's best stage and the code of that run, the streak of days
// in a row with a finished daily run, and the last date one was played.
#include <string>

struct DailyRecord {
    std::string date;        // the day bestStage and lastReplayCode belong to (YYYY-MM-DD)
    int bestStage = 0;
    int streak = 0;
    std::string lastReplayCode;  // the best run's code that day
    std::string lastPlayed;      // the last date a daily run was finished

    bool operator==(const DailyRecord&) const = default;
};

/// The record after a daily run of date (YYYY-MM-DD) ended at stage. The same day again keeps the
/// streak and the better run; the next day adds one to the streak; after a missed day it starts
/// at one again. A run dated before the last one played (the clock moved back) changes nothing.
DailyRecord afterDailyRun(DailyRecord record, const std::string& date, int stage, const std::string& replayCode);

/// The streak as it stands on today: zero once a day has been missed.
int streakOn(const DailyRecord& record, const std::string& today);

/// The record in the player file, read and written (all keys in one commit).
DailyRecord loadDailyRecord();
void saveDailyRecord(const DailyRecord& record);
