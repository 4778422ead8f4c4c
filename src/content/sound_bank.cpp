/*
 * Makes the game's sound clips from recipes, files them into a bank and hands that bank to the
 * sound and music players or writes it to disk. Recipes are lined up as music, effects, combo
 * steps, and arrangeBank relies on that order to tell the groups apart. The clips are either made
 * at once on several threads or left lazy until their samples are asked for. The shared bank is
 * lazy and built once; the background worker and both export functions draw on it.
 */
#include "content/sound_bank.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "audio/music.h"
#include "audio/sound_manager.h"
#include "content/front_end.h"
#include "content/sound_recipes.h"
#include "content/sound_synth.h"
#include "platform/core/log.h"
#include "platform/files/regular_file.h"

namespace {
using engine::AudioClipPtr;
using sound_recipes::NamedRecipe;

/// Where each effect clip goes, by its name.
struct EffectSlot {
    // Must equal the recipe's name letter for letter, since arrangeBank finds the slot by
    // comparing the two.
    const char* name;
    AudioClipPtr SoundBank::*bankMember;
    AudioClipPtr SoundManager::*managerMember;
};
// One word yields the text and both member pointers, so a field missing from either class fails to
// compile. A recipe name that differs is not caught here: its clip lands among the combo steps.
#define RB_EFFECT_SLOT(field) {#field, &SoundBank::field, &SoundManager::field}
const EffectSlot kEffectSlots[] = {
    RB_EFFECT_SLOT(btnSfx),
    RB_EFFECT_SLOT(timeSfx),
    RB_EFFECT_SLOT(CoinSmallSfx),
    RB_EFFECT_SLOT(CoinBigSfx),
    RB_EFFECT_SLOT(KnifeThrowSfx),
    RB_EFFECT_SLOT(KnifeProtectorHitSfx),
    RB_EFFECT_SLOT(KnifeObstacleHitSfx),
    RB_EFFECT_SLOT(KnifeMaskHitSfx),
    RB_EFFECT_SLOT(DestroyMaskSfx),
    RB_EFFECT_SLOT(BossFightStartSfx),
    RB_EFFECT_SLOT(KnifeMarbleHitSfx),
    RB_EFFECT_SLOT(SwordHitSfx),
    RB_EFFECT_SLOT(SwordCoreHitSfx),
    RB_EFFECT_SLOT(UncoverProtectorSfx),
    RB_EFFECT_SLOT(RecoverProtectorSfx),
    RB_EFFECT_SLOT(CoreBeatSound),
    RB_EFFECT_SLOT(BossStageClearSfx),
    RB_EFFECT_SLOT(NextThemaStartSfx),
    RB_EFFECT_SLOT(CoinHitSfx),
    RB_EFFECT_SLOT(PreGameOverSfx),
    RB_EFFECT_SLOT(DoorCloseSfx),
    RB_EFFECT_SLOT(GetWeaponSfx),
};
#undef RB_EFFECT_SLOT

/// Runs every recipe, spread over worker threads that take the next recipe as they finish one.
std::vector<AudioClipPtr> runRecipes(const std::vector<NamedRecipe>& recipes, unsigned workerThreads) {
    std::vector<AudioClipPtr> clips(recipes.size());
    // Each index is handed out once, so no two threads write the same element, and clips has its
    // full size before they start.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < recipes.size(); i = next++)
            clips[i] = engine::makeAudioClip(recipes[i].name, recipes[i].run());
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    unsigned threads = workerThreads ? workerThreads : std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, unsigned(recipes.size()));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 threads means 3 in the pool.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // The workers write into this function's locals, so all must finish before it returns.
    for (std::thread& t : pool) t.join();
    return clips;
}

}  // namespace

static SoundBank arrangeBank(const std::vector<AudioClipPtr>& clips, size_t musicCount);

std::vector<AudioClipPtr> SoundBank::allClips() const {
    std::vector<AudioClipPtr> all;
    for (const EffectSlot& slot : kEffectSlots) all.push_back(this->*slot.bankMember);
    all.insert(all.end(), ComboSfxs.begin(), ComboSfxs.end());
    // Entry 0 stands for no music and is null; callers dereference what they get from this list.
    for (const AudioClipPtr& clip : musicClips)
        if (clip) all.push_back(clip);
    return all;
}

SoundBank synthesizeSoundBank(unsigned workerThreads) {
    // The longest recipes (the music) go first so that no thread is left with one at the end.
    std::vector<NamedRecipe> recipes(sound_recipes::musicTracks().begin(), sound_recipes::musicTracks().end());
    // Taken before the effects are appended, as it marks where the music ends.
    const size_t musicCount = recipes.size();
    recipes.insert(recipes.end(), sound_recipes::effects().begin(), sound_recipes::effects().end());
    recipes.insert(recipes.end(), sound_recipes::comboSteps().begin(), sound_recipes::comboSteps().end());
    return arrangeBank(runRecipes(recipes, workerThreads), musicCount);
}

// Music is placed by position, the rest by name, and whatever matches no slot becomes a combo step
// in recipe order. With three tracks, clips 0 to 2 become musicClips 1 to 3, and "ComboSfx1"
// becomes ComboSfxs[0].
static SoundBank arrangeBank(const std::vector<AudioClipPtr>& clips, size_t musicCount) {
    SoundBank bank;
    bank.musicClips.push_back(nullptr);  // Music::Type::None
    for (size_t i = 0; i < musicCount; ++i) bank.musicClips.push_back(clips[i]);
    for (size_t i = musicCount; i < clips.size(); ++i) {
        bool placed = false;
        for (const EffectSlot& slot : kEffectSlots)
            if (clips[i]->name == slot.name) {
                bank.*slot.bankMember = clips[i];
                placed = true;
            }
        if (!placed) bank.ComboSfxs.push_back(clips[i]);
    }
    return bank;
}

SoundBank lazySoundBank() {
    std::vector<NamedRecipe> recipes(sound_recipes::musicTracks().begin(), sound_recipes::musicTracks().end());
    const size_t musicCount = recipes.size();
    recipes.insert(recipes.end(), sound_recipes::effects().begin(), sound_recipes::effects().end());
    recipes.insert(recipes.end(), sound_recipes::comboSteps().begin(), sound_recipes::comboSteps().end());
    std::vector<AudioClipPtr> clips;
    // The lambda holds its own copy of the recipe, because the local list is gone by the time a
    // clip is first made.
    for (const NamedRecipe& recipe : recipes)
        clips.push_back(engine::makeLazyAudioClip(recipe.name, synth::samplesFor(recipe.seconds), [recipe] { return recipe.run(); }));
    return arrangeBank(clips, musicCount);
}

const SoundBank& sharedSoundBank() {
    static const SoundBank bank = lazySoundBank();
    return bank;
}

namespace {
/// The worker that makes the bank's samples ahead of need; stops between clips at exit.
struct BankPreparer {
    // Declared before worker so that it is initialised before the thread starts reading it.
    std::atomic<bool> stop{false};
    std::thread worker;
    explicit BankPreparer(std::vector<AudioClipPtr> clips)
        : worker([this, clips = std::move(clips)] {
              for (const AudioClipPtr& clip : clips) {
                  if (stop) return;
                  (void)clip->samples();
              }
          }) {}
    ~BankPreparer() {
        // Set before the join, so exit waits at most for the clip in hand and not for the whole
        // list.
        stop = true;
        worker.join();
    }
};
}  // namespace

void prepareSoundBankInBackground() {
    // The splash's jingle first: it is the first sound heard. Each clip is made once: the mixer
    // asking for one meanwhile makes it or waits for it.
    std::vector<AudioClipPtr> clips{content::logoJingleClip()};
    const std::vector<AudioClipPtr> bankClips = sharedSoundBank().allClips();
    clips.insert(clips.end(), bankClips.begin(), bankClips.end());
    // Constructed after the shared bank, so it is destroyed first and the worker has ended before
    // the bank goes.
    static BankPreparer preparer(std::move(clips));
}

void assignSoundBank(SoundManager& manager, const SoundBank& bank) {
    for (const EffectSlot& slot : kEffectSlots) manager.*slot.managerMember = bank.*slot.bankMember;
    manager.ComboSfxs = bank.ComboSfxs;
}

// The empty first entry goes along, which keeps the index equal to the Music::Type value.
void assignMusicClips(Music& music, const SoundBank& bank) { music.musicClips = bank.musicClips; }

std::string soundExportProblem(const std::string& dir) {
    const engine::PathEntry entry = engine::pathEntry(dir);
    if (entry != engine::PathEntry::Absent && entry != engine::PathEntry::Folder)
        return "cannot export the sounds into '" + dir + "': " +
               (entry == engine::PathEntry::RegularFile ? std::string("it is a file, not a folder")
                                                        : engine::entryProblem(entry));
    // With no folder there can be no files in the way, so the bank is not needed.
    if (entry == engine::PathEntry::Absent) return "";
    for (const AudioClipPtr& clip : sharedSoundBank().allClips()) {
        // Builds the same path as exportSoundBank; the two must change together.
        const std::string path = (std::filesystem::path(dir) / (clip->name + ".wav")).string();
        if (const std::string problem = engine::outputTargetProblem(path); !problem.empty())
            return "cannot write the sound file '" + path + "': " + problem;
    }
    return "";
}

bool exportSoundBank(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // The last test keeps a failed query's own error and sets this one only for a plain "not a
    // folder".
    if (!error && !std::filesystem::is_directory(dir, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
        engine::DebugLog::fault("Could not create the folder " + dir + " for the sounds: " + error.message());
        return false;
    }
    bool ok = true;
    for (const AudioClipPtr& clip : sharedSoundBank().allClips()) {
        const std::string path = (std::filesystem::path(dir) / (clip->name + ".wav")).string();
        if (!synth::writeWav(path, clip->samples())) {
            // One failed file makes the result false, but the remaining clips are still written.
            ok = false;
            continue;
        }
        const synth::ClipStats stats = synth::measure(clip->samples());
        std::printf("%-22s %6.3f s  peak %.3f  rms %.3f\n", clip->name.c_str(), stats.seconds, stats.peak, stats.rms);
    }
    return ok;
}
