#pragma once
// Sound: clips of mono PCM, audio sources on scene objects, fire-and-forget one-shots, and the
// mixer that adds them all up once a frame.
//
// The mixer always mixes, in every host, so a source's play position moves with game time and a
// headless run sounds (silently) exactly as a windowed one. Where the mix goes is an AudioOutput:
// the SDL device once a window host opens it, nothing otherwise. Every sound started is counted
// by its clip's name, so tests and the state file can tell what would have been heard.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace engine {

/// Samples per second of every clip and of the mix.
inline constexpr int kAudioSampleRate = 44100;

/// A sound: mono float PCM at kAudioSampleRate, samples within -1 … 1. Immutable once made and
/// shared (AudioClipPtr) by every source and one-shot that plays it. A clip may be made from a
/// recipe instead of samples: the recipe runs the first time anyone needs the samples, on
/// whichever thread asks first, exactly once. A recipe that states its length up front is not
/// run to learn it, so a run that only counts its sounds and follows their play positions never
/// makes a sample.
struct AudioClip {
    using Recipe = std::function<std::vector<float>()>;
    AudioClip(std::string clipName, std::vector<float> madeSamples);
    /// The recipe promises a clip with at least one sample; its length is learnt by running it.
    AudioClip(std::string clipName, Recipe recipe);
    /// The recipe promises exactly knownSampleCount (> 0) samples; should it make another count,
    /// its clip is cut or padded with silence to the promised length.
    AudioClip(std::string clipName, size_t knownSampleCount, Recipe recipe);

    std::string name;

    const std::vector<float>& samples() const;
    size_t sampleCount() const { return knownSampleCount_ ? knownSampleCount_ : samples().size(); }
    double lengthSeconds() const { return double(sampleCount()) / kAudioSampleRate; }
    /// Without samples; a clip from a recipe is not, and is not made to say so.
    bool empty() const { return recipe_ ? false : samples_.empty(); }
    /// The samples exist (made from samples, or its recipe has run).
    bool ready() const;

private:
    Recipe recipe_;
    size_t knownSampleCount_ = 0;  // 0: learnt from the samples
    mutable std::once_flag made_;
    mutable std::vector<float> samples_;
    mutable std::atomic<bool> ready_{false};
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// Makes a shared clip from samples.
AudioClipPtr makeAudioClip(std::string name, std::vector<float> samples);
/// Makes a shared clip whose samples a recipe makes when they are first needed.
AudioClipPtr makeLazyAudioClip(std::string name, AudioClip::Recipe recipe);
/// The same for a recipe that promises knownSampleCount samples: its length is known unmade.
AudioClipPtr makeLazyAudioClip(std::string name, size_t knownSampleCount, AudioClip::Recipe recipe);

/// A sound player on a scene object: one clip at a time, with a repeat flag and a volume.
/// Plays only while its object is active and it is enabled; disabling it stops it.
class AudioSource : public Component {
public:
    /// The clip to play; null leaves the source silent.
    AudioClipPtr clip;
    /// Repeat from the start when the clip ends.
    bool loop = false;

    /// Volume, always within 0 … 1 (values outside are clamped).
    float volume() const { return volume_; }
    void setVolume(float volume);

    /// Starts the clip from its beginning (restarts a playing or paused one). Does nothing
    /// without a clip or while the source is not active and enabled.
    void play();
    /// Stops and rewinds; clears a pause.
    void stop();
    /// Holds the play position; isPlaying() reads false until unPause().
    void pause();
    /// Resumes a paused source where it stood.
    void unPause();
    /// Playing and not paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    /// Play position in seconds from the start of the clip.
    double time() const;

    void onEnabled() override;
    void onDisabled() override;

private:
    friend class AudioMixer;
    float volume_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    size_t positionSamples_ = 0;
};

/// Where the mix goes: the sound device, or nothing.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Takes one frame's worth of mono samples (within -1 … 1) at kAudioSampleRate.
    virtual void submit(std::span<const float> monoSamples) = 0;
};

/// Opens the default sound device through SDL2 (its audio subsystem is started and stopped
/// here). Returns null, with one error line in the debug log, when there is no device.
std::unique_ptr<AudioOutput> openSdlAudioOutput();

/// One sound that was started: by a source's play() or as a one-shot.
struct StartedSound {
    std::string clipName;
    float volume = 1.0f;
    int64_t frame = 0;
    bool oneShot = false;
};

/// The mixer, a frame system of the audio phase: each frame it mixes the playing sources and
/// one-shots for that frame's game time, passes the mix through a soft limiter and hands it to
/// the output. Reached through Engine::current().system<AudioMixer>().
class AudioMixer : public FrameSystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Audio;
    /// The limiter holds every mixed sample at or below this level.
    static constexpr float kLimiterCeiling = 0.95f;

    AudioMixer();
    ~AudioMixer() override;

    void tick(double deltaSeconds) override;

    /// Plays clip once at volume (0 … 1), independent of every source: one-shots overlap freely
    /// and cannot be stopped. A null clip is ignored.
    void playOneShot(const AudioClipPtr& clip, float volume);

    /// Sends the mix to the sound device from now on. Returns false (and logs) without one.
    bool openDevice();
    /// Sends the mix to nothing again.
    void closeDevice();
    bool hasOutput() const { return output_ != nullptr; }
    /// Replaces the output (null: nothing); tests capture the mix this way.
    void setOutput(std::unique_ptr<AudioOutput> output);
    /// Gives the output up unclosed, for the host's next game to take with setOutput: in the
    /// browser a sound device closed while its page still asks it for samples fails that page.
    std::unique_ptr<AudioOutput> releaseOutput() { return std::move(output_); }

    /// How many times a sound with this clip name was started since the last clearStarted().
    int startedCount(const std::string& clipName) const;
    /// Every start counted so far, by clip name.
    const std::map<std::string, int>& startedCounts() const { return startedCounts_; }
    /// The most recent starts in order (the last kRecentStartsKept of them).
    const std::vector<StartedSound>& recentStarts() const { return recentStarts_; }
    void clearStarted();
    static constexpr size_t kRecentStartsKept = 512;

    /// One-shots still sounding.
    size_t activeOneShotCount() const { return oneShots_.size(); }
    /// The samples mixed by the latest tick, after the limiter.
    const std::vector<float>& lastMix() const { return mix_; }
    /// False skips the sample arithmetic (play positions, ends and counts still follow game
    /// time exactly); headless runs without a device set it, nobody hears them.
    bool mixSamples = true;

    // Used by AudioSource.
    void attachSource(AudioSource& source);
    void detachSource(AudioSource& source);
    void noteStarted(const AudioClip& clip, float volume, bool oneShot);

private:
    struct OneShot {
        AudioClipPtr clip;
        float volume = 1.0f;
        size_t positionSamples = 0;
    };
    void mixSources(size_t sampleCount);
    void advanceWithoutMixing(size_t sampleCount);
    void mixOneShots(size_t sampleCount);
    void limit();

    std::vector<AudioSource*> sources_;
    std::vector<OneShot> oneShots_;
    std::vector<float> mix_;
    double pendingSamples_ = 0;  // fraction of a sample carried to the next frame
    float limiterGain_ = 1.0f;
    std::unique_ptr<AudioOutput> output_;
    std::map<std::string, int> startedCounts_;
    std::vector<StartedSound> recentStarts_;
};

}  // namespace engine
