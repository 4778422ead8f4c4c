#pragma once
#include <string>
#include <vector>

#include "platform/sdk/analytics_sdk.h"

/// Opens the player's preference store and installs it: the file in the data folder on the
/// desktop, the browser's storage on the web (each host links its own). A data folder named
/// with --data-dir that cannot be had sets error; the default one falls back to memory. A data
/// folder another running program plays from sets error and failureStatus (3): one writer per
/// player, so no update is lost.
void openPlayerStore(const std::string& dataDirOverride, std::string& error, int& failureStatus);

/// Sends one event where the player's own events go (the data folder's events file on the
/// desktop, the console in the browser) while the running game's go elsewhere: a watched
/// replay's game is not the player's play, but opening it is.
void logPlayerEvent(const std::string& dataDirOverride, const std::string& name,
                    const std::vector<engine::AnalyticsParameter>& parameters);

/// The exit status of a program refused because another one plays from the same player data.
inline constexpr int kPlayerDataInUseStatus = 3;
