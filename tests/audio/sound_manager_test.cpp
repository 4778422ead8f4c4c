// The sound manager: effects by name under the sound switch, debug lines, combo steps, the one
// shared loop, vibration, and one manager for the whole run.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/sound_manager.h"
#include "foundation/game_manager.h"
#include "platform/app/app_services.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/preferences.h"

using namespace engine;

namespace {

AudioClipPtr clipNamed(const std::string& name) { return makeAudioClip(name, std::vector<float>(4410, 0.1f)); }

class SoundManagerTest : public ::testing::Test {
protected:
    // The manager is handed its loop source and clips by hand after it is added, so nothing here
    // may play a sound before SetUp ends. Both pointers only observe; the components belong to the
    // object.
    void SetUp() override {
        GameObject& object = createObject("SoundManager");
        loop_ = &object.addComponent<AudioSource>();
        loop_->loop = true;
        manager_ = &object.addComponent<SoundManager>();
        manager_->LoopSource = loop_;
        giveEveryClip(*manager_);
    }

    static void giveEveryClip(SoundManager& m) {
        // Each clip carries the name of its field, so a start tells which field was played.
#define RB_CLIP(field) m.field = clipNamed(#field)
        // Expands to m.btnSfx = clipNamed("btnSfx"). Renaming a field therefore renames its clip
        // too, and the matching string in kEffects has to follow.
        RB_CLIP(btnSfx);
        RB_CLIP(timeSfx);
        RB_CLIP(CoinSmallSfx);
        RB_CLIP(CoinBigSfx);
        RB_CLIP(KnifeThrowSfx);
        RB_CLIP(KnifeProtectorHitSfx);
        RB_CLIP(KnifeObstacleHitSfx);
        RB_CLIP(KnifeMaskHitSfx);
        RB_CLIP(DestroyMaskSfx);
        RB_CLIP(BossFightStartSfx);
        RB_CLIP(KnifeMarbleHitSfx);
        RB_CLIP(SwordHitSfx);
        RB_CLIP(SwordCoreHitSfx);
        RB_CLIP(UncoverProtectorSfx);
        RB_CLIP(RecoverProtectorSfx);
        RB_CLIP(CoreBeatSound);
        RB_CLIP(BossStageClearSfx);
        RB_CLIP(NextThemaStartSfx);
        RB_CLIP(CoinHitSfx);
        RB_CLIP(PreGameOverSfx);
        RB_CLIP(DoorCloseSfx);
        RB_CLIP(GetWeaponSfx);
#undef RB_CLIP
        // Combo numbers count from 1 while the list counts from 0, so combo 1 is the clip at index
        // 0.
        m.ComboSfxs = {clipNamed("Combo1"), clipNamed("Combo2"), clipNamed("Combo3")};
    }

    AudioMixer& mixer() { return engine_.system<AudioMixer>(); }
    // Cast to int so that the checks compare it with plain int literals without a signed/unsigned
    // mismatch.
    int debugLineCount() const { return int(DebugLog::lines().size()); }

    // Declared as a member so that it exists before SetUp creates objects and outlives the test
    // body that uses the raw pointers below.
    Engine engine_;
    AudioSource* loop_ = nullptr;
    SoundManager* manager_ = nullptr;
};

// One row per effect. The member pointer's type admits just those operations that take no
// arguments and return nothing, which is why PlayCombo and PlaySingle are called separately.
struct EffectCase {
    void (SoundManager::*operation)();
    const char* clipName;
    const char* debugLine;  // null: the operation writes none
};

// Twenty rows, nine with a debug line. The clips timeSfx and CoreBeatSound have no row, since they
// play on the loop source. A new row with a debug line also changes the nine expected in the
// sound-off test.
const EffectCase kEffects[] = {
    {&SoundManager::PlaybtnSfx, "btnSfx", nullptr},
    {&SoundManager::PlaySmallCoin, "CoinSmallSfx", "PlaySmallCoin()"},
    {&SoundManager::PlayBigCoin, "CoinBigSfx", "PlayBigCoin()"},
    {&SoundManager::PlayKnifeThrow, "KnifeThrowSfx", "PlayKnifeThrow()"},
    {&SoundManager::PlayKnifeProtectorHit, "KnifeProtectorHitSfx", "PlayKnifeProtectorHit()"},
    {&SoundManager::PlayKnifeMaskHit, "KnifeMaskHitSfx", "PlayKnifeMaskHit()"},
    {&SoundManager::PlayKnifeObstacleHit, "KnifeObstacleHitSfx", "PlayKnifeObstacleHit()"},
    {&SoundManager::PlayDestroyMask, "DestroyMaskSfx", "PlayDestroyMask()"},
    {&SoundManager::PlayBossFightStart, "BossFightStartSfx", "PlayBossFightStart()"},
    {&SoundManager::PlayBossStageClear, "BossStageClearSfx", nullptr},
    {&SoundManager::PlayNextThemaStart, "NextThemaStartSfx", nullptr},
    {&SoundManager::PlayCoinHit, "CoinHitSfx", "PlayCoinHit()"},
    {&SoundManager::PlayPreGameOver, "PreGameOverSfx", nullptr},
    {&SoundManager::PlayDoorClose, "DoorCloseSfx", nullptr},
    {&SoundManager::PlayGetWeapon, "GetWeaponSfx", nullptr},
    {&SoundManager::PlayUncoverProtector, "UncoverProtectorSfx", nullptr},
    {&SoundManager::PlayRecoverProtector, "RecoverProtectorSfx", nullptr},
    {&SoundManager::PlayMarbleHit, "KnifeMarbleHitSfx", nullptr},
    {&SoundManager::PlaySwordHit, "SwordHitSfx", nullptr},
    {&SoundManager::PlaySwordCoreHit, "SwordCoreHitSfx", nullptr},
};

TEST_F(SoundManagerTest, EveryEffectPlaysItsOwnClipOnceAtFullVolume) {
    for (const EffectCase& c : kEffects) {
        SCOPED_TRACE(c.clipName);
        // Mixer and log are emptied for each row, so that index 0 below belongs to this row's
        // operation and not to an earlier one.
        mixer().clearStarted();
        DebugLog::clear();
        std::invoke(c.operation, *manager_);
        // ASSERT rather than EXPECT: reading element 0 of an empty list would be out of range.
        ASSERT_EQ(mixer().recentStarts().size(), 1u);
        EXPECT_EQ(mixer().recentStarts()[0].clipName, c.clipName);
        EXPECT_TRUE(mixer().recentStarts()[0].oneShot);
        EXPECT_FLOAT_EQ(mixer().recentStarts()[0].volume, 1.0f);
        if (c.debugLine) {
            ASSERT_EQ(debugLineCount(), 1);
            EXPECT_EQ(DebugLog::lines()[0].text, c.debugLine);
        } else {
            EXPECT_EQ(debugLineCount(), 0);
        }
    }
}

TEST_F(SoundManagerTest, WithSoundOffEffectsAreSilentButTheNineLinesAreStillWritten) {
    GameManager::SetSound(false);
    int lines = 0;
    for (const EffectCase& c : kEffects) {
        std::invoke(c.operation, *manager_);
        if (c.debugLine) {
            EXPECT_TRUE(DebugLog::contains(c.debugLine)) << c.debugLine;
        }
        lines += c.debugLine ? 1 : 0;
    }
    // These two write no debug line even when called, so the total below stays at nine.
    manager_->PlayCombo(1);
    manager_->PlaySingle(manager_->btnSfx, 1.0f);
    // Checks the table itself. With nine distinct lines all found and a total of nine in the log,
    // each was written once and nothing else was.
    EXPECT_EQ(lines, 9);
    EXPECT_EQ(debugLineCount(), 9);
    EXPECT_TRUE(mixer().startedCounts().empty());
}

TEST_F(SoundManagerTest, TheSwitchIsReadAtEveryCall) {
    manager_->PlayKnifeThrow();
    // Written straight to the preference, past the manager. The three throws run with sound on,
    // off and on, giving 2 starts; a value remembered from the first call would give 3.
    Preferences::SetInt(GameManager::SoundKey, 0);
    manager_->PlayKnifeThrow();
    Preferences::SetInt(GameManager::SoundKey, 1);
    manager_->PlayKnifeThrow();
    EXPECT_EQ(mixer().startedCount("KnifeThrowSfx"), 2);
}

TEST_F(SoundManagerTest, AbsentClipIsSkippedSilently) {
    manager_->KnifeThrowSfx = nullptr;
    manager_->PlayKnifeThrow();
    manager_->PlaySingle(nullptr, 1.0f);
    EXPECT_TRUE(mixer().startedCounts().empty());
    // The line comes from PlayKnifeThrow, which logs whether or not it has a clip; PlaySingle with
    // null adds none.
    EXPECT_EQ(debugLineCount(), 1);  // the operation's own line, and no error
}

TEST_F(SoundManagerTest, ComboNumbersAreClampedIntoTheList) {
    const struct {
        int combo;
        // With three clips, combo 7 would be index 6 and is held at index 2, while 0 and -4 would
        // fall below the list and are held at index 0.
        const char* clip;
    } cases[] = {{1, "Combo1"}, {2, "Combo2"}, {3, "Combo3"}, {7, "Combo3"}, {0, "Combo1"}, {-4, "Combo1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combo);
        manager_->PlayCombo(c.combo);
        EXPECT_EQ(mixer().recentStarts().back().clipName, c.clip);
    }
}

TEST_F(SoundManagerTest, EmptyComboListPlaysNothing) {
    // An empty list has no index to clamp to, so it needs its own check; the list holding one null
    // then covers a valid index without a clip.
    manager_->ComboSfxs.clear();
    manager_->PlayCombo(1);
    manager_->ComboSfxs = {nullptr};
    manager_->PlayCombo(1);
    EXPECT_TRUE(mixer().startedCounts().empty());
}

TEST_F(SoundManagerTest, BothLoopsShareOneSource) {
    manager_->PlayCoreBeatSound();
    // Lets the heartbeat run for a frame, so that the zero time checked below shows a restart.
    engine_.step();
    ASSERT_TRUE(loop_->isPlaying());
    EXPECT_EQ(loop_->clip->name, "CoreBeatSound");
    manager_->PlayTimerSound();  // the tick replaces the heartbeat, from its beginning
    EXPECT_EQ(loop_->clip->name, "timeSfx");
    EXPECT_DOUBLE_EQ(loop_->time(), 0.0);
    EXPECT_TRUE(loop_->isPlaying());
    manager_->StopCoreBeatSound();  // either stop silences whichever loop runs
    EXPECT_FALSE(loop_->isPlaying());
    EXPECT_EQ(loop_->clip, nullptr);
}

TEST_F(SoundManagerTest, LoopRepeatsUntilStopped) {
    manager_->PlayTimerSound();
    // A source that did not loop would have run out after about six of these frames.
    for (int i = 0; i < 20; ++i) engine_.step();  // the clip is 0.1 s; a third of a second has passed
    EXPECT_TRUE(loop_->isPlaying());
    manager_->StopTimerSound();
    EXPECT_FALSE(loop_->isPlaying());
}

TEST_F(SoundManagerTest, SoundOffLeavesARunningLoopAloneAndStartsNoOther) {
    manager_->PlayCoreBeatSound();
    engine_.step();
    GameManager::SetSound(false);
    // A frame with the switch off, in case something polled it and stopped the loop.
    engine_.step();
    EXPECT_TRUE(loop_->isPlaying());
    const double before = loop_->time();
    manager_->PlayTimerSound();  // does nothing at all: the heartbeat goes on undisturbed
    EXPECT_EQ(loop_->clip->name, "CoreBeatSound");
    // No frame passes between the two readings, so the times must match exactly.
    EXPECT_DOUBLE_EQ(loop_->time(), before);
    manager_->StopTimerSound();  // stops work whatever the settings
    EXPECT_FALSE(loop_->isPlaying());
    EXPECT_EQ(mixer().startedCount("timeSfx"), 0);
}

TEST_F(SoundManagerTest, LoopsWithoutASourceDoNothing) {
    // The AudioSource stays on the object; the manager must not fall back on it.
    manager_->LoopSource = nullptr;
    manager_->PlayTimerSound();
    manager_->StopTimerSound();
    EXPECT_TRUE(mixer().startedCounts().empty());
}

TEST_F(SoundManagerTest, VibrationFollowsItsSwitch) {
    manager_->playVibrate();
    EXPECT_EQ(AppServices::vibrationCount(), 1);
    GameManager::SetVibration(false);
    manager_->playVibrate();
    EXPECT_EQ(AppServices::vibrationCount(), 1);
    GameManager::SetSound(false);  // the sound switch has no say over vibration
    GameManager::SetVibration(true);
    manager_->playVibrate();
    EXPECT_EQ(AppServices::vibrationCount(), 2);
}

TEST_F(SoundManagerTest, TheFirstManagerStaysForTheWholeRun) {
    EXPECT_EQ(SoundManager::instance.get(), manager_);
    Ref<GameObject> firstObject(&manager_->gameObject());
    // Living in the persistent scene is what carries the object through the scene load below.
    EXPECT_EQ(&firstObject->scene(), &engine_.persistentScene());

    Engine::registerScene("SoundManagerTest.Second", [](Scene&) {
        GameObject& duplicate = createObject("SoundManager");
        duplicate.addComponent<AudioSource>();
        duplicate.addComponent<SoundManager>();
    });
    ASSERT_TRUE(engine_.loadScene("SoundManagerTest.Second"));
    engine_.step();
    EXPECT_EQ(SoundManager::instance.get(), manager_);
    EXPECT_TRUE(firstObject);
    // The first manager's object is not in the active scene, so a hit here could only be the
    // duplicate.
    EXPECT_EQ(engine_.activeScene().find("SoundManager"), nullptr);  // the duplicate destroyed itself
    manager_->PlayKnifeThrow();
    EXPECT_EQ(mixer().startedCount("KnifeThrowSfx"), 1);
}

TEST(SoundManagerLifetime, InstanceIsClearedWithItsObject) {
    Engine e;
    GameObject& object = createObject("SoundManager");
    object.addComponent<SoundManager>();
    ASSERT_NE(SoundManager::instance.get(), nullptr);
    destroy(&object);
    // Checked with no step after destroy, so the instance has to read as null at once.
    EXPECT_EQ(SoundManager::instance.get(), nullptr);
}

}  // namespace
