/*
 * Works out how each boss fell from what it sees frame by frame: while a boss stage lasts it notes
 * whether knives broke the face, and the verdict is given when the stage number has gone up by
 * one. The end of a run is recorded once the game over view is active.
 */
#include "autoplay/autoplay_tally.h"

#include <algorithm>

#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "autoplay/autoplay.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/log.h"
#include "targets/target_mask.h"

void AutoplayTally::update(GamePlayManager& controller, AutoplaySummary& summary) {
    const int stage = GameManager::Stage();
    // Comes before the reset below: after boss stage 5, stage 6 would clear bossStage_ uncounted.
    if (bossStage_ != 0 && stage == bossStage_ + 1) {
        ++(faceStruck_ ? summary.bossesByFaceStrikes : summary.bossesByLongsword);
        bossStage_ = 0;
        faceStruck_ = false;
    }
    // 0 stands for no failure yet, so later ones leave it.
    if (GameManager::isGameOver && summary.firstFailedStage == 0) summary.firstFailedStage = stage;
    if (stage % 5 != 0) {
        bossStage_ = 0;
        return;
    }
    if (bossStage_ != stage) {
        bossStage_ = stage;
        faceStruck_ = false;
    }
    // A knife's third strike marks the face as breaking; a longsword's last blow lets the face go
    // in the same step, so it is never seen breaking here.
    if (const TargetMask* mask = controller.CurrentMask.get()) {
        summary.bossFaces.insert(mask->Name);
        if (mask->KnifeHit) faceStruck_ = true;
    }
}

bool AutoplayTally::followFrame(GamePlayManager& controller, AutoplaySummary& summary) {
    summary.highestStage = std::max(summary.highestStage, GameManager::Stage());
    update(controller, summary);
    if (!Helper::IsGameObjectActive(controller.gameOverView)) return false;
    summary.resultScreen = true;
    summary.resultStage = GameManager::Stage();
    engine::DebugLog::log(AutoplayBot::summaryLine());
    return true;
}
