#include "gameplay/battle_setting.h"
#include "gameplay/game_play_manager.h"
#include "services/game_master.h"

void GameController::onCreated() {
    // The step every scene controller runs: the social-SDK object, once per program.
    if (!GameMaster::instance && gameMaster) gameMaster(nullptr);
    if (!BattleSetting::instance && battleSetting) battleSetting(nullptr);
}
