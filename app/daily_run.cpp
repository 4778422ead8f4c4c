#include "daily_run.h"

#include <chrono>
#include <cstdio>

#include "foundation/local_time.h"

std::string localDateText() {
    const auto day = std::chrono::floor<std::chrono::days>(LocalClock::Now());
    const std::chrono::year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return text;
}

uint64_t dailySeed(const std::string& date) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char byte : "ringblade-daily-" + date) hash = (hash ^ byte) * 0x100000001b3ull;
    return hash;
}

CliOptions withDailyRun(CliOptions options) {
    if (!options.daily) return options;
    if (options.date.empty()) options.date = localDateText();
    options.scene = kDailyRunScene;
    options.seed = dailySeed(options.date);
    return options;
}
