// The audio seam: sources, one-shots, the per-frame mix, the limiter and the start counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"

using namespace engine;

namespace {

constexpr size_t kSamplesPerFrame = 735;  // 44100 Hz at 1/60 s

AudioClipPtr constantClip(const std::string& name, size_t samples, float level) {
    return makeAudioClip(name, std::vector<float>(samples, level));
}

/// Keeps what the mixer hands to its output.
struct CapturedOutput : AudioOutput {
    std::vector<float>* into;
    explicit CapturedOutput(std::vector<float>* target) : into(target) {}
    void submit(std::span<const float> samples) override { into->insert(into->end(), samples.begin(), samples.end()); }
};

class AudioMixerTest : public ::testing::Test {
protected:
    Engine engine_;
    AudioMixer& mixer_ = engine_.system<AudioMixer>();
    AudioSource& source_ = createObject("Speaker").addComponent<AudioSource>();
};

TEST_F(AudioMixerTest, EachFrameMixesItsShareOfSamples) {
    std::vector<float> out;
    mixer_.setOutput(std::make_unique<CapturedOutput>(&out));
    for (int i = 0; i < 60; ++i) engine_.step();
    EXPECT_EQ(out.size(), 60 * kSamplesPerFrame);  // one second of game time, one second of sound
}

TEST_F(AudioMixerTest, PlayPositionFollowsGameTime) {
    source_.clip = constantClip("tone", 44100, 0.5f);
    source_.play();
    for (int i = 0; i < 30; ++i) engine_.step();
    EXPECT_TRUE(source_.isPlaying());
    EXPECT_DOUBLE_EQ(source_.time(), 0.5);
    EXPECT_FLOAT_EQ(mixer_.lastMix()[0], 0.5f);
}

TEST_F(AudioMixerTest, ClipWithoutLoopEndsAndRewinds) {
    source_.clip = constantClip("short", kSamplesPerFrame * 2 + 10, 0.25f);
    source_.play();
    engine_.step();
    engine_.step();
    EXPECT_TRUE(source_.isPlaying());
    engine_.step();  // the last ten samples, then silence
    EXPECT_FALSE(source_.isPlaying());
    EXPECT_DOUBLE_EQ(source_.time(), 0.0);
    EXPECT_FLOAT_EQ(mixer_.lastMix()[9], 0.25f);
    EXPECT_FLOAT_EQ(mixer_.lastMix()[10], 0.0f);
}

TEST_F(AudioMixerTest, LoopingClipWrapsRound) {
    source_.clip = constantClip("loop", 1000, 0.25f);
    source_.loop = true;
    source_.play();
    for (int i = 0; i < 3; ++i) engine_.step();
    EXPECT_TRUE(source_.isPlaying());
    EXPECT_EQ(size_t(std::lround(source_.time() * kAudioSampleRate)), (3 * kSamplesPerFrame) % 1000);
}

TEST_F(AudioMixerTest, PauseHoldsThePositionAndUnPauseResumes) {
    source_.clip = constantClip("music", 44100 * 4, 0.1f);
    source_.play();
    for (int i = 0; i < 6; ++i) engine_.step();
    source_.pause();
    EXPECT_FALSE(source_.isPlaying());
    EXPECT_TRUE(source_.isPaused());
    for (int i = 0; i < 6; ++i) engine_.step();
    EXPECT_DOUBLE_EQ(source_.time(), 0.1);
    EXPECT_FLOAT_EQ(mixer_.lastMix()[0], 0.0f);
    source_.unPause();
    for (int i = 0; i < 6; ++i) engine_.step();
    EXPECT_DOUBLE_EQ(source_.time(), 0.2);
}

TEST_F(AudioMixerTest, StopRewindsAndPlayRestartsFromTheBeginning) {
    source_.clip = constantClip("music", 44100, 0.1f);
    source_.play();
    for (int i = 0; i < 6; ++i) engine_.step();
    source_.play();
    EXPECT_DOUBLE_EQ(source_.time(), 0.0);
    source_.stop();
    EXPECT_FALSE(source_.isPlaying());
    EXPECT_FALSE(source_.isPaused());
}

TEST_F(AudioMixerTest, SourceWithoutClipStaysSilentAndUncounted) {
    source_.play();
    engine_.step();
    EXPECT_FALSE(source_.isPlaying());
    EXPECT_TRUE(mixer_.startedCounts().empty());
}

TEST_F(AudioMixerTest, DisablingTheObjectStopsItsSource) {
    source_.clip = constantClip("music", 44100, 0.1f);
    source_.play();
    source_.gameObject().setActive(false);
    EXPECT_FALSE(source_.isPlaying());
    source_.play();  // an inactive source cannot play
    EXPECT_FALSE(source_.isPlaying());
}

TEST_F(AudioMixerTest, VolumeIsHeldWithinZeroAndOne) {
    source_.setVolume(1.7f);
    EXPECT_FLOAT_EQ(source_.volume(), 1.0f);
    source_.setVolume(-0.2f);
    EXPECT_FLOAT_EQ(source_.volume(), 0.0f);
}

TEST_F(AudioMixerTest, OneShotsOverlapAndEachIsCounted) {
    const AudioClipPtr hit = constantClip("Hit", kSamplesPerFrame * 3, 0.2f);
    mixer_.playOneShot(hit, 1.0f);
    engine_.step();
    mixer_.playOneShot(hit, 0.5f);  // the first one keeps sounding
    engine_.step();
    EXPECT_EQ(mixer_.activeOneShotCount(), 2u);
    EXPECT_FLOAT_EQ(mixer_.lastMix()[0], 0.2f + 0.1f);
    EXPECT_EQ(mixer_.startedCount("Hit"), 2);
    ASSERT_EQ(mixer_.recentStarts().size(), 2u);
    EXPECT_EQ(mixer_.recentStarts()[1].frame, 1);
    EXPECT_FLOAT_EQ(mixer_.recentStarts()[1].volume, 0.5f);
    EXPECT_TRUE(mixer_.recentStarts()[1].oneShot);
    for (int i = 0; i < 3; ++i) engine_.step();
    EXPECT_EQ(mixer_.activeOneShotCount(), 0u);
}

TEST_F(AudioMixerTest, SourcePlaysAreCountedByClipName) {
    source_.clip = constantClip("MainMusic", 44100, 0.1f);
    source_.play();
    source_.play();
    EXPECT_EQ(mixer_.startedCount("MainMusic"), 2);
    EXPECT_FALSE(mixer_.recentStarts().back().oneShot);
    mixer_.clearStarted();
    EXPECT_EQ(mixer_.startedCount("MainMusic"), 0);
}

TEST_F(AudioMixerTest, LimiterKeepsAPileOfLoudSoundsBelowFullScale) {
    const AudioClipPtr loud = constantClip("Loud", kSamplesPerFrame * 4, 0.9f);
    for (int i = 0; i < 8; ++i) mixer_.playOneShot(loud, 1.0f);  // 7.2 before the limiter
    float peak = 0;
    for (int frame = 0; frame < 4; ++frame) {
        engine_.step();
        for (float s : mixer_.lastMix()) peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, AudioMixer::kLimiterCeiling + 1e-6f);
    EXPECT_GT(peak, 0.9f);
}

TEST_F(AudioMixerTest, LimiterLeavesQuietSoundsAlone) {
    mixer_.playOneShot(constantClip("Quiet", kSamplesPerFrame, 0.3f), 1.0f);
    engine_.step();
    EXPECT_FLOAT_EQ(mixer_.lastMix()[100], 0.3f);
}

TEST(AudioDevice, OpensAndTakesTheMixWithSdlsDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine e;
    auto& mixer = e.system<AudioMixer>();
    ASSERT_TRUE(mixer.openDevice());
    mixer.playOneShot(constantClip("Hit", 2000, 0.5f), 1.0f);
    for (int i = 0; i < 5; ++i) e.step();
    EXPECT_EQ(mixer.startedCount("Hit"), 1);
    mixer.closeDevice();
    EXPECT_FALSE(mixer.hasOutput());
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

namespace {

struct PlaybackTrace {
    std::vector<double> loopTimes;
    std::vector<bool> endedOnce;
};

/// Plays a looping clip and a once-only clip for two seconds and records where they are.
PlaybackTrace tracePlayback(bool mixSamples) {
    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();
    mixer.mixSamples = mixSamples;
    AudioSource& looping = createObject("Loop").addComponent<AudioSource>();
    looping.clip = constantClip("loop", 1000, 0.1f);
    looping.loop = true;
    looping.play();
    AudioSource& once = createObject("Once").addComponent<AudioSource>();
    once.clip = constantClip("once", 30000, 0.1f);
    once.play();
    PlaybackTrace trace;
    for (int i = 0; i < 120; ++i) {
        engine.step();
        trace.loopTimes.push_back(looping.time());
        trace.endedOnce.push_back(!once.isPlaying());
    }
    return trace;
}

}  // namespace

TEST(AudioMixerWithoutSamples, PositionsAndEndsFollowGameTimeAsWhenMixing) {
    const PlaybackTrace mixed = tracePlayback(true);
    const PlaybackTrace skipped = tracePlayback(false);
    EXPECT_EQ(skipped.loopTimes, mixed.loopTimes);
    EXPECT_EQ(skipped.endedOnce, mixed.endedOnce);
    EXPECT_TRUE(mixed.endedOnce.back());  // the 30,000-sample clip ends within the two seconds
}

namespace {

/// A clip made by a recipe that counts how often it runs.
AudioClipPtr countedRecipeClip(const std::string& name, size_t samples, int& runs) {
    return makeLazyAudioClip(name, [samples, &runs] {
        ++runs;
        return std::vector<float>(samples, 0.5f);
    });
}

}  // namespace

// A run that never mixes never makes the loops it follows: their positions still come out as
// they would from the samples, the first time anyone reads them.
TEST(AudioMixerWithoutSamples, FollowsALoopWithoutMakingItAndOneShotsMakeTheirsOnce) {
    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();
    mixer.mixSamples = false;
    int loopRuns = 0, shotRuns = 0;
    AudioSource& music = createObject("Music").addComponent<AudioSource>();
    music.loop = true;
    music.clip = countedRecipeClip("loop", 1000, loopRuns);
    music.play();
    const AudioClipPtr shot = countedRecipeClip("shot", kSamplesPerFrame * 2, shotRuns);
    mixer.playOneShot(shot, 1.0f);
    mixer.playOneShot(shot, 1.0f);
    for (int i = 0; i < 10; ++i) engine.step();
    EXPECT_EQ(loopRuns, 0);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(shotRuns, 1);
    EXPECT_EQ(mixer.activeOneShotCount(), 0u);
    EXPECT_EQ(mixer.startedCount("loop"), 1);
    EXPECT_DOUBLE_EQ(music.time(), double(10 * kSamplesPerFrame % 1000) / kAudioSampleRate);
    EXPECT_EQ(loopRuns, 1);
}

// A loop whose samples are not made yet plays on silently and comes in at the right place.
TEST(AudioMixerWithoutSamples, MixingPicksUpALoopAtItsPositionOnceItIsMade) {
    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();
    std::vector<float> out;
    mixer.setOutput(std::make_unique<CapturedOutput>(&out));
    std::vector<float> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 1000.0f;
    AudioSource& music = createObject("Music").addComponent<AudioSource>();
    music.loop = true;
    music.clip = makeLazyAudioClip("ramp", [ramp] { return ramp; });
    music.play();
    engine.step();
    engine.step();
    EXPECT_FLOAT_EQ(mixer.lastMix()[0], 0.0f);  // silent while not made
    (void)music.clip->samples();                // made (by the worker, in the game)
    engine.step();
    EXPECT_FLOAT_EQ(mixer.lastMix()[0], ramp[2 * kSamplesPerFrame % 1000]);
}

namespace {

/// A clip that promises `promised` samples; its recipe makes `made` of them and counts its runs.
AudioClipPtr promisedClip(const std::string& name, size_t promised, size_t made, int& runs) {
    return makeLazyAudioClip(name, promised, [made, &runs] {
        ++runs;
        return std::vector<float>(made, 0.5f);
    });
}

}  // namespace

// A clip whose recipe states its length is followed to its end unmade: the one-shot and the
// source end on the frame the length puts them, as if their samples had been mixed.
TEST(AudioMixerWithoutSamples, AClipOfKnownLengthEndsOnTimeWithoutBeingMade) {
    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();
    mixer.mixSamples = false;
    int runs = 0;
    const AudioClipPtr clip = promisedClip("hit", 2 * kSamplesPerFrame + 10, 2 * kSamplesPerFrame + 10, runs);
    EXPECT_EQ(clip->sampleCount(), 2 * kSamplesPerFrame + 10);
    AudioSource& source = createObject("Speaker").addComponent<AudioSource>();
    source.clip = clip;
    source.play();
    mixer.playOneShot(clip, 1.0f);
    engine.step();
    engine.step();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(mixer.activeOneShotCount(), 1u);
    engine.step();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer.activeOneShotCount(), 0u);
    EXPECT_EQ(mixer.startedCount("hit"), 2);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(clip->ready());
}

// Positions were followed against the promised length, so the samples keep to it.
TEST(AudioMixerWithoutSamples, ARecipeThatMissesItsPromisedLengthIsCutOrPaddedToIt) {
    const struct {
        size_t made;
        float last;
    } cases[] = {{900, 0.0f}, {1000, 0.5f}, {1300, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        int runs = 0;
        const AudioClipPtr clip = promisedClip("odd", 1000, c.made, runs);
        ASSERT_EQ(clip->samples().size(), 1000u);
        EXPECT_EQ(clip->sampleCount(), 1000u);
        EXPECT_FLOAT_EQ(clip->samples().front(), 0.5f);
        EXPECT_FLOAT_EQ(clip->samples().back(), c.last);
        EXPECT_EQ(runs, 1);
    }
}
