#pragma once
// The every-write mode of the kill test: each scenario (a player action, scripted headless) is
// run again and again on fresh player data, killed just before its first, second, ... N-th write
// of the store, until a run ends by itself. After each kill the store must open cleanly, pass
// SQLite's integrity check and hold all of each action or none of it.
#include <string>
#include <vector>

struct EveryWriteOptions {
    std::string binary;
    /// Scenario names to run; empty for all of them.
    std::vector<std::string> scenarios;
    /// The most kills per scenario (0: every write).
    int mostKills = 0;
    bool keep = false;
};

/// Runs the mode; prints one line per scenario and a total. Returns the exit status.
int runEveryWriteKills(const EveryWriteOptions& options);
