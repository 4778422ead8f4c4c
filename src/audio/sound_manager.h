#pragma once
// The sound manager: every sound effect of the game by name, the one looping sound (the
// continue countdown's tick or the boss core's heartbeat) and the device vibration.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

/// One per program run: the first one created becomes instance and is kept across scene loads;
/// any later one destroys its own object at once. Effects obey the sound switch and vibration
/// the vibration switch, both read from the player's store at every call. Main thread only.
class SoundManager : public engine::Component {
public:
    /// The one sound manager, or null before the first is created and after it is destroyed.
    static inline engine::Ref<SoundManager> instance;

    /// The source of the looping sounds; it holds one clip at a time. Its loop flag is set with
    /// the scene (on: the tick and the heartbeat repeat until stopped). May be unset.
    engine::Ref<engine::AudioSource> LoopSource;

    // The effect clips, set with the scene; an absent (null) one is skipped silently.
    engine::AudioClipPtr btnSfx, timeSfx, CoinSmallSfx, CoinBigSfx, KnifeThrowSfx, KnifeProtectorHitSfx,
        KnifeObstacleHitSfx, KnifeMaskHitSfx, DestroyMaskSfx, BossFightStartSfx, KnifeMarbleHitSfx, SwordHitSfx,
        SwordCoreHitSfx, UncoverProtectorSfx, RecoverProtectorSfx, CoreBeatSound, BossStageClearSfx,
        NextThemaStartSfx, CoinHitSfx, PreGameOverSfx, DoorCloseSfx, GetWeaponSfx;
    /// One clip per combo step, the first for the first combo.
    std::vector<engine::AudioClipPtr> ComboSfxs;

    void onCreated() override;
    void onDestroyed() override;

    /// Plays clip once at volume (0 … 1) as an independent one-shot at the listener; nothing
    /// when sound effects are off or the clip is absent. One-shots overlap and cannot be stopped.
    void PlaySingle(const engine::AudioClipPtr& clip, float vol);

    // The effects. Those that write a debug line write it ("PlaySmallCoin()" …) whether or not
    // sound effects are on.
    void PlaybtnSfx();
    void PlaySmallCoin();
    void PlayBigCoin();
    void PlayKnifeThrow();
    void PlayKnifeProtectorHit();
    void PlayKnifeMaskHit();
    void PlayKnifeObstacleHit();
    void PlayDestroyMask();
    void PlayBossFightStart();
    /// The combo step shown to the player (1 for the first): plays ComboSfxs[combo − 1], the
    /// index clamped into the list (beyond the end repeats the last, 0 or less gives the
    /// first). An empty list plays nothing.
    void PlayCombo(int combo);
    void PlayBossStageClear();
    void PlayNextThemaStart();
    void PlayCoinHit();
    void PlayPreGameOver();
    void PlayDoorClose();
    void PlayGetWeapon();
    void PlayUncoverProtector();
    void PlayRecoverProtector();
    void PlayMarbleHit();
    void PlaySwordHit();
    void PlaySwordCoreHit();

    /// The countdown tick on LoopSource, from its beginning, replacing whatever loop ran; nothing
    /// at all when sound effects are off.
    void PlayTimerSound();
    /// Stops LoopSource and clears its clip, whatever the settings and whichever loop runs.
    void StopTimerSound();
    /// The heartbeat on LoopSource, as PlayTimerSound.
    void PlayCoreBeatSound();
    /// The same as StopTimerSound.
    void StopCoreBeatSound();

    /// One short device vibration when vibration is on.
    void playVibrate();

private:
    void playLoop(const engine::AudioClipPtr& clip);
    void stopLoop();
};
