#pragma once
// The program's shipped files (the tables and the fonts), found at run time so that an
// installed or unpacked program runs from any folder. Not to be confused with the player data
// folder (platform/store/player_data_folder.h), where the player's own data lives.
//
// An asset root is a folder that holds data/ (the tables) and, optionally, fonts/. A build tree
// is one: the build links its data/ to the source tree's, beside the programs it builds, and an
// install copies the tables instead, so no program carries a path of the machine it was built on.
#include <string>
#include <vector>

namespace engine {

/// Where the asset root may be; empty strings count as unset.
struct AssetSources {
    /// The --assets-dir flag: when set, the only place looked at.
    std::string flagDir;
    /// The folder of the running program.
    std::string programDir;

    /// This process's sources: the flag as given and the program's folder.
    static AssetSources forThisProgram(const std::string& flagDir = "");
};

/// Where the tables sit inside an asset root.
inline constexpr const char* kTablesFolderName = "data";
/// Where the fonts sit inside an asset root.
inline constexpr const char* kFontsFolderName = "fonts";

/// The folders looked at, in order: the flag's folder alone when set; otherwise next to the
/// program (a build tree), then the install prefix the program sits in
/// (<programDir>/../share/ringblade).
std::vector<std::string> assetRootCandidates(const AssetSources& sources);

/// The first candidate that holds a tables folder, or empty.
std::string findAssetRoot(const AssetSources& sources);

/// The folder of the running program; empty where the system cannot say.
std::string runningProgramFolder();

/// The asset root of the current engine. Until a host sets one it is found from
/// AssetSources::forThisProgram() on first use.
class Assets {
public:
    static void setRoot(const std::string& root);
    static const std::string& root();
    /// <root>/data: the shipped tables.
    static std::string tablesFolder();
    /// <root>/fonts when it holds the game's font, else the system's font folder.
    static std::string fontsFolder();
};

}  // namespace engine
