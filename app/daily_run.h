#pragma once
// The daily run: one run a day that is the same for every player, its randomness drawn from a
// seed the local date alone decides.
#include <cstdint>
#include <string>

#include "cli_options.h"
#include "foundation/daily_run.h"

/// The scene a daily run plays in.
inline constexpr const char* kDailyRunScene = "GameScene";

/// The options of a --daily run: the game scene, the date (--date, else today) and its seed in
/// place of any --seed. Other options are returned as they are.
CliOptions withDailyRun(CliOptions options);
