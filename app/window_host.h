#pragma once
#include "cli_options.h"

/// Opens the portrait game window and plays until it is closed. Returns the exit status.
int runInWindow(const CliOptions& options);
