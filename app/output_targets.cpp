/*
 * Checks the paths a run would write to and reports the first one that cannot be used. An export
 * of sounds is checked on its own; otherwise the named output files come first and the analytics
 * file in the chosen data folder last. Once problem is filled the later checks are skipped, so the
 * order of the checks decides which message the player sees.
 */
#include "output_targets.h"

#include <filesystem>

#include "content/sound_bank.h"
#include "platform/files/regular_file.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/player_data_folder.h"

namespace {

std::string problemWith(const std::string& what, const std::string& path) {
    const std::string problem = engine::outputTargetProblem(path);
    return problem.empty() ? "" : "cannot write " + what + " '" + path + "': " + problem;
}

}  // namespace

std::string outputTargetsProblem(const CliOptions& options) {
    // main() exports the sounds and exits without a game, so the other outputs do not matter then.
    if (!options.exportSoundsDir.empty()) return soundExportProblem(options.exportSoundsDir);
    std::string problem;
    if (!options.stateOutPath.empty()) problem = problemWith("the state file", options.stateOutPath);
    if (problem.empty() && !options.recordPath.empty()) problem = problemWith("the recording", options.recordPath);
    if (problem.empty() && !options.recordCodePath.empty())
        problem = problemWith("the replay code", options.recordCodePath);
    for (const auto& shot : options.screenshots)
        if (problem.empty()) problem = problemWith("the screenshot", shot.path);
    // The folder is chosen from the same sources as when the player store is opened, so the path
    // checked matches the one used. An empty result means there is no file to check.
    const std::string dataFolder = engine::chooseDataFolder(engine::DataFolderSources::fromEnvironment(options.dataDir));
    if (problem.empty() && !dataFolder.empty())
        problem = problemWith("the analytics events",
                              (std::filesystem::path(dataFolder) / engine::kAnalyticsFileName).string());
    return problem;
}
