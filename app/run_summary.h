#pragma once
#include <string>

#include "platform/core/engine.h"
#include "cli_options.h"

/// Lets the game tap by itself from the next frame on: the perfect bot, or the human-like
/// player at options.skill, whose own draws are seeded from seed.
void enableAutoplay(engine::Engine& engine, const CliOptions& options, unsigned long long seed);

/// One line about the run: stage reached and how it ended.
std::string runSummaryLine(engine::Engine& engine);
