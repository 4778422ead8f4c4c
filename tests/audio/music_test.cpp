// The music player: the stepped fade of a switch, frame by frame at 1/60 s, overlapping
// requests, and the music switch.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "audio/music.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/store/preferences.h"

using namespace engine;

namespace {

/// Runs the scheduled calls at the start of their frame, from the per-frame hook, as game code
/// calls the music player.
struct FrameScript : Component {
    // A multimap lets several calls share one frame; calls with equal keys run in the order they
    // were added.
    std::multimap<int64_t, std::function<void()>> calls;
    void update() override {
        // While update() runs, frameCount() is still the number of the frame in progress, so a
        // call set for frame 10 runs in the eleventh step. Entries are not removed, but the count
        // moves on, so each entry runs once.
        auto [from, to] = calls.equal_range(Engine::current().frameCount());
        for (auto it = from; it != to; ++it) it->second();
    }
};

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& object = createObject("Music");
        source_ = &object.addComponent<AudioSource>();
        source_->loop = true;
        music_ = &object.addComponent<Music>();
        music_->audioSource = source_;
        // The list is indexed by Music::Type, so slot 0 belongs to None and holds no clip. The
        // order here must follow the enum.
        music_->musicClips = {nullptr, track("MainMusic"), track("NormalBattle"), track("BossBattle")};
        script_ = &createObject("Script").addComponent<FrameScript>();
    }

    // Two seconds are 120 frames of 735 samples. The source loops, so exact position checks must
    // stay under 120 mixed frames or time() wraps.
    static AudioClipPtr track(const std::string& name) { return makeAudioClip(name, std::vector<float>(44100 * 2, 0.05f)); }
    // The frame must not have run yet when this is called, since a call for an earlier frame would
    // never be reached.
    void at(int64_t frame, std::function<void()> call) { script_->calls.emplace(frame, std::move(call)); }
    /// Steps until frameCount() == frame (the frames before it have all run).
    void runUntil(int64_t frame) {
        while (engine_.frameCount() < frame) engine_.step();
    }
    std::string clipName() const { return source_->clip ? source_->clip->name : ""; }
    int starts(const std::string& clip) { return engine_.system<AudioMixer>().startedCount(clip); }

    // Each test gets a new fixture and so a new engine, counting from frame 0. It exists before
    // SetUp() calls createObject(), which takes no engine. The pointers below only refer to
    // components made there.
    Engine engine_;
    AudioSource* source_ = nullptr;
    Music* music_ = nullptr;
    FrameScript* script_ = nullptr;
};

TEST_F(MusicTest, SwitchFadesInFiveStepsOfATenthOfASecond) {
    // Source at full volume: 0.8 at once, 0.6, 0.4, 0.2, 0.0 every six frames, then the switch.
    at(10, [&] { music_->Play(Music::Type::MainMusic); });
    // The rows must stay in ascending order, because runUntil() can only step forward. Frames 15
    // and 39 come just before the next change and show that each level is held for its full six
    // frames.
    const struct {
        int64_t frame;  // after this frame has run
        float volume;
    } expected[] = {{10, 0.8f}, {15, 0.8f}, {16, 0.6f}, {22, 0.4f}, {28, 0.2f}, {34, 0.0f}, {39, 0.0f}};
    for (const auto& e : expected) {
        runUntil(e.frame + 1);
        SCOPED_TRACE(e.frame);
        // Repeated steps of 0.2 gather rounding error, so the faded levels are compared with a
        // tolerance.
        EXPECT_NEAR(source_->volume(), e.volume, 1e-5f);
        EXPECT_FALSE(source_->isPlaying());
    }
    runUntil(41);  // frame 40 = 0.5 s after the request
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_EQ(clipName(), "MainMusic");
    EXPECT_FLOAT_EQ(source_->volume(), 1.0f);
    EXPECT_EQ(music_->CurrentType(), Music::Type::MainMusic);
    EXPECT_EQ(engine_.system<AudioMixer>().recentStarts().back().frame, 40);
}

// With the volume already near zero there is nothing to fade: the clip starts in the frame of the
// request, frame 3, instead of 30 frames later.
TEST_F(MusicTest, ASourceAlreadyQuietSwitchesAtOnce) {
    source_->setVolume(0.05f);
    at(3, [&] { music_->Play(Music::Type::BossBattle); });
    runUntil(4);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_EQ(clipName(), "BossBattle");
    EXPECT_EQ(engine_.system<AudioMixer>().recentStarts().back().frame, 3);
}

TEST_F(MusicTest, NoneDoesNothing) {
    at(0, [&] { music_->Play(Music::Type::None); });
    // A fade would be over by frame 30, so 40 frames are enough to show that none was begun.
    runUntil(40);
    EXPECT_FLOAT_EQ(source_->volume(), 1.0f);
    EXPECT_EQ(source_->clip, nullptr);
}

TEST_F(MusicTest, TheSameTrackAlreadyPlayingGoesOnWithoutRestarting) {
    at(0, [&] { music_->Play(Music::Type::NormalBattle); });  // stage 1
    at(100, [&] { music_->Play(Music::Type::NormalBattle); });  // stage 7: no change
    runUntil(101);
    EXPECT_FLOAT_EQ(source_->volume(), 1.0f);
    // The request at frame 0 starts the clip at frame 30. Frames 30 to 100 are 71 frames of 735
    // samples, about 1.18 s, which is short of the two-second wrap. A restart at frame 100 would
    // show up as a smaller position.
    EXPECT_DOUBLE_EQ(source_->time(), double(101 - 30) * 735 / 44100);  // mixed from frame 30 to 100
    EXPECT_EQ(starts("NormalBattle"), 1);
}

TEST_F(MusicTest, ABossStageFadesTheNormalTrackIntoTheBossTrack) {
    at(0, [&] { music_->Play(Music::Type::NormalBattle); });
    at(100, [&] { music_->Play(Music::Type::BossBattle); });  // stage 10
    // The fade steps fall on frames 100, 106, 112, 118 and 124, and the switch on 130. This call
    // stops with frame 129 as the last one run, so the old clip is still set at volume zero.
    runUntil(130);
    EXPECT_EQ(clipName(), "NormalBattle");
    EXPECT_NEAR(source_->volume(), 0.0f, 1e-5f);
    runUntil(131);
    EXPECT_EQ(clipName(), "BossBattle");
    EXPECT_TRUE(source_->isPlaying());
}

TEST_F(MusicTest, OverlappingRequestsLeaveTheTrackOfTheFadeThatEndsLast) {
    // Both fades step the one shared volume: the later request ends first (frame 15) and starts
    // its track, which the earlier request then fades out again in its own five steps.
    at(0, [&] { music_->Play(Music::Type::MainMusic); });
    // Together the two requests lower the volume on frames 0, 3, 6, 9 and 12, from 0.8 to 0.0. On
    // frame 15 the later one finds it at zero and switches, which puts it back to 1.0. The earlier
    // one then steps on frames 18, 24, 30, 36 and 42 and switches on 48.
    at(3, [&] { music_->Play(Music::Type::NormalBattle); });
    runUntil(16);
    EXPECT_EQ(clipName(), "NormalBattle");
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_FLOAT_EQ(source_->volume(), 1.0f);
    runUntil(19);
    EXPECT_NEAR(source_->volume(), 0.8f, 1e-5f);  // the first fade is back at it
    runUntil(48);
    EXPECT_EQ(clipName(), "NormalBattle");
    runUntil(49);
    EXPECT_EQ(clipName(), "MainMusic");
    EXPECT_EQ(music_->CurrentType(), Music::Type::MainMusic);
    EXPECT_EQ(starts("NormalBattle"), 1);
    EXPECT_EQ(starts("MainMusic"), 1);
}

TEST_F(MusicTest, MusicOffStillSwitchesTheClipButPlaysNothing) {
    music_->SetEnabled(false, true);
    at(0, [&] { music_->Play(Music::Type::BossBattle); });
    runUntil(31);
    EXPECT_EQ(clipName(), "BossBattle");
    EXPECT_EQ(music_->CurrentType(), Music::Type::BossBattle);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(starts("BossBattle"), 0);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Preferences::GetInt(Music::MusicEnabledKey, -1), 0);

    // Turning it on later starts that track from its beginning after the 0.5 s of fade steps.
    at(50, [&] { music_->SetEnabled(true, true); });
    // Frame 79 is the last one run here. The request at 50 plus 30 frames of fade puts the start
    // on frame 80.
    runUntil(80);
    EXPECT_FALSE(source_->isPlaying());
    runUntil(81);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_EQ(clipName(), "BossBattle");
    EXPECT_DOUBLE_EQ(source_->time(), 735.0 / 44100);  // one frame mixed since the start
}

TEST_F(MusicTest, TurningMusicOffStopsTheSource) {
    at(0, [&] { music_->Play(Music::Type::MainMusic); });
    // The track has been playing since frame 30, so there is something to stop. With the second
    // argument true, the source follows the stored switch within the same frame.
    at(40, [&] { music_->SetEnabled(false, true); });
    runUntil(41);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_FALSE(Music::IsEnabled());
}

TEST_F(MusicTest, SetEnabledWithoutUpdateOnlyStoresTheSwitch) {
    at(0, [&] { music_->Play(Music::Type::MainMusic); });
    at(40, [&] { music_->SetEnabled(false, false); });
    runUntil(41);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_FALSE(Music::IsEnabled());
}

TEST_F(MusicTest, TheSwitchReadsOnOnlyForAStoredOne) {
    // A missing key counts as on, but a stored value has to be exactly 1: 2 and -1 both read as
    // off. In the first row the value is not stored and only labels a failure.
    const struct {
        bool stored;
        int value;
        bool on;
    } cases[] = {{false, 0, true}, {true, 1, true}, {true, 0, false}, {true, 2, false}, {true, -1, false}};
    for (const auto& c : cases) {
        // Clears what the row before stored, so that the first case really has no key.
        Preferences::DeleteKey(Music::MusicEnabledKey);
        if (c.stored) Preferences::SetInt(Music::MusicEnabledKey, c.value);
        EXPECT_EQ(Music::IsEnabled(), c.on) << c.value;
    }
}

TEST_F(MusicTest, PauseAndUnPauseHoldAndResumeTheTrack) {
    at(0, [&] { music_->Play(Music::Type::MainMusic); });
    at(60, [&] { music_->Pause(); });
    at(90, [&] { music_->UnPause(); });
    runUntil(61);
    const double pausedAt = source_->time();
    EXPECT_FALSE(source_->isPlaying());
    // Stops just before the UnPause() of frame 90, so the position has been held for 29 more
    // frames.
    runUntil(90);
    EXPECT_DOUBLE_EQ(source_->time(), pausedAt);
    runUntil(91);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_GT(source_->time(), pausedAt);
    EXPECT_EQ(starts("MainMusic"), 1);  // resumed, not restarted
}

TEST_F(MusicTest, PauseAndUnPauseDoNothingWithMusicOff) {
    at(0, [&] { music_->Play(Music::Type::MainMusic); });
    runUntil(40);
    // Writing the key directly leaves the source playing while the switch reads off. Pause() must
    // therefore go by the stored switch and leave the source alone.
    Preferences::SetInt(Music::MusicEnabledKey, 0);  // stored without following it
    music_->Pause();
    EXPECT_TRUE(source_->isPlaying());

    Preferences::SetInt(Music::MusicEnabledKey, 1);
    music_->Pause();
    // The pause was made with music on; once the switch reads off, UnPause() leaves the source
    // paused.
    Preferences::SetInt(Music::MusicEnabledKey, 0);
    music_->UnPause();
    EXPECT_TRUE(source_->isPaused());
}

TEST_F(MusicTest, PlayWithoutArgumentsReplaysTheCurrentTrack) {
    at(0, [&] { music_->Play(Music::Type::NormalBattle); });
    at(40, [&] { music_->Stop(); });
    // Stop() keeps the current type, which is what Play() without arguments uses. As the source is
    // no longer playing, the same track is not passed over: it fades from frame 41 and starts
    // again on frame 71.
    at(41, [&] { music_->Play(); });
    runUntil(42);
    EXPECT_FALSE(source_->isPlaying());
    runUntil(72);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_EQ(clipName(), "NormalBattle");
    EXPECT_EQ(starts("NormalBattle"), 2);
}

TEST_F(MusicTest, MissingTrackLeavesTheSourceSilent) {
    // The list is too short to have a slot for BossBattle, so the lookup must cope with a type
    // past its end. The type is still recorded as current after the fade.
    music_->musicClips = {nullptr, nullptr};
    at(0, [&] { music_->Play(Music::Type::BossBattle); });
    runUntil(31);
    EXPECT_EQ(source_->clip, nullptr);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(music_->CurrentType(), Music::Type::BossBattle);
}

TEST_F(MusicTest, WithoutASourceNothingHappens) {
    music_->audioSource = nullptr;
    // These calls are made directly, between frames, and each must tolerate the null source. The
    // type stays None even after the time a fade would take.
    music_->Play(Music::Type::MainMusic);
    music_->UpdateSetting();
    music_->Pause();
    music_->Stop();
    runUntil(40);
    EXPECT_EQ(music_->CurrentType(), Music::Type::None);
}

TEST(MusicLifetime, TheNewestPlayerIsTheInstanceAndNoneIsKeptAcrossLoads) {
    Engine e;
    Engine::registerScene("MusicTest.Empty", [](Scene&) {});
    Music& first = createObject("Music").addComponent<Music>();
    Music& second = createObject("Music").addComponent<Music>();
    EXPECT_EQ(Music::instance.get(), &second);
    (void)first;
    // The load takes effect within the call, as the check follows without a step.
    e.loadScene("MusicTest.Empty");
    EXPECT_EQ(Music::instance.get(), nullptr);
}

}  // namespace
