#include "content/scene_registry.h"

#include "platform/engine.h"

namespace content {
namespace {
bool gPlayerDataWasReset = false;
}

void registerScenes() {
    // Each scene builder registers itself here as it is written.
}

std::string firstSceneName() { return "GameScene"; }

void notePlayerDataWasReset() { gPlayerDataWasReset = true; }
bool playerDataWasReset() { return gPlayerDataWasReset; }
void clearPlayerDataResetNote() { gPlayerDataWasReset = false; }

}  // namespace content
