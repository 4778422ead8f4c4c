/*
 * Creates the battle settings object at scene start, unless one already exists.
 */
#include "gameplay/battle_setting.h"
#include "gameplay/game_play_manager.h"

void GameController::onCreated() {
    BaseController::onCreated();
    if (!BattleSetting::instance && battleSetting) battleSetting(nullptr);
}
