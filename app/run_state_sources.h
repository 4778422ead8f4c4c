#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"

/// The text an object shows when it carries a text label, else nullopt.
std::optional<std::string> shownTextOf(const engine::GameObject& object);

/// The analytics events sent during this run, in order: [{"name": ..., "params": {...}}].
nlohmann::json analyticsEventsJson();
