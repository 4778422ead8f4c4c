#pragma once
// One measured run: a fresh game from the first stage of a block, played by one of the autoplay
// players until the block is cleared, a knife strikes a knife, or time runs out.
#include <string>

struct Player {
    std::string name;     // as the table and the plot call it
    bool human = false;
    double skill = 0;     // the human-like player's skill
    bool masher = false;  // taps blindly every 0.2 s and takes no continue
};

struct Trial {
    Player player;
    int firstStage = 1;
    int lastStage = 5;
    unsigned long long seed = 1;
    double maxGameSeconds = 240;
    std::string assetsDir;  // as --assets-dir; empty: beside the program
};

struct TrialResult {
    bool started = true;   // false: the game could not start (no tables, a bad table): no measure
    int reachedStage = 0;  // the stage the run ended on, or lastStage + 1 when every stage was cleared
    bool failed = false;   // a knife struck a knife (or time ran out) on reachedStage
    int bossBattles = 0;   // second battles the block's boss took (0 when the boss was not beaten)
};

/// Plays the trial in this process (call it in a fresh child, so that a crash or a stuck run
/// stays in that child).
TrialResult runTrial(const Trial& trial);
