// The synthesised sounds: every clip there, finished (normalised, no clipping, clean loops), of a
// sensible length and character, and the same on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "audio/music.h"
#include "audio/sound_manager.h"
#include "content/sound_bank.h"
#include "content/sound_synth.h"
#include "platform/core/engine.h"

namespace fs = std::filesystem;
using engine::AudioClipPtr;

namespace {

/// Zero crossings per second: high for hiss and metal, low for thumps.
double crossingsPerSecond(const std::vector<float>& s) {
    int crossings = 0;
    // Zero counts as positive, so a sample resting on zero adds no crossing when it comes from
    // above. A pure tone crosses twice per cycle: 200 Hz gives about 400 per second. The clip must
    // not be empty, or the division below has no length to work with.
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    return crossings / (double(s.size()) / engine::kAudioSampleRate);
}

// Tests compare clips from separate calls by handle, so each call has to give the same bank.
const SoundBank& bank() { return sharedSoundBank(); }

TEST(SoundBank, HoldsEveryClipUnderItsFieldName) {
    const struct {
        // A pointer to member ties each field to the name its clip must carry, so a clip stored in
        // the wrong field fails here.
        AudioClipPtr SoundBank::*member;
        const char* name;
    } fields[] = {
        {&SoundBank::btnSfx, "btnSfx"}, {&SoundBank::timeSfx, "timeSfx"}, {&SoundBank::CoinSmallSfx, "CoinSmallSfx"},
        {&SoundBank::CoinBigSfx, "CoinBigSfx"}, {&SoundBank::KnifeThrowSfx, "KnifeThrowSfx"},
        {&SoundBank::KnifeProtectorHitSfx, "KnifeProtectorHitSfx"},
        {&SoundBank::KnifeObstacleHitSfx, "KnifeObstacleHitSfx"}, {&SoundBank::KnifeMaskHitSfx, "KnifeMaskHitSfx"},
        {&SoundBank::DestroyMaskSfx, "DestroyMaskSfx"}, {&SoundBank::BossFightStartSfx, "BossFightStartSfx"},
        {&SoundBank::KnifeMarbleHitSfx, "KnifeMarbleHitSfx"}, {&SoundBank::SwordHitSfx, "SwordHitSfx"},
        {&SoundBank::SwordCoreHitSfx, "SwordCoreHitSfx"}, {&SoundBank::UncoverProtectorSfx, "UncoverProtectorSfx"},
        {&SoundBank::RecoverProtectorSfx, "RecoverProtectorSfx"}, {&SoundBank::CoreBeatSound, "CoreBeatSound"},
        {&SoundBank::BossStageClearSfx, "BossStageClearSfx"}, {&SoundBank::NextThemaStartSfx, "NextThemaStartSfx"},
        {&SoundBank::CoinHitSfx, "CoinHitSfx"}, {&SoundBank::PreGameOverSfx, "PreGameOverSfx"},
        {&SoundBank::DoorCloseSfx, "DoorCloseSfx"}, {&SoundBank::GetWeaponSfx, "GetWeaponSfx"},
    };
    for (const auto& f : fields) {
        const AudioClipPtr& clip = bank().*f.member;
        // Stops the test before the next line would dereference a null clip.
        ASSERT_NE(clip, nullptr) << f.name;
        EXPECT_EQ(clip->name, f.name);
    }
    ASSERT_EQ(bank().ComboSfxs.size(), 5u);
    EXPECT_EQ(bank().ComboSfxs.front()->name, "ComboSfx1");
    ASSERT_EQ(bank().musicClips.size(), 4u);
    EXPECT_EQ(bank().musicClips[0], nullptr);
    EXPECT_EQ(bank().musicClips[size_t(Music::Type::MainMusic)]->name, "MainMusic");
    EXPECT_EQ(bank().musicClips[size_t(Music::Type::NormalBattle)]->name, "NormalBattle");
    EXPECT_EQ(bank().musicClips[size_t(Music::Type::BossBattle)]->name, "BossBattle");
    // The 22 single effects, five combo sounds and three tracks. The empty music slot is left out,
    // which lets the other tests dereference each clip in the list unchecked. A new clip changes
    // this sum.
    EXPECT_EQ(bank().allClips().size(), 22u + 5u + 3u);
}

// A run that only counts its sounds relies on each clip's length being known unmade, and on
// it being the length the recipe really makes.
TEST(SoundBank, EveryClipKnowsItsLengthBeforeItIsMade) {
    const SoundBank unmade = lazySoundBank();
    // The lengths are compared with a second bank because a lazy clip cuts or pads its samples to
    // the length it promised. Checked against its own samples, a wrong promise would still match.
    const SoundBank made = synthesizeSoundBank(1);
    const std::vector<AudioClipPtr> lazy = unmade.allClips(), eager = made.allClips();
    ASSERT_EQ(lazy.size(), eager.size());
    // The two lists are paired by index, so allClips() must give the same order for both banks.
    for (size_t i = 0; i < lazy.size(); ++i) {
        SCOPED_TRACE(lazy[i]->name);
        EXPECT_EQ(lazy[i]->sampleCount(), eager[i]->samples().size());
        // Checked after sampleCount(), to show that asking for the length did not make the
        // samples.
        EXPECT_FALSE(lazy[i]->ready());
    }
}

TEST(SoundBank, EveryClipIsNormalisedWithoutClipping) {
    for (const AudioClipPtr& clip : bank().allClips()) {
        SCOPED_TRACE(clip->name);
        bool finite = true;
        // Gathers the result over the whole clip, so a bad clip reports one failure instead of one
        // per sample.
        for (float s : clip->samples()) finite = finite && std::isfinite(s);
        EXPECT_TRUE(finite);
        const synth::ClipStats stats = synth::measure(clip->samples());
        EXPECT_LE(stats.peak, 0.9f);
        EXPECT_GE(stats.peak, 0.55f);  // each was scaled to its peak level: none is left faint
        // One lone spike could reach the peak level in an otherwise near-silent clip; the RMS
        // level catches that.
        EXPECT_GT(stats.rms, 0.01f);
    }
}

TEST(SoundBank, EffectsAreShortAndTracksAreLoopsOfEightToSixteenSeconds) {
    for (const AudioClipPtr& clip : bank().allClips()) {
        // Only the three music tracks count as tracks here. The time and heartbeat sounds also
        // loop but are held to the limits for effects.
        const bool track = clip->name == "MainMusic" || clip->name == "NormalBattle" || clip->name == "BossBattle";
        SCOPED_TRACE(clip->name);
        if (track) {
            EXPECT_GE(clip->lengthSeconds(), 8.0);
            EXPECT_LE(clip->lengthSeconds(), 16.0);
        } else {
            EXPECT_GE(clip->lengthSeconds(), 0.05);
            EXPECT_LE(clip->lengthSeconds(), 2.5);
        }
    }
}

TEST(SoundBank, LoopsJoinWithoutAClick) {
    for (const AudioClipPtr& clip : {bank().timeSfx, bank().CoreBeatSound, bank().musicClips[1], bank().musicClips[2],
                                     bank().musicClips[3]}) {
        SCOPED_TRACE(clip->name);
        const std::vector<float>& s = clip->samples();
        double sumSquares = 0;
        // Squares the step between neighbouring samples; the root of the mean is the clip's usual
        // step, against which the jump at the seam is judged. This needs at least two samples.
        for (size_t i = 1; i < s.size(); ++i) sumSquares += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
        const double typicalStep = std::sqrt(sumSquares / double(s.size() - 1));
        // On a loop the first sample follows the last, so a jump far above the usual step would be
        // heard as a click. With a typical step of 0.01 the seam may jump by 0.0601. The small
        // constant leaves room for clips that hardly move.
        EXPECT_LE(std::fabs(s.front() - s.back()), 6 * typicalStep + 1e-4);
    }
}

TEST(SoundBank, OneShotsFadeToSilence) {
    for (const AudioClipPtr& clip : bank().allClips()) {
        // Leaves out the loops, which must join their own start and need not end in silence. The
        // tracks are found by parts of their names, so a new effect with "Music" or "Battle" in
        // its name would be skipped too.
        if (clip == bank().timeSfx || clip == bank().CoreBeatSound || clip->name.find("Music") != std::string::npos ||
            clip->name.find("Battle") != std::string::npos)
            continue;
        // After the last sample of a one-shot the mix drops to silence, so a louder ending would
        // click.
        EXPECT_LT(std::fabs(clip->samples().back()), 1e-3f) << clip->name;
    }
}

TEST(SoundBank, ClipsSoundLikeTheirOccasion) {
    // Steel on steel rings higher than a blade in wood; the heartbeat is a low thump; a throw is
    // air (noise), far busier than the face's dull smack.
    EXPECT_GT(crossingsPerSecond(bank().KnifeObstacleHitSfx->samples()),
              1.5 * crossingsPerSecond(bank().KnifeProtectorHitSfx->samples()));
    // The rates are per second, so clips of different lengths can be compared. This bound matches
    // the crossings of a 200 Hz tone.
    EXPECT_LT(crossingsPerSecond(bank().CoreBeatSound->samples()), 400);
    EXPECT_GT(crossingsPerSecond(bank().KnifeThrowSfx->samples()), 2 * crossingsPerSecond(bank().KnifeMaskHitSfx->samples()));
    // The big coin reward lasts longer than the small one.
    EXPECT_GT(bank().CoinBigSfx->lengthSeconds(), bank().CoinSmallSfx->lengthSeconds());
}

TEST(SoundBank, SynthesisIsTheSameWhateverTheThreads) {
    const SoundBank single = synthesizeSoundBank(1);
    const std::vector<AudioClipPtr> a = single.allClips(), b = bank().allClips();
    ASSERT_EQ(a.size(), b.size());
    // The samples must be equal exactly, with no tolerance, so no clip may depend on the order in
    // which the clips are made.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->samples(), b[i]->samples()) << a[i]->name;
}

TEST(SoundBank, FillsTheSoundManagerAndTheMusicPlayer) {
    engine::Engine e;
    engine::GameObject& object = engine::createObject("Sound");
    SoundManager& manager = object.addComponent<SoundManager>();
    Music& music = object.addComponent<Music>();
    assignSoundBank(manager);
    assignMusicClips(music);
    // These checks compare clip handles with those of the bank, so the components must share its
    // clips and not hold newly made ones.
    EXPECT_EQ(manager.KnifeThrowSfx, bank().KnifeThrowSfx);
    EXPECT_EQ(manager.GetWeaponSfx, bank().GetWeaponSfx);
    EXPECT_EQ(manager.CoreBeatSound, bank().CoreBeatSound);
    EXPECT_EQ(manager.ComboSfxs, bank().ComboSfxs);
    EXPECT_EQ(music.musicClips, bank().musicClips);
}

TEST(SoundBank, ExportsEveryClipAsAWaveFile) {
    std::string pattern = (fs::temp_directory_path() / "ringblade-sounds-XXXXXX").string();
    // mkdtemp() writes the generated name over the six X characters in place, so the string must
    // be writable. From here on, pattern names the real directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // This subdirectory does not exist yet, so the export has to create it.
    const fs::path dir = fs::path(pattern) / "wav";
    testing::internal::CaptureStdout();
    // The result is kept and checked only after the capture has ended, so that a failure message
    // is not swallowed by it.
    const bool ok = exportSoundBank(dir.string());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    for (const AudioClipPtr& clip : bank().allClips()) {
        const fs::path file = dir / (clip->name + ".wav");
        ASSERT_TRUE(fs::exists(file)) << file;
        // A 44-byte WAVE header and two bytes per sample, as for 16-bit mono: 1000 samples make a
        // file of 2044 bytes.
        EXPECT_EQ(fs::file_size(file), 44 + 2 * clip->samples().size());
        EXPECT_NE(printed.find(clip->name), std::string::npos);
    }
    fs::remove_all(pattern);
}

}  // namespace
