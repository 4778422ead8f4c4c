#include "content/scene_registry.h"

#include "content/game_scene.h"

#include "platform/core/engine.h"

namespace content {
namespace {
bool gPlayerDataWasReset = false;
}

void registerScenes() {
    // Each scene builder registers itself here as it is written.
    registerGameScene();
}

std::string firstSceneName() { return "GameScene"; }

void notePlayerDataWasReset() { gPlayerDataWasReset = true; }
bool playerDataWasReset() { return gPlayerDataWasReset; }
void clearPlayerDataResetNote() { gPlayerDataWasReset = false; }

}  // namespace content
