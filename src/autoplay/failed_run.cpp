/*
 * Handles one frame of a failed run: the first call counts the failure, and once the continue
 * button is active in the scene a look of lookSeconds_ is timed before it is clicked.
 */
#include "autoplay/failed_run.h"

#include "autoplay/autoplay.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/log.h"
#include "platform/ui/ui_events.h"

void FailedRunPlay::update(GamePlayManager& controller, AutoplaySummary& summary, double now) {
    if (!failureSeen_) {
        failureSeen_ = true;
        ++summary.knifeStrikes;
        summary.lastFailedStage = GameManager::Stage();
    }
    engine::GameObject* button = controller.ContinueAdFreeContButton.get();
    if (!Helper::IsGameObjectActive(controller.adsShowView) || !button || !button->activeInHierarchy()) return;
    if (continueAt_ < 0) continueAt_ = now + lookSeconds_;
    if (now < continueAt_) return;
    // Cleared before the click, so a click that is not taken is tried again only after another
    // full look.
    continueAt_ = -1;
    if (engine::UiEventSystem::current().click(*button) == nullptr) {
        engine::DebugLog::error("Autoplay: the continue button took no click");
        return;
    }
    if (!GameManager::isGameOver) ++summary.continues;
}
