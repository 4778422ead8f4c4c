#include "foundation/game_config.h"

void GameConfig::onCreated() { instance = this; }
