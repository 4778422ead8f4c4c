#pragma once
// The daily run: one run a day that is the same for every player, its randomness drawn from a
// seed the local date alone decides.
#include <cstdint>
#include <string>

#include "cli_options.h"

/// The scene a daily run plays in.
inline constexpr const char* kDailyRunScene = "GameScene";

/// Today's local date as YYYY-MM-DD.
std::string localDateText();

/// The seed of the daily run of date (YYYY-MM-DD): FNV-1a (64 bits) of "ringblade-daily-<date>".
uint64_t dailySeed(const std::string& date);

/// The options of a --daily run: the game scene, the date (--date, else today) and its seed in
/// place of any --seed. Other options are returned as they are.
CliOptions withDailyRun(CliOptions options);
