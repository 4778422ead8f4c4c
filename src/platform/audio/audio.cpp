/*
 * Plays clips through sources and one-shots and adds them up into one mono stream. An enabled
 * source registers with the mixer, which holds a plain pointer to it until it is disabled; play()
 * sets state and counts the start, and a later tick produces the sound. tick() turns elapsed time
 * into a whole number of samples, then either mixes, limits and submits them or just moves the
 * play positions on. Clips made from a recipe get their samples at the first samples() call, which
 * may come from another thread.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/log.h"

namespace engine {
namespace {
// The limiter lets its gain recover with this time constant after a loud peak: long enough that
// a burst of overlapping hits is held down as a whole instead of pumping on every cycle.
constexpr double kLimiterReleaseSeconds = 0.08;
// The share of the remaining distance to full gain that is regained per sample: about 1/3528,
// since 0.08 s is 3528 samples.
const float kLimiterRelease = float(1.0 - std::exp(-1.0 / (kLimiterReleaseSeconds * kAudioSampleRate)));

AudioMixer* mixerIfRunning() { return Engine::exists() ? &Engine::current().system<AudioMixer>() : nullptr; }
}  // namespace

// ready_ starts true, so samples() never reaches the missing recipe.
AudioClip::AudioClip(std::string clipName, std::vector<float> madeSamples)
    : name(std::move(clipName)), samples_(std::move(madeSamples)), ready_(true) {}

AudioClip::AudioClip(std::string clipName, Recipe recipe) : name(std::move(clipName)), recipe_(std::move(recipe)) {}

AudioClip::AudioClip(std::string clipName, size_t knownSampleCount, Recipe recipe)
    : name(std::move(clipName)), recipe_(std::move(recipe)), knownSampleCount_(knownSampleCount) {
    assert(knownSampleCount > 0 && "a clip of known length has at least one sample");
}

const std::vector<float>& AudioClip::samples() const {
    // The acquire load pairs with the release store below: a thread that reads true also sees the
    // finished samples_. Threads that arrive while the recipe runs wait in call_once.
    if (!ready_.load(std::memory_order_acquire)) {
        std::call_once(made_, [this] {
            samples_ = recipe_();
            // Play positions were followed against the promised length; the samples keep to it.
            if (knownSampleCount_) samples_.resize(knownSampleCount_, 0.0f);
            ready_.store(true, std::memory_order_release);
        });
    }
    return samples_;
}

bool AudioClip::ready() const { return ready_.load(std::memory_order_acquire); }

AudioClipPtr makeAudioClip(std::string name, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

AudioClipPtr makeLazyAudioClip(std::string name, AudioClip::Recipe recipe) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(recipe));
}

AudioClipPtr makeLazyAudioClip(std::string name, size_t knownSampleCount, AudioClip::Recipe recipe) {
    return std::make_shared<const AudioClip>(std::move(name), knownSampleCount, std::move(recipe));
}

// ---- AudioSource ----

void AudioSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::play() {
    // empty() is false for a recipe clip without running it, so starting a sound does not make its
    // samples.
    if (!clip || clip->empty() || !isActiveAndEnabled()) return;
    playing_ = true;
    paused_ = false;
    positionSamples_ = 0;
    if (AudioMixer* mixer = mixerIfRunning()) mixer->noteStarted(*clip, volume_, false);
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    positionSamples_ = 0;
}

double AudioSource::time() const {
    size_t position = positionSamples_;
    if (loop && clip && !clip->empty()) position %= clip->sampleCount();  // a loop followed unheard
    return double(position) / kAudioSampleRate;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::onEnabled() {
    if (AudioMixer* mixer = mixerIfRunning()) mixer->attachSource(*this);
}

void AudioSource::onDisabled() {
    stop();
    if (!Engine::exists()) return;
    if (AudioMixer* mixer = Engine::current().findSystem<AudioMixer>()) mixer->detachSource(*this);
}

// ---- AudioMixer ----

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

void AudioMixer::attachSource(AudioSource& source) {
    // A source listed twice would be mixed twice per tick and advance at double speed.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioMixer::detachSource(AudioSource& source) { std::erase(sources_, &source); }

void AudioMixer::noteStarted(const AudioClip& clip, float volume, bool oneShot) {
    ++startedCounts_[clip.name];
    // The oldest start is dropped at the limit, while startedCounts_ keeps the full tally.
    if (recentStarts_.size() >= kRecentStartsKept) recentStarts_.erase(recentStarts_.begin());
    const int64_t frame = Engine::exists() ? Engine::current().frameCount() : 0;
    recentStarts_.push_back({clip.name, volume, frame, oneShot});
}

int AudioMixer::startedCount(const std::string& clipName) const {
    auto it = startedCounts_.find(clipName);
    return it == startedCounts_.end() ? 0 : it->second;
}

void AudioMixer::clearStarted() {
    startedCounts_.clear();
    recentStarts_.clear();
}

void AudioMixer::playOneShot(const AudioClipPtr& clip, float volume) {
    if (!clip || clip->empty()) return;
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    oneShots_.push_back({clip, clamped, 0});
    noteStarted(*clip, clamped, true);
}

bool AudioMixer::openDevice() {
    auto device = openSdlAudioOutput();
    // A failed open leaves the present output in place.
    if (!device) return false;
    output_ = std::move(device);
    return true;
}

void AudioMixer::closeDevice() { output_.reset(); }

void AudioMixer::setOutput(std::unique_ptr<AudioOutput> output) { output_ = std::move(output); }

void AudioMixer::tick(double deltaSeconds) {
    pendingSamples_ += deltaSeconds * kAudioSampleRate;
    // The fraction is carried over: frames of 1/64 s are 689.0625 samples, so sixteen of them give
    // fifteen ticks of 689 and one of 690. The tiny addend saves a sample when rounding leaves the
    // sum just under a whole number. That can make the remainder slightly negative, so the count
    // is held at zero before the unsigned cast.
    const auto sampleCount = size_t(std::max(0.0, std::floor(pendingSamples_ + 1e-9)));
    pendingSamples_ -= double(sampleCount);
    // An output forces mixing even when mixSamples is false.
    if (!mixSamples && !output_) {
        advanceWithoutMixing(sampleCount);
        return;
    }
    mix_.assign(sampleCount, 0.0f);
    mixSources(sampleCount);
    mixOneShots(sampleCount);
    limit();
    if (output_) output_->submit(mix_);
}

// Moves positions and ends sounds without reading sample values. A clip that does not loop and has
// no promised length still runs its recipe here, because sampleCount() needs it.
void AudioMixer::advanceWithoutMixing(size_t sampleCount) {
    for (AudioSource* source : sources_) {
        if (!source->isPlaying() || !source->isActiveAndEnabled()) continue;
        const size_t pos = source->positionSamples_ + sampleCount;
        if (source->loop && source->clip && !source->clip->ready()) {
            // A loop never ends by itself: its position wraps only when someone reads it, so a
            // run that never hears it never makes its samples.
            source->positionSamples_ = pos;
            continue;
        }
        const size_t length = source->clip ? source->clip->sampleCount() : 0;
        // In a ready loop of 1000 samples, position 900 plus 735 gives 1635 and wraps to 635.
        if (pos < length)
            source->positionSamples_ = pos;
        else if (source->loop && length > 0)
            source->positionSamples_ = pos % length;
        else
            source->stop();
    }
    // The step is capped at what is left of the clip, so a position never passes the end and the
    // unsigned subtraction cannot wrap around.
    for (OneShot& shot : oneShots_)
        shot.positionSamples += std::min(sampleCount, shot.clip->sampleCount() - shot.positionSamples);
    std::erase_if(oneShots_, [](const OneShot& s) { return s.positionSamples >= s.clip->sampleCount(); });
}

void AudioMixer::mixSources(size_t sampleCount) {
    for (AudioSource* source : sources_) {
        if (!source->isPlaying() || !source->isActiveAndEnabled()) continue;
        if (!source->clip) {  // the clip was taken away while playing
            source->stop();
            continue;
        }
        if (source->loop && !source->clip->ready()) {
            // Still being made (off the main thread): the loop moves on silently meanwhile.
            source->positionSamples_ += sampleCount;
            continue;
        }
        // For a clip not made yet this runs the recipe within the tick, or waits for the thread
        // already running it; only loops were let past above.
        const std::vector<float>& samples = source->clip->samples();
        const float volume = source->volume_;
        size_t pos = source->positionSamples_;
        if (source->loop && !samples.empty()) pos %= samples.size();  // followed unheard until now
        for (size_t i = 0; i < sampleCount; ++i) {
            // Tested before each read, so a loop shorter than the frame wraps as often as needed,
            // and a clip that ends midway adds nothing to the rest of the frame.
            if (pos >= samples.size()) {
                if (!source->loop || samples.empty()) {
                    source->stop();
                    break;
                }
                pos = 0;
            }
            mix_[i] += samples[pos++] * volume;
        }
        if (!source->playing_) continue;
        if (pos < samples.size())
            source->positionSamples_ = pos;
        else if (source->loop)
            source->positionSamples_ = 0;
        else
            source->stop();  // ended exactly with this frame
    }
}

// Adds to the mix that mixSources() has begun. Finished shots are erased after the loop, so the
// iteration stays valid.
void AudioMixer::mixOneShots(size_t sampleCount) {
    for (OneShot& shot : oneShots_) {
        const std::vector<float>& samples = shot.clip->samples();
        const size_t count = std::min(sampleCount, samples.size() - shot.positionSamples);
        for (size_t i = 0; i < count; ++i) mix_[i] += samples[shot.positionSamples + i] * shot.volume;
        shot.positionSamples += count;
    }
    std::erase_if(oneShots_, [](const OneShot& s) { return s.positionSamples >= s.clip->sampleCount(); });
}

void AudioMixer::limit() {
    // Peak limiter with instant attack: the gain drops the moment a sample would pass the ceiling,
    // so nothing ever clips, and climbs back smoothly so the loudness change is not heard as a click.
    for (float& sample : mix_) {
        const float level = std::fabs(sample) * limiterGain_;
        // At full gain a sample of 1.9 passes 0.95, so the gain falls to 0.5 and the sample leaves
        // at 0.95. A zero sample never gets here, so the divisor is not zero.
        if (level > kLimiterCeiling) limiterGain_ = kLimiterCeiling / std::fabs(sample);
        sample *= limiterGain_;
        // The gain outlives the frame, so recovery runs on across ticks: from 0.5 it is back at
        // about 0.82 after 3528 quiet samples.
        limiterGain_ += (1.0f - limiterGain_) * kLimiterRelease;
    }
}

}  // namespace engine
