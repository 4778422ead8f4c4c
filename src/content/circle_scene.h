#pragma once
// The classic mode: the game scene whose stages use circle logs instead of the maker's targets.
//
// Object paths beyond the game scene's: CircleSpawnPoint/CircleRoot/Log (the live log, with its
// knives and apples as children).
#include "foundation/game_object_template.h"

namespace content {

inline constexpr const char* kCircleSceneName = "CircleScene";

/// Registers the classic mode's builder with the engine under kCircleSceneName.
void registerCircleScene();

/// A log root "CircleRoot" holding the log "Log" (Circle, sprite, rim collider) at its origin.
/// layout picks one of the shipped turn patterns and layouts; a boss log is iron-bound.
GameObjectTemplate circleLogTemplate(int layout, bool boss);
/// The apple a log carries on its rim: tag "Apple", Apple pickup, kinematic body, trigger.
GameObjectTemplate appleTemplate();
/// How many shipped normal log variants there are.
int circleLogVariantCount();

}  // namespace content
