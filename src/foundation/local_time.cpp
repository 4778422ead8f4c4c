/*
 * Converts between moments and wall-clock readings by splitting a tick count into whole seconds,
 * which the C library converts in its time zone, and a fraction that is added back afterwards.
 * Now() is UtcNow() passed through ToLocal, and the file-time conversions use the same path with
 * the epoch shifted. The replaceable UTC source lives in the engine context, so code running under
 * one context shares it.
 */
#include "foundation/local_time.h"

#include <charconv>
#include <ctime>

#include "platform/core/context.h"

namespace {
struct ClockOverride {
    LocalClock::UtcSource source;
};
LocalClock::UtcSource& utcSource() { return engine::context().get<ClockOverride>().source; }

// Splits a tick time point into whole seconds (rounded down) and the ticks left over, so that
// the C library converts the seconds and the fraction rides along unchanged.
struct SplitSeconds {
    std::time_t seconds;
    Ticks fraction;
};
SplitSeconds split(Ticks sinceEpoch) {
    // Floor, not truncation, keeps the fraction non-negative before 1970: -1 tick splits into -1 s
    // and 9,999,999 ticks.
    const auto whole = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    return {static_cast<std::time_t>(whole.count()), sinceEpoch - whole};
}
}  // namespace

UtcDateTime LocalClock::UtcNow() {
    if (utcSource()) return utcSource()();
    return std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now());
}

void LocalClock::SetUtcSource(UtcSource source) { utcSource() = std::move(source); }

LocalDateTime LocalClock::Now() { return ToLocal(UtcNow()); }

LocalDateTime LocalClock::ToLocal(UtcDateTime utc) {
    const SplitSeconds s = split(utc.time_since_epoch());
    std::tm local{};
    if (!localtime_r(&s.seconds, &local)) return utc;
    // timegm reads the local fields as if UTC: at UTC+9, moment 0 becomes 32400 s.
    const std::time_t wallSeconds = timegm(&local);
    return LocalDateTime(std::chrono::seconds(wallSeconds)) + s.fraction;
}

UtcDateTime LocalClock::ToUtc(LocalDateTime local) {
    const SplitSeconds s = split(local.time_since_epoch());
    std::tm fields{};
    if (!gmtime_r(&s.seconds, &fields)) return local;
    // gmtime_r leaves 0 here, which would make mktime take summer readings as standard time.
    fields.tm_isdst = -1;
    const std::time_t utcSeconds = mktime(&fields);
    return UtcDateTime(std::chrono::seconds(utcSeconds)) + s.fraction;
}

namespace FileTime {

int64_t FromLocal(LocalDateTime local) {
    return LocalClock::ToUtc(local).time_since_epoch().count() + kUnixEpoch;
}

LocalDateTime ToLocal(int64_t fileTime) {
    return LocalClock::ToLocal(UtcDateTime(Ticks(fileTime - kUnixEpoch)));
}

std::optional<int64_t> Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars accepts a leading minus, so this test is what rejects "-5".
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > kMax) return std::nullopt;
    return value;
}

std::string Format(int64_t fileTime) { return std::to_string(fileTime); }

}  // namespace FileTime
