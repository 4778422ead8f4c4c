#include "testscenes/test_game_play_managers.h"

engine::Ref<NormalGamePlayManager> NormalGamePlayManager::instance;
engine::Ref<BossGamePlayManager> BossGamePlayManager::instance;

void NormalGamePlayManager::onCreated() {
    if (!instance) instance = this;
    if (instance.get() != this) return;
    engine::takeRole<StageController>(*this);
    engine::takeRole<KnifeEvents>(*this);
}

void BossGamePlayManager::onCreated() {
    if (!instance) instance = this;
    if (instance.get() == this) engine::takeRole<KnifeEvents>(*this);
}

// No test scene builds these managers yet; what they do on these calls comes with the scenes.
void NormalGamePlayManager::RestartGame() {}
void NormalGamePlayManager::NextLevel() {}
void BossGamePlayManager::RestartGame() {}
void BossGamePlayManager::CheckSecondFight() {}
