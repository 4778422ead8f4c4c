#include "autoplay/autoplay_masher.h"

#include <algorithm>

#include "autoplay/autoplay.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/log.h"

void MasherAutoplayBot::onCreated() { engine::DebugLog::log("Autoplay on (masher)"); }

void MasherAutoplayBot::update() {
    GamePlayManager* controller = GamePlayManager::instance.get();
    if (!controller || stopped_) return;
    AutoplaySummary& s = AutoplayBot::summary();
    s.highestStage = std::max(s.highestStage, GameManager::Stage());
    tally_.update(*controller, s);

    if (Helper::IsGameObjectActive(controller->gameOverView)) {
        stopped_ = true;
        s.resultScreen = true;
        s.resultStage = GameManager::Stage();
        engine::DebugLog::log(AutoplayBot::summaryLine());
        return;
    }
    if (GameManager::isGameOver && !failureSeen_) {
        ++s.knifeStrikes;
        s.lastFailedStage = GameManager::Stage();
    }
    failureSeen_ = GameManager::isGameOver;

    const double now = engine::Engine::current().time();
    if (nextTapAt_ < 0) nextTapAt_ = now;
    if (now + 1e-9 < nextTapAt_) return;
    nextTapAt_ += kTapIntervalSeconds;
    if (!controller->currentKnife) return;  // as the controller's own frame loop
    const bool swing = controller->SecondBattle && controller->CanSwingLongSword();
    const bool throwing = !controller->SecondBattle && controller->KnifeThrowable();
    controller->OnTouch();
    if (swing) ++s.swings;
    if (throwing) ++s.knivesThrown;
}

void installMasherAutoplay(engine::Engine& engine) {
    installAutoplayLauncher(engine, "MasherAutoplay", "MasherAutoplayBot",
                            [](engine::GameObject& object) { object.addComponent<MasherAutoplayBot>(); });
}
