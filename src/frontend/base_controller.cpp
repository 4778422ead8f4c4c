/*
 * Runs the gameMaster template when a controller is created and no GameMaster is registered.
 */
#include "frontend/base_controller.h"

#include "services/game_master.h"

void BaseController::onCreated() {
    if (!GameMaster::instance && gameMaster) gameMaster(nullptr);
}
