/*
 * Works out the daily streak and the day's best run, and keeps them in the preferences. Dates are
 * turned into day numbers, so that days in a row are found by arithmetic across month and year
 * ends too. afterDailyRun and streakOn only compute from the record they are given; loading it
 * before and saving it after is up to the caller.
 */
#include "foundation/daily_record.h"

#include <chrono>
#include <optional>

#include "platform/store/preferences.h"

namespace {

constexpr const char* kDateKey = "DailyDate";
constexpr const char* kBestStageKey = "DailyBestStage";
constexpr const char* kStreakKey = "DailyStreak";
constexpr const char* kReplayCodeKey = "DailyReplayCode";
constexpr const char* kLastPlayedKey = "DailyLastPlayed";

// Days since 1970-01-01, or nothing for text that is not ten characters long, does not parse or
// names no real day, such as 2027-02-30.
std::optional<long> dayNumber(const std::string& date) {
    if (date.size() != 10) return std::nullopt;
    try {
        const std::chrono::year_month_day day{std::chrono::year(std::stoi(date.substr(0, 4))),
                                              std::chrono::month(unsigned(std::stoi(date.substr(5, 2)))),
                                              std::chrono::day(unsigned(std::stoi(date.substr(8, 2))))};
        if (!day.ok()) return std::nullopt;
        return long(std::chrono::sys_days(day).time_since_epoch().count());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

DailyRecord afterDailyRun(DailyRecord record, const std::string& date, int stage, const std::string& replayCode) {
    const std::optional<long> day = dayNumber(date);
    if (!day) return record;
    const std::optional<long> last = dayNumber(record.lastPlayed);
    if (last && *day < *last) return record;
    if (last && *day == *last) {
        // On an equal stage the earlier run's code stays. A record whose date differs from its
        // lastPlayed takes the new run whatever its stage.
        if (stage > record.bestStage || record.date != date) {
            record.bestStage = stage;
            record.lastReplayCode = replayCode;
        }
        record.date = date;
        return record;
    }
    // From 2026-12-31 to 2027-01-01 is one day, so a streak of 3 becomes 4; a longer gap, or no
    // readable last date, gives 1.
    record.streak = last && *day == *last + 1 ? record.streak + 1 : 1;
    record.date = date;
    record.bestStage = stage;
    record.lastReplayCode = replayCode;
    record.lastPlayed = date;
    return record;
}

// Yesterday's run still counts, as today's can yet be played: last played on the 4th, a streak of
// 3 reads 3 on the 5th and 0 on the 6th.
int streakOn(const DailyRecord& record, const std::string& today) {
    const std::optional<long> day = dayNumber(today), last = dayNumber(record.lastPlayed);
    if (!day || !last || *day > *last + 1) return 0;
    return record.streak;
}

DailyRecord loadDailyRecord() {
    using engine::Preferences;
    DailyRecord record;
    record.date = Preferences::GetString(kDateKey);
    record.bestStage = Preferences::GetInt(kBestStageKey);
    record.streak = Preferences::GetInt(kStreakKey);
    record.lastReplayCode = Preferences::GetString(kReplayCodeKey);
    record.lastPlayed = Preferences::GetString(kLastPlayedKey);
    return record;
}

void saveDailyRecord(const DailyRecord& record) {
    using engine::Preferences;
    Preferences::Batch oneCommit;
    Preferences::SetString(kDateKey, record.date);
    Preferences::SetInt(kBestStageKey, record.bestStage);
    Preferences::SetInt(kStreakKey, record.streak);
    Preferences::SetString(kReplayCodeKey, record.lastReplayCode);
    Preferences::SetString(kLastPlayedKey, record.lastPlayed);
}
