#include "player_store.h"

#include "content/scene_registry.h"
#include "platform/core/context.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/data_folder_lock.h"
#include "platform/store/player_data_folder.h"
#include "platform/store/preferences.h"

namespace {

/// The data folder's lock, held as long as the engine that plays from it.
struct HeldDataFolder {
    std::unique_ptr<engine::DataFolderLock> lock;
};

}  // namespace

void openPlayerStore(const std::string& dataDirOverride, std::string& error, int& failureStatus) {
    const engine::DataFolder folder = engine::prepareDataFolder(engine::DataFolderSources::fromEnvironment(dataDirOverride));
    if (!folder.ready && !dataDirOverride.empty()) {
        // A folder the player named explicitly must work; the default one falls back to memory.
        error = "cannot use the data folder '" + folder.path + "': " + folder.error;
        return;
    }
    if (folder.ready) {
        engine::DataFolderLock::Outcome outcome{};
        std::string reason;
        auto lock = engine::DataFolderLock::acquire(folder.path, outcome, reason);
        if (outcome == engine::DataFolderLock::Outcome::HeldElsewhere) {
            error = "Ringblade is already running with the player data in " + folder.path;
            failureStatus = kPlayerDataInUseStatus;
            return;
        }
        // Without a lock (a folder that cannot be written) the store's own checks decide.
        engine::context().get<HeldDataFolder>().lock = std::move(lock);
    }
    bool recovered = false;
    engine::Preferences::install(engine::openPlayerPreferenceStore(folder, &recovered));
    if (folder.ready) engine::AnalyticsSdk::setDataFolder(folder.path);
    if (recovered) content::notePlayerDataWasReset();
}

void logPlayerEvent(const std::string& dataDirOverride, const std::string& name,
                    const std::vector<engine::AnalyticsParameter>& parameters) {
    const engine::AnalyticsSdk::Settings running = engine::AnalyticsSdk::settings();
    const engine::DataFolder folder = engine::prepareDataFolder(engine::DataFolderSources::fromEnvironment(dataDirOverride));
    if (folder.ready) engine::AnalyticsSdk::setDataFolder(folder.path);
    engine::AnalyticsSdk::logEvent(name, parameters);
    engine::AnalyticsSdk::configure(running);
}
