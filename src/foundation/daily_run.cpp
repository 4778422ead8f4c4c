/*
 * Turns a local date into the random streams and the share line of a daily run. The state lives in
 * the engine's context, and a non-empty date there is what marks the run as daily. The date must
 * therefore be set before startDailyRunStreams, which seeds both streams from it.
 */
#include "foundation/daily_run.h"

#include <chrono>
#include <cstdio>

#include "platform/core/context.h"
#include "platform/core/random.h"

namespace {
// The look's stream is seeded apart from the rules' so that the two never draw the same numbers.
constexpr uint64_t kLookStreamSalt = 0x9e3779b97f4a7c15ull;
}  // namespace

DailyRunState& dailyRun() { return engine::context().get<DailyRunState>(); }

bool isDailyRun() { return !dailyRun().date.empty(); }

std::string dailyDateText(LocalDateTime moment) {
    const auto day = std::chrono::floor<std::chrono::days>(moment);
    const std::chrono::year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return text;
}

std::string localDateText() { return dailyDateText(LocalClock::Now()); }

uint64_t dailySeed(const std::string& date) {
    // Each byte goes in by xor first, then by a multiply that wraps at 64 bits; changing the
    // prefix or this order would give every date another seed.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char byte : "ringblade-daily-" + date) hash = (hash ^ byte) * 0x100000001b3ull;
    return hash;
}

void startDailyRunStreams() {
    DailyRunState& daily = dailyRun();
    if (daily.date.empty()) return;
    const uint64_t seed = dailySeed(daily.date);
    engine::Random::shared().reseed(seed);
    engine::Random::look().reseed(seed ^ kLookStreamSalt);
    // Comes after both reseeds, so the host is told of a run whose streams are ready.
    if (daily.onStarted) daily.onStarted(daily.date, seed);
}

// A boss counts once its stage is passed: stage 5 gives 0, stage 6 gives 1 and stage 17 gives 3.
int bossesBeatenBefore(int stage) { return stage > 1 ? (stage - 1) / 5 : 0; }

std::string replayWatchLink(const std::string& page, const std::string& code) { return page + "#replay=" + code; }

std::string dailyShareLine(const std::string& date, int stage, int streak, const std::string& link) {
    const int bosses = bossesBeatenBefore(stage);
    std::string line = "Ringblade daily " + date + ": stage " + std::to_string(stage) + ", " + std::to_string(bosses) +
                       (bosses == 1 ? " boss" : " bosses") + ", streak " + std::to_string(streak) + ".";
    if (!link.empty()) line += " Watch: " + link;
    return line;
}
