#pragma once
// The device's local date and time, and the file-time form the gift timer is stored in.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>

/// 100-nanosecond ticks: the unit of file times and of the game's time spans.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

/// A signed span of time in 100-ns ticks.
using TimeSpan = Ticks;

/// A local date and time: the wall-clock reading in the device's time zone, kept as a
/// system_clock time point whose calendar fields (read as if UTC) are the local ones. Two local
/// moments subtract to their wall-clock difference, as the phone's clock shows it. Never compare
/// one with system_clock::now(); use LocalClock::Now().
using LocalDateTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;

/// A true moment (UTC), in 100-ns ticks.
using UtcDateTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;

/// The clock the game reads "now" from, and the local <-> UTC conversion (the C library's time
/// zone: TZ, or the system's). Tests replace the UTC source to fix "now".
class LocalClock {
public:
    using UtcSource = std::function<UtcDateTime()>;

    /// The current local date and time.
    static LocalDateTime Now();
    /// The current moment, from the installed source (the system clock by default).
    static UtcDateTime UtcNow();
    /// Installs a source of "now"; an empty function restores the system clock.
    static void SetUtcSource(UtcSource source);

    /// A moment as the local wall clock shows it.
    static LocalDateTime ToLocal(UtcDateTime utc);
    /// A local wall-clock reading as a moment. A reading that a DST change skips or repeats is
    /// resolved by the C library (mktime with DST unknown).
    static UtcDateTime ToUtc(LocalDateTime local);
};

/// File times: 100-ns intervals since 1601-01-01 00:00:00 UTC.
namespace FileTime {
/// The file time of 1970-01-01 00:00:00 UTC.
inline constexpr int64_t kUnixEpoch = 116444736000000000;
/// The last file time of 9999-12-31 UTC; later values are treated as not a file time.
inline constexpr int64_t kMax = 2650467743999999999;

/// The file time of a local date and time (converted to UTC first).
int64_t FromLocal(LocalDateTime local);
/// A file time (0 .. kMax) as a local date and time.
LocalDateTime ToLocal(int64_t fileTime);
/// Parses the stored form: decimal digits only, no sign or spaces, value 0 .. kMax.
/// Anything else yields nullopt.
std::optional<int64_t> Parse(std::string_view text);
/// The stored form: the decimal digits of fileTime.
std::string Format(int64_t fileTime);
}  // namespace FileTime
