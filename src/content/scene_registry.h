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

/// The line of the last table that failed to load when a scene was built (empty when every
/// table loaded): the host ends the program with it rather than play an empty scene.
void noteBrokenTable(const std::string& line);
const std::string& brokenTable();

}  // namespace content
