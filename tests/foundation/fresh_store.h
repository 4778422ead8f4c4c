#pragma once
// A clean player-data store for each test: empty preferences, run state at its start values,
// a fixed "now" and a fixed time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "foundation/game_manager.h"
#include "foundation/local_time.h"
#include "platform/core/engine.h"
#include "platform/store/preferences.h"

/// Sets the C library's time zone (a POSIX TZ string) for the lifetime of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        set(tz);
    }
    ~ScopedTimeZone() {
        if (saved_)
            set(saved_->c_str());
        else {
            unsetenv("TZ");
            tzset();
        }
    }
    static void set(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

/// A UTC moment from calendar fields.
inline UtcDateTime utcAt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return UtcDateTime(std::chrono::seconds(timegm(&fields)));
}

/// A local wall-clock reading from calendar fields (the same encoding as LocalDateTime).
inline LocalDateTime localAt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return utcAt(year, month, day, hour, minute, second);
}

/// A fresh engine is a fresh player: memory store, run state at its start; the clock is set here.
class FreshStore : public ::testing::Test {
protected:
    void SetUp() override {
        now_ = utcAt(2024, 3, 1, 12, 0, 0);
        LocalClock::SetUtcSource([this] { return now_; });
    }
    void advanceClock(TimeSpan span) { now_ += span; }

    engine::Engine engine_;
    UtcDateTime now_;
    ScopedTimeZone zone_{"UTC0"};
};
