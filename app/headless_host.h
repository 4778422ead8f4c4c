#pragma once
#include "cli_options.h"

/// Runs the game without a window at a fixed step, as fast as it can, then writes the state
/// file and the screenshots asked for. Returns the process exit status (2 for bad input).
int runHeadless(const CliOptions& options);
