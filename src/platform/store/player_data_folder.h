#pragma once
// The player data folder: where the player's own data (the preference store) lives on this
// machine. Not to be confused with the shipped tables and fonts (platform/app/asset_paths.h).
#include <memory>
#include <string>

#include "platform/store/preferences.h"

namespace engine {

/// The preference store's file name inside the data folder.
inline constexpr const char* kPreferenceFileName = "prefs.sqlite";

/// What the data folder is chosen from; empty strings count as unset.
struct DataFolderSources {
    /// The --data-dir flag; wins when set.
    std::string overrideDir;
    /// $XDG_DATA_HOME; used only when absolute, as the XDG rules ask.
    std::string xdgDataHome;
    /// $HOME.
    std::string home;

    /// The sources of this process: the given override plus its environment.
    static DataFolderSources fromEnvironment(const std::string& overrideDir = "");
};

/// The data folder chosen for these sources: the override, else $XDG_DATA_HOME/ringblade, else
/// $HOME/.local/share/ringblade. Empty when none of them is usable.
std::string chooseDataFolder(const DataFolderSources& sources);

/// A data folder that exists (or not, with the reason).
struct DataFolder {
    std::string path;
    bool ready = false;
    std::string error;
};

/// Chooses the data folder and creates it (with its parents) when missing. When it cannot be
/// had, one error line naming the folder and the reason is logged and ready is false.
DataFolder prepareDataFolder(const DataFolderSources& sources);

/// The preference file inside a data folder: "<folder>/prefs.sqlite".
std::string preferenceFilePath(const std::string& dataFolder);

/// The player's preference store: the file in the folder when it is ready, else memory (the
/// folder's error is already logged). *recoveredFromDamage as for openFilePreferenceStore.
std::unique_ptr<PreferenceStore> openPlayerPreferenceStore(const DataFolder& folder, bool* recoveredFromDamage = nullptr);

}  // namespace engine
