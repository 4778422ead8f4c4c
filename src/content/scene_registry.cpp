#include "content/scene_registry.h"

#include "content/game_scene.h"

#include "platform/core/context.h"
#include "platform/core/engine.h"

namespace content {
namespace {
/// Set when the player's damaged data file was moved aside at start-up, until shown.
struct PlayerDataResetNote {
    bool wasReset = false;
};
bool& playerDataResetNote() { return engine::context().get<PlayerDataResetNote>().wasReset; }
}  // namespace

void registerScenes() {
    // Each scene builder registers itself here as it is written.
    registerGameScene();
}

std::string firstSceneName() { return "GameScene"; }

void notePlayerDataWasReset() { playerDataResetNote() = true; }
bool playerDataWasReset() { return playerDataResetNote(); }
void clearPlayerDataResetNote() { playerDataResetNote() = false; }

}  // namespace content
