/*
 * Picks the player's data folder from the override and the environment, creates it, and opens the
 * preference store there. Failure travels as data: prepareDataFolder returns ready as false with
 * the reason, and openPlayerPreferenceStore then answers with a memory store, so the caller gets a
 * store either way.
 */
#include "platform/store/player_data_folder.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string joined(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

}  // namespace

DataFolderSources DataFolderSources::fromEnvironment(const std::string& overrideDir) {
    return {overrideDir, environment("XDG_DATA_HOME"), environment("HOME")};
}

std::string chooseDataFolder(const DataFolderSources& sources) {
    if (!sources.overrideDir.empty()) return sources.overrideDir;
    // An empty or relative value is not absolute, so both fall through to HOME: "data" with HOME
    // "/home/p" gives "/home/p/.local/share/ringblade".
    if (fs::path(sources.xdgDataHome).is_absolute()) return joined(sources.xdgDataHome, "ringblade");
    if (!sources.home.empty()) return joined(joined(sources.home, ".local/share"), "ringblade");
    return "";
}

DataFolder prepareDataFolder(const DataFolderSources& sources) {
    DataFolder folder;
    folder.path = chooseDataFolder(sources);
    if (folder.path.empty()) {
        folder.error = "neither --data-dir, XDG_DATA_HOME nor HOME is set";
        DebugLog::error("No data folder: " + folder.error + "; player data is kept in memory for this run");
        return folder;
    }
    std::error_code ec;
    fs::create_directories(folder.path, ec);
    // Only an actual directory may become ready; a path taken by something else ends as
    // not_a_directory.
    if (!ec && !fs::is_directory(folder.path, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        folder.error = ec.message();
        DebugLog::error("Cannot create the data folder " + folder.path + " (" + folder.error +
                        "); player data is kept in memory for this run");
        return folder;
    }
    folder.ready = true;
    return folder;
}

std::string preferenceFilePath(const std::string& dataFolder) { return joined(dataFolder, kPreferenceFileName); }

std::unique_ptr<PreferenceStore> openPlayerPreferenceStore(const DataFolder& folder, bool* recoveredFromDamage) {
    // Reset first, because the memory branch returns without touching the flag.
    if (recoveredFromDamage) *recoveredFromDamage = false;
    if (!folder.ready) return makeMemoryPreferenceStore();
    return openFilePreferenceStore(preferenceFilePath(folder.path), recoveredFromDamage);
}

}  // namespace engine
