#include "content/scene_registry.h"

#include "content/circle_scene.h"
#include "content/front_end.h"
#include "content/game_scene.h"
#include "content/test_scenes.h"

#include "platform/core/context.h"
#include "platform/core/engine.h"

namespace content {
namespace {
/// Set when the player's damaged data file was moved aside at start-up, until shown; and the
/// line about a broken table, when one was found.
struct PlayerDataResetNote {
    bool wasReset = false;
    std::string brokenTable;
};
PlayerDataResetNote& note() { return engine::context().get<PlayerDataResetNote>(); }
bool& playerDataResetNote() { return note().wasReset; }
}  // namespace

void registerScenes() {
    // Each scene builder registers itself here as it is written.
    registerGameScene();
    registerTestScenes();  // reached only with --scene, never from the game's own flow
    registerCircleScene();  // the classic mode, with --scene CircleScene
    registerFrontEndScenes();
}

std::string firstSceneName() { return kSplashSceneName; }

void notePlayerDataWasReset() { playerDataResetNote() = true; }
bool playerDataWasReset() { return playerDataResetNote(); }
void clearPlayerDataResetNote() { playerDataResetNote() = false; }
void noteBrokenTable(const std::string& line) { note().brokenTable = line; }
const std::string& brokenTable() { return note().brokenTable; }

}  // namespace content
