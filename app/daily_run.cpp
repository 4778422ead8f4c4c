#include "daily_run.h"

#include "platform/core/context.h"

CliOptions withDailyRun(CliOptions options) {
    if (!options.daily) return options;
    if (options.date.empty()) {
        // The command line is read before any game runs: the clock needs a context of its own.
        engine::StandAloneContext clock;
        options.date = localDateText();
    }
    options.scene = kDailyRunScene;
    options.seed = dailySeed(options.date);
    return options;
}
