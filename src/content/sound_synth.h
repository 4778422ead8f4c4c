#pragma once
// The small synthesiser behind every sound of the game: oscillators with pitch glides, filtered
// noise, struck resonant bodies (wood, metal, glass, bells), plucked strings, a room, and the
// finishing steps (normalise, fades, measurements, WAV files). Everything is mono at the engine's
// sample rate and deterministic: the same recipe always gives the same samples.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace synth {

inline constexpr double kSampleRate = engine::kAudioSampleRate;

/// A small deterministic random source for recipes (xorshift32): noise and scattered details.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed ? seed * 2654435761u : 0x9e3779b9u) {}
    uint32_t nextBits() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    /// White noise within -1 … 1.
    float next() { return float(int32_t(nextBits())) * (1.0f / 2147483648.0f); }
    /// Uniform within a … b.
    double uniform(double a, double b) { return a + (b - a) * (double(nextBits()) / 4294967296.0); }

private:
    uint32_t state_;
};

/// Whole samples in a duration (rounded to the nearest).
size_t samplesFor(double seconds);
/// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(double midiNote);

/// A buffer being filled: sounds are added into it; what falls past the end is dropped, or wraps
/// round to the start when the canvas is a loop (so a looped clip has no seam).
class Canvas {
public:
    Canvas(double seconds, bool loop);
    size_t size() const { return samples_.size(); }
    bool loops() const { return loop_; }
    void add(size_t index, float value) {
        if (index >= samples_.size()) {
            if (!loop_ || samples_.empty()) return;
            index %= samples_.size();
        }
        samples_[index] += value;
    }
    std::vector<float>& samples() { return samples_; }
    std::vector<float> take() { return std::move(samples_); }

private:
    std::vector<float> samples_;
    bool loop_;
};

/// Amplitude over a sound's life: linear attack to 1, exponential fall towards sustain with time
/// constant decaySeconds, and a linear release over the last releaseSeconds of the duration.
struct Envelope {
    double attackSeconds = 0.002;
    double decaySeconds = 0.2;
    double sustain = 0.0;
    double releaseSeconds = 0.01;
    double at(double t, double durationSeconds) const;
};

/// A frequency that moves from startHz to peakHz (reached at peakAt, a fraction 0 … 1 of the
/// duration) and on to endHz, exponentially. Equal values give a steady frequency.
struct Sweep {
    double startHz = 440;
    double peakHz = 440;
    double endHz = 440;
    double peakAt = 0;
    double at(double fraction) const;
    static Sweep steady(double hz) { return {hz, hz, hz, 0}; }
    static Sweep glide(double fromHz, double toHz) { return {fromHz, fromHz, toHz, 0}; }
};

enum class Wave { Sine, Triangle, Saw, Square };

/// A pitched voice: a waveform following a pitch sweep, with vibrato, an envelope and an
/// optional low-pass filter (lowpassHz 0 = none).
struct Voice {
    Wave wave = Wave::Sine;
    Sweep pitch = Sweep::steady(440);
    double durationSeconds = 0.2;
    Envelope envelope;
    double gain = 1.0;
    double lowpassHz = 0;
    double lowpassQ = 0.707;
    double vibratoHz = 0;
    double vibratoSemitones = 0;
    /// Soft saturation amount (0 = clean); thickens bass and brass.
    double drive = 0;
    /// A second oscillator this many cents above the first (0 = none): a chorus at the cost of
    /// one voice.
    double unisonCents = 0;
};
void addVoice(Canvas& canvas, double startSeconds, const Voice& voice);

enum class FilterMode { Lowpass, Bandpass, Highpass };

/// White noise through a swept resonant filter, shaped by an envelope.
struct Noise {
    double durationSeconds = 0.1;
    FilterMode mode = FilterMode::Bandpass;
    Sweep cutoff = Sweep::steady(1000);
    double q = 0.707;
    Envelope envelope;
    double gain = 1.0;
    uint32_t seed = 1;
};
void addNoise(Canvas& canvas, double startSeconds, const Noise& noise);

/// One resonance of a struck body: frequency, starting amplitude, decay time constant.
struct Mode {
    double hz;
    double amplitude;
    double decaySeconds;
};
/// A struck body: its modes ring from the moment of the strike, each fading on its own.
/// pitchScale moves every mode together (a smaller body rings higher).
void addStrike(Canvas& canvas, double startSeconds, std::span<const Mode> modes, double gain, double pitchScale = 1.0);

/// A bell or chime at a fundamental: a struck body with the partials of a small bell.
void addBell(Canvas& canvas, double startSeconds, double hz, double gain, double decaySeconds);

/// A plucked string (Karplus–Strong): brightness 0 … 1 (dull … bright).
void addPluck(Canvas& canvas, double startSeconds, double hz, double durationSeconds, double gain,
              double brightness, uint32_t seed);

/// Sparse clicks of filtered noise whose rate falls from startPerSecond to 0 over the duration:
/// cracking, crumbling, rattling.
void addCrackle(Canvas& canvas, double startSeconds, double durationSeconds, double startPerSecond,
                double lowHz, double highHz, double gain, uint32_t seed);

/// Adds samples scaled by gain, starting at startSeconds (a pre-rendered note or hit).
void addSamples(Canvas& canvas, double startSeconds, std::span<const float> samples, double gain);

/// A small room (parallel combs into all-passes) mixed in at wet 0 … 1. On a loop canvas the
/// room's tail wraps round, as if the loop had always been playing.
void addRoom(Canvas& canvas, double wet, double decaySeconds);

/// Scales so that the highest absolute sample equals peak. Silence is left alone.
void normalizePeak(std::vector<float>& samples, float peak);
/// Linear fade over the last seconds (removes a click where a sound is cut).
void fadeOut(std::vector<float>& samples, double seconds);
/// Removes a constant offset and rumble below about 20 Hz.
void removeDc(std::vector<float>& samples, bool loop);

/// Length, highest absolute sample and root-mean-square level of a clip.
struct ClipStats {
    double seconds = 0;
    float peak = 0;
    float rms = 0;
};
ClipStats measure(std::span<const float> samples);

/// Writes 16-bit mono PCM WAV at the engine's sample rate, whole or not at all. False (and one
/// error line naming the path and the reason) on failure, or when path holds anything but a
/// regular file.
bool writeWav(const std::string& path, std::span<const float> samples);

}  // namespace synth
