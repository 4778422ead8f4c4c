/*
 * Counts and taps in one pass per frame. The tally looks first and ends the player's part at the
 * result screen; a failure is then counted on the frame it begins; last comes the tap, if its time
 * is up and a knife is there. Nothing about the ring is read.
 */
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
    if (tally_.followFrame(*controller, s)) {
        stopped_ = true;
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
    // Steps from the due time, not from now, so late frames do not slow the rhythm: due at 1.0 and
    // seen at 1.016, the next is 1.2.
    nextTapAt_ += kTapIntervalSeconds;
    if (!controller->currentKnife) return;  // as the controller's own frame loop
    // Both are asked before OnTouch, which may change the answers.
    const bool swing = controller->SecondBattle && controller->CanSwingLongSword();
    const bool throwing = !controller->SecondBattle && controller->KnifeThrowable();
    engine::Engine::current().input().noteProgramTap();  // a recording keeps it as a tap
    controller->OnTouch();
    if (swing) ++s.swings;
    if (throwing) ++s.knivesThrown;
}

void installMasherAutoplay(engine::Engine& engine) {
    installAutoplayLauncher(engine, "MasherAutoplay", "MasherAutoplayBot",
                            [](engine::GameObject& object) { object.addComponent<MasherAutoplayBot>(); });
}
