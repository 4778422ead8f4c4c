/*
 * Plays the game's sound effects, one looping sound and the vibration. The named effect methods
 * pass their clip to PlaySingle, which checks the sound switch and hands the clip to the engine's
 * mixer. The two loops go through playLoop and stopLoop instead and share LoopSource, so only one
 * of them sounds at a time. The first manager created stays registered in instance across scene
 * loads.
 */
#include "audio/sound_manager.h"

#include <algorithm>

#include "foundation/game_manager.h"
#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

void SoundManager::onCreated() {
    if (instance && instance != this) {
        // The first scene that held a sound manager supplies it for the whole run.
        engine::destroy(&gameObject());
        return;
    }
    instance = this;
    engine::Engine::current().keepAcrossLoads(gameObject());
}

void SoundManager::onDestroyed() {
    // A duplicate that onCreated destroyed also ends up here; the test keeps it from clearing the
    // first manager's registration.
    if (instance == this) instance = nullptr;
}

// The clip goes to the mixer and not to LoopSource, so an effect does not interrupt a running
// loop.
void SoundManager::PlaySingle(const engine::AudioClipPtr& clip, float vol) {
    if (!GameManager::Sound() || !clip) return;
    engine::Engine::current().system<engine::AudioMixer>().playOneShot(clip, vol);
}

void SoundManager::PlaybtnSfx() { PlaySingle(btnSfx, 1.0f); }

void SoundManager::PlaySmallCoin() {
    engine::DebugLog::log("PlaySmallCoin()");
    PlaySingle(CoinSmallSfx, 1.0f);
}

void SoundManager::PlayBigCoin() {
    engine::DebugLog::log("PlayBigCoin()");
    PlaySingle(CoinBigSfx, 1.0f);
}

void SoundManager::PlayKnifeThrow() {
    engine::DebugLog::log("PlayKnifeThrow()");
    PlaySingle(KnifeThrowSfx, 1.0f);
}

void SoundManager::PlayKnifeProtectorHit() {
    engine::DebugLog::log("PlayKnifeProtectorHit()");
    PlaySingle(KnifeProtectorHitSfx, 1.0f);
}

void SoundManager::PlayKnifeMaskHit() {
    engine::DebugLog::log("PlayKnifeMaskHit()");
    PlaySingle(KnifeMaskHitSfx, 1.0f);
}

void SoundManager::PlayKnifeObstacleHit() {
    engine::DebugLog::log("PlayKnifeObstacleHit()");
    PlaySingle(KnifeObstacleHitSfx, 1.0f);
}

void SoundManager::PlayDestroyMask() {
    engine::DebugLog::log("PlayDestroyMask()");
    PlaySingle(DestroyMaskSfx, 1.0f);
}

void SoundManager::PlayBossFightStart() {
    engine::DebugLog::log("PlayBossFightStart()");
    PlaySingle(BossFightStartSfx, 1.0f);
}

void SoundManager::PlayCombo(int combo) {
    // Without this return last would be -1, and std::clamp is undefined when its upper bound lies
    // below the lower one.
    if (ComboSfxs.empty()) return;
    const int last = int(ComboSfxs.size()) - 1;
    // With five clips, combo 1 gives index 0, combo 7 gives 6 and is cut to 4, and combo 0 gives
    // -1 and is raised to 0.
    const int index = std::clamp(combo - 1, 0, last);
    if (ComboSfxs[size_t(index)]) PlaySingle(ComboSfxs[size_t(index)], 1.0f);
}

void SoundManager::PlayBossStageClear() { PlaySingle(BossStageClearSfx, 1.0f); }
void SoundManager::PlayNextThemaStart() { PlaySingle(NextThemaStartSfx, 1.0f); }

void SoundManager::PlayCoinHit() {
    engine::DebugLog::log("PlayCoinHit()");
    PlaySingle(CoinHitSfx, 1.0f);
}

void SoundManager::PlayPreGameOver() { PlaySingle(PreGameOverSfx, 1.0f); }
void SoundManager::PlayDoorClose() { PlaySingle(DoorCloseSfx, 1.0f); }
void SoundManager::PlayGetWeapon() { PlaySingle(GetWeaponSfx, 1.0f); }
void SoundManager::PlayUncoverProtector() { PlaySingle(UncoverProtectorSfx, 1.0f); }
void SoundManager::PlayRecoverProtector() { PlaySingle(RecoverProtectorSfx, 1.0f); }
void SoundManager::PlayMarbleHit() { PlaySingle(KnifeMarbleHitSfx, 1.0f); }
void SoundManager::PlaySwordHit() { PlaySingle(SwordHitSfx, 1.0f); }
void SoundManager::PlaySwordCoreHit() { PlaySingle(SwordCoreHitSfx, 1.0f); }

void SoundManager::playLoop(const engine::AudioClipPtr& clip) {
    // The switch is tested when a loop starts; a loop already running ends through stopLoop.
    if (!GameManager::Sound()) return;
    engine::AudioSource* source = LoopSource.get();
    if (!source) return;
    source->stop();  // the other loop, if one runs, gives way
    source->clip = clip;
    source->play();
}

// Does not look at the sound switch, so a loop started while sound was on can still be stopped
// after it is turned off.
void SoundManager::stopLoop() {
    engine::AudioSource* source = LoopSource.get();
    if (!source) return;
    source->stop();
    source->clip = nullptr;
}

void SoundManager::PlayTimerSound() { playLoop(timeSfx); }
void SoundManager::StopTimerSound() { stopLoop(); }
void SoundManager::PlayCoreBeatSound() { playLoop(CoreBeatSound); }
void SoundManager::StopCoreBeatSound() { stopLoop(); }

void SoundManager::playVibrate() {
    if (GameManager::Vibration()) engine::AppServices::vibrate();
}
