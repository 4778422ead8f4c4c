#pragma once
#include <string>

namespace content {

/// Registers every scene builder of the game with the engine. Call once at start-up.
void registerScenes();

/// The scene a run starts in.
std::string firstSceneName();

/// The player's saved data was damaged and moved aside at start-up: the first scene tells the
/// player once.
void notePlayerDataWasReset();
bool playerDataWasReset();
void clearPlayerDataResetNote();

}  // namespace content
