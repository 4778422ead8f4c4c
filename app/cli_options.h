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
};

/// Parses argv. On a bad flag returns nullopt and sets error to a message for the user.
std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error);

/// The usage text printed by --help and after a bad flag.
std::string cliUsage();
