#include "content/scene_registry.h"

#include "content/game_scene.h"

#include "platform/engine.h"

namespace content {
namespace {
bool gPlayerDataWasReset = false;
std::string gBrokenTable;
}

void registerScenes() {
    // Each scene builder registers itself here as it is written.
    registerGameScene();
}

std::string firstSceneName() { return "GameScene"; }

void notePlayerDataWasReset() { gPlayerDataWasReset = true; }
bool playerDataWasReset() { return gPlayerDataWasReset; }
void clearPlayerDataResetNote() { gPlayerDataWasReset = false; }
void noteBrokenTable(const std::string& line) { gBrokenTable = line; }
const std::string& brokenTable() { return gBrokenTable; }

}  // namespace content
