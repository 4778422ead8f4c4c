#pragma once
// The game's sounds: every effect clip of the sound manager, the combo steps and the three music
// tracks, all synthesised by our own recipes.
#include <string>
#include <vector>

#include "platform/audio/audio.h"

class SoundManager;
class Music;

/// Every clip of the game. Members are named like the sound manager's fields they fill; each
/// clip's name is the same word ("KnifeThrowSfx"), so the mixer counts plays under it.
struct SoundBank {
    engine::AudioClipPtr btnSfx, timeSfx, CoinSmallSfx, CoinBigSfx, KnifeThrowSfx, KnifeProtectorHitSfx,
        KnifeObstacleHitSfx, KnifeMaskHitSfx, DestroyMaskSfx, BossFightStartSfx, KnifeMarbleHitSfx, SwordHitSfx,
        SwordCoreHitSfx, UncoverProtectorSfx, RecoverProtectorSfx, CoreBeatSound, BossStageClearSfx,
        NextThemaStartSfx, CoinHitSfx, PreGameOverSfx, DoorCloseSfx, GetWeaponSfx;
    /// One clip per combo step, the first for the first combo ("ComboSfx1" …).
    std::vector<engine::AudioClipPtr> ComboSfxs;
    /// Indexed by the value of Music::Type: entry 0 (None) is empty, then "MainMusic",
    /// "NormalBattle", "BossBattle".
    std::vector<engine::AudioClipPtr> musicClips;

    /// Every clip in a fixed order: effects, combo steps, music.
    std::vector<engine::AudioClipPtr> allClips() const;
};

/// Synthesises the whole bank, the recipes spread over workerThreads threads (0: one per core;
/// the recipes share nothing). Takes a few tens of milliseconds in an optimised build.
SoundBank synthesizeSoundBank(unsigned workerThreads = 0);

/// A bank whose clips are made from their recipes when first mixed (their lengths known unmade).
SoundBank lazySoundBank();
/// The bank of this program run, shared. Its clips are made from their recipes when first mixed;
/// their lengths are known unmade, so a headless run that never mixes makes none of them.
const SoundBank& sharedSoundBank();
/// Starts one worker thread that makes the splash jingle and every clip of the shared bank ahead
/// of need (once per program; later calls do nothing). The window host calls it after its first
/// frame.
void prepareSoundBankInBackground();

/// Gives a sound manager every effect clip and the combo steps of the bank.
void assignSoundBank(SoundManager& manager, const SoundBank& bank = sharedSoundBank());
/// Gives a music player its four track entries.
void assignMusicClips(Music& music, const SoundBank& bank = sharedSoundBank());

/// Writes every clip of the shared bank as DIR/<clip name>.wav (16-bit mono, 44100 Hz), creating
/// DIR if needed, and prints one line per clip with its length, peak and RMS level to standard
/// output. False when the folder or a file could not be written.
bool exportSoundBank(const std::string& dir);
/// Empty when exportSoundBank(dir) may write (dir is a folder or nothing yet, and every file it
/// would write is a regular file or nothing yet); otherwise one line naming the path in the way.
std::string soundExportProblem(const std::string& dir);
