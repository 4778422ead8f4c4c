/*
 * Checks the timer for the next gift: when it starts, how it is stored and what it does when the
 * clock or the stored text is unusual. The gift time is kept under LastBonusTime as a decimal
 * count of 100 ns ticks since 1601 in UTC, and converted to local time when read. The tests move a
 * fake clock and the time zone, then compare the GameManager's answers with the stored text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "foundation/game_manager.h"
#include "foundation/local_time.h"
#include "fresh_store.h"
#include "platform/core/log.h"
#include "platform/store/preferences.h"

using engine::Preferences;
using namespace std::chrono_literals;

namespace {
using GiftTimer = FreshStore;

// Reading has a side effect: with no key stored, the first read writes now plus 480 minutes. The
// clock starts at 12:00, so the gift falls at 20:00, and it is due as soon as exactly zero time
// remains.
TEST_F(GiftTimer, FirstReadStartsTheTimerAt480Minutes) {
    ASSERT_FALSE(Preferences::HasKey("LastBonusTime"));
    const LocalDateTime first = GameManager::NextGiftTime();
    EXPECT_EQ(first, LocalClock::Now() + 480min);
    EXPECT_TRUE(Preferences::HasKey("LastBonusTime"));
    EXPECT_EQ(GameManager::RemendingTimeSpanForGift(), TimeSpan(480min));
    EXPECT_FALSE(GameManager::GiftAvalible());

    advanceClock(479min);
    EXPECT_EQ(GameManager::RemendingTimeSpanForGift(), TimeSpan(1min));
    EXPECT_FALSE(GameManager::GiftAvalible());
    advanceClock(1min);
    EXPECT_EQ(GameManager::RemendingTimeSpanForGift(), TimeSpan::zero());
    EXPECT_TRUE(GameManager::GiftAvalible());
}

// POSIX zone strings count westward, so KST-9 is nine hours ahead of UTC. That is why 09:00 there
// and 00:00 in UTC share one stored number, as do 19:00 in EST5 and the following midnight in UTC.
TEST_F(GiftTimer, StoredFormIsTheDecimalFileTime) {
    struct Case {
        const char* zone;
        LocalDateTime local;
        const char* stored;
    };
    const Case cases[] = {
        {"UTC0", localAt(1970, 1, 1), "116444736000000000"},
        {"KST-9", localAt(1970, 1, 1, 9), "116444736000000000"},
        {"UTC0", localAt(2000, 1, 1), "125911584000000000"},
        {"EST5", localAt(1999, 12, 31, 19), "125911584000000000"},
        {"UTC0", localAt(1601, 1, 1), "0"},
        // Summer time: 12:00 in Paris in July is 10:00 UTC.
        {"CET-1CEST,M3.5.0,M10.5.0/3", localAt(2024, 7, 1, 12),
         "133643016000000000"},
    };
    now_ = utcAt(2024, 7, 1, 12);  // every case is due: none is cut to a full wait
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        GameManager::SetNextGiftTime(c.local);
        EXPECT_EQ(Preferences::GetString("LastBonusTime"), c.stored) << c.zone;
        EXPECT_EQ(GameManager::NextGiftTime(), c.local) << c.zone;
    }
}

// 369 * 365 + 89 is 134774 days, which is 11644473600 seconds or 116444736000000000 ticks.
TEST_F(GiftTimer, KnownFileTimesMatchTheCalendar) {
    // Independent reference: days from 1601 to 1970 are 369 years with 89 leap days.
    EXPECT_EQ(FileTime::kUnixEpoch, (369LL * 365 + 89) * 86400 * 10'000'000);
    EXPECT_EQ(utcAt(2024, 7, 1, 10).time_since_epoch().count() + FileTime::kUnixEpoch, 133643016000000000);
}

// The extra 1234567 ticks are 0.1234567 s. In this zone the clock reads 21:00, so the moment is
// about three hours ahead and is not cut to the full wait.
TEST_F(GiftTimer, SubSecondTicksSurviveTheRoundTrip) {
    ScopedTimeZone zone("KST-9");
    now_ = utcAt(2030, 5, 17, 12);
    const LocalDateTime moment = localAt(2030, 5, 17, 23, 59, 59) + Ticks(1234567);
    GameManager::SetNextGiftTime(moment);
    EXPECT_EQ(GameManager::NextGiftTime(), moment);
}

// The stored moment is fixed in UTC, so 20:00 written under UTC0 reads as 05:00 on the next day
// nine hours further east.
TEST_F(GiftTimer, StoredValueIsReadInTheCurrentZone) {
    {
        ScopedTimeZone zone("UTC0");
        GameManager::SetNextGiftTime(localAt(2024, 3, 1, 20));
    }
    ScopedTimeZone zone("KST-9");
    EXPECT_EQ(GameManager::NextGiftTime(), localAt(2024, 3, 2, 5));
}

// The inner read starts the timer at now plus 8 hours; taking 9 away leaves the gift one hour
// overdue.
TEST_F(GiftTimer, MovedIntoThePastTheGiftIsDue) {
    GameManager::SetNextGiftTime(GameManager::NextGiftTime() - 9h);  // what the home screen's cheat does
    EXPECT_EQ(GameManager::RemendingTimeSpanForGift(), -TimeSpan(1h));
    EXPECT_LT(GameManager::RemendingTimeSpanForGift(), TimeSpan::zero());
    EXPECT_TRUE(GameManager::GiftAvalible());
}

TEST_F(GiftTimer, OneTickLeftIsNotDue) {
    GameManager::SetNextGiftTime(LocalClock::Now() + Ticks(1));
    EXPECT_FALSE(GameManager::GiftAvalible());
}

// The gift is set for 14:00. Putting the clock back to 09:00 leaves five hours, and moving it on
// to 15:00 makes the gift due.
TEST_F(GiftTimer, MovingTheDeviceClockMovesTheRemainingTime) {
    GameManager::SetNextGiftTime(LocalClock::Now() + 2h);
    advanceClock(-3h);
    EXPECT_EQ(GameManager::RemendingTimeSpanForGift(), TimeSpan(5h));
    advanceClock(6h);
    EXPECT_TRUE(GameManager::GiftAvalible());
}

// The last two texts test the upper limits: one is too large for 64 bits, the other is one above
// FileTime::kMax. Each bad text is replaced by a fresh full wait and logged once, so the log is
// cleared before every read.
TEST_F(GiftTimer, AStoredValueThatIsNotAFileTimeStartsTheTimerAgain) {
    const char* garbage[] = {"abc", "12x", "-5", " 123", "+123", "1.5e9",
                             "99999999999999999999", "2650467744000000000"};
    for (const char* text : garbage) {
        Preferences::SetString("LastBonusTime", text);
        engine::DebugLog::clear();
        EXPECT_EQ(GameManager::NextGiftTime(), LocalClock::Now() + 480min) << text;
        EXPECT_EQ(Preferences::GetString("LastBonusTime"),
                  FileTime::Format(FileTime::FromLocal(LocalClock::Now() + 480min)))
            << text;
        EXPECT_EQ(engine::DebugLog::lines().size(), 1u) << text;
    }
}

TEST_F(GiftTimer, AnIntegerUnderTheKeyReadsAsAbsent) {
    Preferences::SetInt("LastBonusTime", 5);
    EXPECT_EQ(GameManager::NextGiftTime(), LocalClock::Now() + 480min);
    EXPECT_TRUE(FileTime::Parse(Preferences::GetString("LastBonusTime")).has_value());
}

// The clock seam set to readings a device may show: a clock outside 2000-2200 stores nothing and
// shows the full wait, and no time more than the full wait ahead is ever stored or shown.
TEST_F(GiftTimer, ClockEdgesNeverStoreAGiftBeyondAFullWait) {
    struct Case {
        const char* name;
        UtcDateTime clock;
        bool stores;
    };
    const Case cases[] = {
        {"1970", utcAt(1970, 1, 1), false},
        {"just before 2000", utcAt(1999, 12, 31, 23, 59, 59), false},
        {"2000", utcAt(2000, 1, 1), true},
        {"2199", utcAt(2199, 12, 31, 23), true},
        {"2200", utcAt(2200, 1, 1), false},
        {"beyond a nanosecond clock", UtcDateTime(Ticks(INT64_MAX / 2)), false},
        {"before a nanosecond clock", UtcDateTime(Ticks(INT64_MIN / 2)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's value, so that HasKey below tells only what this clock
        // allowed to be stored.
        Preferences::DeleteKey("LastBonusTime");
        now_ = c.clock;
        EXPECT_EQ(GameManager::RemendingTimeSpanForGift(), TimeSpan(480min));
        EXPECT_FALSE(GameManager::GiftAvalible());
        // Asks for a gift 585 years ahead. Where the clock is accepted, the stored time is cut to
        // 480 minutes; the 2199 row shows that the result may itself fall in 2200.
        GameManager::SetNextGiftTime(LocalClock::Now() + 24h * 365 * 585);
        EXPECT_EQ(Preferences::HasKey("LastBonusTime"), c.stores);
        EXPECT_EQ(GameManager::RemendingTimeSpanForGift(), TimeSpan(480min));
        if (c.stores) {
            EXPECT_EQ(Preferences::GetString("LastBonusTime"),
                      FileTime::Format(FileTime::FromLocal(LocalClock::Now() + 480min)));
            EXPECT_EQ(GameManager::NextGiftTime(), LocalClock::Now() + 480min);
        }
    }
    // A gift stored far ahead (written by an older build or another device) waits no more than 480 minutes,
    // and a clock put back to a sane time finds what was stored before it went wrong.
    now_ = utcAt(2024, 3, 1, 12);
    Preferences::SetString("LastBonusTime", "2650467743999999999");
    EXPECT_EQ(GameManager::RemendingTimeSpanForGift(), TimeSpan(480min));
    // The gift is set for 14:00, the write under the year 2300 is dropped, and back at 12:00 the
    // two hours are still there.
    GameManager::SetNextGiftTime(LocalClock::Now() + 2h);
    now_ = utcAt(2300, 1, 1);
    GameManager::SetNextGiftTime(LocalClock::Now());
    now_ = utcAt(2024, 3, 1, 12);
    EXPECT_EQ(GameManager::RemendingTimeSpanForGift(), TimeSpan(2h));
}

// kMax itself is accepted and the next number is not. Parsing takes the whole text, so a trailing
// space is enough to reject it.
TEST(FileTimeParse, AcceptsOnlyPlainDigitsInRange) {
    EXPECT_EQ(FileTime::Parse("0"), 0);
    EXPECT_EQ(FileTime::Parse("116444736000000000"), FileTime::kUnixEpoch);
    EXPECT_EQ(FileTime::Parse("2650467743999999999"), FileTime::kMax);
    EXPECT_FALSE(FileTime::Parse(""));
    EXPECT_FALSE(FileTime::Parse("2650467744000000000"));
    EXPECT_FALSE(FileTime::Parse("12 "));
}

}  // namespace
