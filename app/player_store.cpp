/*
 * Picks where preferences live and installs that store, stopping before anything is installed when
 * an explicitly named folder is unusable.
 */
#include "player_store.h"

#include "content/scene_registry.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/player_data_folder.h"
#include "platform/store/preferences.h"

void openPlayerStore(const std::string& dataDirOverride, std::string& error) {
    const engine::DataFolder folder = engine::prepareDataFolder(engine::DataFolderSources::fromEnvironment(dataDirOverride));
    if (!folder.ready && !dataDirOverride.empty()) {
        // A folder the player named explicitly must work; the default one falls back to memory.
        error = "cannot use the data folder '" + folder.path + "': " + folder.error;
        return;
    }
    // Opening the store sets this flag, so the reset notice can only be decided after the install;
    // analytics gets a folder only if one is ready.
    bool recovered = false;
    engine::Preferences::install(engine::openPlayerPreferenceStore(folder, &recovered));
    if (folder.ready) engine::AnalyticsSdk::setDataFolder(folder.path);
    if (recovered) content::notePlayerDataWasReset();
}
