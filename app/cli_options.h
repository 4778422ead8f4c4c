#pragma once
#include <optional>
#include <string>
#include <vector>

/// What the command line asked for.
struct CliOptions {
    struct Screenshot {
        double gameTimeSeconds = 0;
        std::string path;
    };

    bool headless = false;
    bool autoplay = false;
    enum class Player { Perfect, Human, Masher };
    Player autoplayPlayer = Player::Perfect;  // --autoplay human: the human-like bot; masher: blind taps
    double skill = 0.5;                       // the human-like bot's skill, 0 (new player) to 1
    int startStage = 0;                       // 0: the run starts at stage 1
    std::string recordPath;                   // the window writes the run's input here
    bool help = false;
    std::string scene;              // empty: the first scene of the game
    std::string dataDir;            // empty: the user's data folder
    std::string assetsDir;          // empty: the shipped tables and fonts are looked for
    std::optional<unsigned long long> seed;
    double stepSeconds = 1.0 / 60.0;
    std::optional<double> runForSeconds;
    std::string scriptPath;
    std::string stateOutPath;
    std::string exportSoundsDir;
    std::vector<Screenshot> screenshots;
    std::string adsBehaviour;       // empty: house videos load and play
    int windowWidth = 540;
    int windowHeight = 960;
    bool windowSizeGiven = false;   // headless: --window sets the screen (taps, screenshots)
    std::optional<std::string> replayCode;  // --replay: a replay code, or @FILE holding one
    std::string recordCodePath;     // --record-code: the run's replay code is written here
    bool daily = false;             // --daily: today's daily run, straight into the game
    std::string date;               // --date YYYY-MM-DD: the local date the run takes as today
};

/// The longest headless run, in frames, and the longest game time a flag or script may name,
/// in seconds: beyond these a run would never end for anyone waiting on it.
inline constexpr long long kMaxRunFrames = 1'000'000'000;
inline constexpr double kMaxGameSeconds = 10'000'000.0;
/// The smallest time step: below it a second of play is an absurd count of frames.
inline constexpr double kMinStepSeconds = 1e-4;

/// The frames of a run of seconds at step, or a message saying why that is no run (no frame at
/// all, or more than kMaxRunFrames).
std::optional<long long> runFrameCount(double seconds, double step, std::string& error);

/// Parses argv. On a bad flag returns nullopt and sets error to a message for the user.
std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error);

/// The usage text printed by --help and after a bad flag.
std::string cliUsage();
