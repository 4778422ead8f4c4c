#pragma once
// The daily run: one run a day that is the same for every player. Its rules draw from one seed
// that the local date alone decides; the look of things (scenery, the failing knife's tumble)
// draws from a stream of its own, so that nothing a player owns or sets moves the stages.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/local_time.h"

/// The daily run being played and what the program around the game offers it. Lives in the
/// engine's context (a fresh engine plays no daily run).
struct DailyRunState {
    /// The date (YYYY-MM-DD) of the daily run being played; empty in a normal run. Set when the
    /// run is asked for and kept to its end, midnight or not.
    std::string date;
    /// A daily run is being watched from its replay code: the player's records stay as they are.
    bool watching = false;
    /// Called when a daily run's scene is built, before its first frame: the host starts keeping
    /// the run's replay code from here.
    std::function<void(const std::string& date, uint64_t seed)> onStarted;
    /// The replay code of the daily run so far (whole once its result shows); empty when the host
    /// keeps none.
    std::function<std::string()> replayCode;
    /// The code of the run whose result shows (what its share line links to); empty before.
    std::string resultCode;
    /// The page a replay code is watched at, without any '#' part (the browser sets its own
    /// address); empty: GameConfig's webPlayURL.
    std::string watchPageAddress;
};

/// The current engine's daily-run state.
DailyRunState& dailyRun();
/// A daily run is being played.
bool isDailyRun();

/// The date of a moment as YYYY-MM-DD.
std::string dailyDateText(LocalDateTime moment);
/// Today's local date as YYYY-MM-DD.
std::string localDateText();

/// The seed of the daily run of date (YYYY-MM-DD): FNV-1a (64 bits) of "ringblade-daily-<date>".
uint64_t dailySeed(const std::string& date);

/// The start of the daily run of dailyRun().date (nothing in a normal run): the rules' stream
/// takes the date's seed, the look's stream one made from it, and the host is told.
void startDailyRunStreams();

/// Bosses beaten on the way to stage (one every fifth stage passed).
int bossesBeatenBefore(int stage);

/// The address that plays a replay code: page + "#replay=" + code.
std::string replayWatchLink(const std::string& page, const std::string& code);

/// The one line a daily result shares: "Ringblade daily 2027-01-04: stage 17, 3 bosses, streak 4.
/// Watch: <link>" ("1 boss" for one; without " Watch: …" when there is no link).
std::string dailyShareLine(const std::string& date, int stage, int streak, const std::string& link);
