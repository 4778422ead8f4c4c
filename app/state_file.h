#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

/// The end-of-run state of a headless run: scene, time, frames, stage, isGameOver, every
/// preference, the debug log, the analytics events, the active objects and the shown texts.
nlohmann::json collectRunState(engine::Engine& engine);

/// The state as the file holds it: indented JSON, any byte that is not UTF-8 replaced. Never throws
/// for text.
std::string runStateText(const nlohmann::json& state);

/// Writes the state as JSON to path (atomically: a fresh file beside it, synced and renamed over
/// it). Returns false and sets error to one line naming the path when the file cannot be written,
/// or when path holds anything but a regular file (which is left as it is); no temporary file is
/// left behind either way.
bool writeRunState(const nlohmann::json& state, const std::string& path, std::string& error);
