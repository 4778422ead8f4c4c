#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "content/sound_bank.h"
#include "daily_run.h"
#include "headless_host.h"
#include "output_targets.h"
#include "platform/core/context.h"
#include "window_host.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto parsed = parseCliOptions(args, error);
    const auto options = parsed ? std::optional<CliOptions>(withDailyRun(*parsed)) : std::nullopt;
    if (!options) {
        std::fprintf(stderr, "ringblade: %s\n%s", error.c_str(), cliUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", cliUsage().c_str());
        return 0;
    }
    // What the run would write is looked at first: a pipe, a device or a folder in the way is
    // refused before anything runs, never written through or replaced.
    if (const std::string problem = outputTargetsProblem(*options); !problem.empty()) {
        std::fprintf(stderr, "ringblade: %s\n", problem.c_str());
        return 2;
    }
    if (!options->exportSoundsDir.empty()) {
        engine::StandAloneContext context;  // the sounds are made and written without a game
        return exportSoundBank(options->exportSoundsDir) ? 0 : 1;
    }
    return options->headless ? runHeadless(*options) : runInWindow(*options);
}
