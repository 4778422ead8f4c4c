#include "content/scene_registry.h"

#include "content/front_end.h"
#include "content/game_scene.h"

#include "platform/core/engine.h"

namespace content {
namespace {
bool gPlayerDataWasReset = false;
std::string gBrokenTable;
}

void registerScenes() {
    // Each scene builder registers itself here as it is written.
    registerGameScene();
    registerFrontEndScenes();
}

std::string firstSceneName() { return kSplashSceneName; }

void notePlayerDataWasReset() { gPlayerDataWasReset = true; }
bool playerDataWasReset() { return gPlayerDataWasReset; }
void clearPlayerDataResetNote() { gPlayerDataWasReset = false; }
void noteBrokenTable(const std::string& line) { gBrokenTable = line; }
const std::string& brokenTable() { return gBrokenTable; }

}  // namespace content
