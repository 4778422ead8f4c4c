#include "daily_run.h"

CliOptions withDailyRun(CliOptions options) {
    if (!options.daily) return options;
    if (options.date.empty()) options.date = localDateText();
    options.scene = kDailyRunScene;
    options.seed = dailySeed(options.date);
    return options;
}
