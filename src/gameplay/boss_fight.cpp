#include "gameplay/game_play_manager.h"

// The boss stages are being built; until then a boss stage is set up like any other, so that
// the normal stages around it can be played and tested.

void GamePlayManager::OnBossFightStart() { SetupGame(); }
void GamePlayManager::OnBossFightEnd() {}
int GamePlayManager::GetBossMaxHp() const { return 5; }
void GamePlayManager::CheckSecondBattle() {}
void GamePlayManager::StartSecondBossBattle() {}
void GamePlayManager::CheckSecondBattleRemainTime() {}
void GamePlayManager::ReturnToFirstBossBattle() {}
void GamePlayManager::DisplaySecondTargetTouch(bool) {}
void GamePlayManager::LogBossFail() {}
void GamePlayManager::SwingLongSword() {}
void GamePlayManager::LongSwordAnimationState_Event(engine::TrackEntry&, const engine::Event&) {}
void GamePlayManager::BossDefeatAnimationState_Event(engine::TrackEntry&, const engine::Event&) {}
