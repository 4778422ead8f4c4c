#pragma once
#include <string>

#include "cli_options.h"

/// Looks, before anything runs, at every file the command line has the program write (the state
/// file, the recording, the screenshots, the exported sounds, the analytics events in the data
/// folder): each must be a regular file or nothing yet, the sounds' target a folder or nothing
/// yet. Empty when all are; otherwise one line naming the first path in the way and what it is.
/// Nothing is created or changed.
std::string outputTargetsProblem(const CliOptions& options);
