#include "content/scene_registry.h"

#include "content/circle_scene.h"
#include "content/front_end.h"
#include "content/game_scene.h"
#include "content/test_scenes.h"

#include "platform/core/engine.h"

namespace content {
namespace {
bool gPlayerDataWasReset = false;
}

void registerScenes() {
    // Each scene builder registers itself here as it is written.
    registerGameScene();
    registerTestScenes();  // reached only with --scene, never from the game's own flow
    registerCircleScene();  // the classic mode, with --scene CircleScene
    registerFrontEndScenes();
}

std::string firstSceneName() { return kSplashSceneName; }

void notePlayerDataWasReset() { gPlayerDataWasReset = true; }
bool playerDataWasReset() { return gPlayerDataWasReset; }
void clearPlayerDataResetNote() { gPlayerDataWasReset = false; }

}  // namespace content
