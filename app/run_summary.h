#pragma once
#include <string>

#include "platform/core/engine.h"

/// Lets the game tap by itself (the autoplay bot) from the next frame on.
void enableAutoplay(engine::Engine& engine);

/// One line about the run: stage reached and how it ended.
std::string runSummaryLine(engine::Engine& engine);
