#pragma once
#include <optional>
#include <string>

#include "platform/core/math.h"

/// The screen-pixel centre of the active UI object at path (searched in the active scene, then
/// the persistent one), or nullopt when there is none.
std::optional<engine::Vec2> uiObjectScreenCentre(const std::string& path);

/// True when an object, active or not, stands at path in the active or the persistent scene.
bool uiObjectExists(const std::string& path);
