#include "testscenes/test_game_play_managers.h"

engine::Ref<NormalGamePlayManager> NormalGamePlayManager::instance;
engine::Ref<BossGamePlayManager> BossGamePlayManager::instance;

// No test scene registers these managers yet, so their instances stay empty and these are
// never reached from play.
void NormalGamePlayManager::RestartGame() {}
void NormalGamePlayManager::NextLevel() {}
void BossGamePlayManager::RestartGame() {}
void BossGamePlayManager::CheckSecondFight() {}
