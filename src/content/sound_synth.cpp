/*
 * Renders synthetic sounds sample by sample, adds them to a Canvas, then finishes the buffer and
 * can save it as WAV. Voices and noise share one shape: cursors supply frequency and envelope for
 * each sample, a filter colours the signal, and the canvas takes the scaled result. Strikes and
 * plucks run their own recurrences, while bells are built from strikes and crackle from noise
 * bursts. Random input comes from seeded Dice local to each call, so the order of draws is part of
 * the sound. The room hears what the canvas already holds, so it belongs after those sounds, and
 * peak scaling after other level changes.
 */
#include "content/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/core/log.h"
#include "platform/files/regular_file.h"

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Filters are retuned every few samples only: a sweep heard over tens of milliseconds does not
// need more, and tan() per sample would dominate start-up time.
constexpr int kFilterRetuneSamples = 16;
// Struck modes stop being rendered below this level (about -90 dB of full scale).
constexpr double kSilentLevel = 3e-5;

// ---- sine by table: the synthesiser's hot loop ----
constexpr int kSineTableSize = 4096;
// Built once, on first use. The extra last entry repeats the start of the cycle so that
// interpolation from entry 4095 still has a right-hand neighbour.
const std::array<float, kSineTableSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kSineTableSize + 1> t{};
        for (int i = 0; i <= kSineTableSize; ++i) t[i] = float(std::sin(kTwoPi * i / kSineTableSize));
        return t;
    }();
    return table;
}
// Interpolates linearly between two table entries. The phase must lie in 0 … 1 with 1 excluded,
// since 1.0 would read past the extra entry; callers wrap their phases for this reason. Example:
// 0.25 gives x = 1024 and the value 1.
inline float sineOfPhase(double phase01) {
    const auto& table = sineTable();
    const double x = phase01 * kSineTableSize;
    const int i = int(x);
    const float frac = float(x - i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// ---- state-variable filter (trapezoidal, stable under fast sweeps) ----
class Svf {
public:
    // Changes the coefficients but leaves the two state values alone, so a running filter can be
    // retuned without a restart. The upper clamp keeps tan() away from its pole at half the sample
    // rate, and the floor on q avoids a division by zero.
    void tune(double hz, double q) {
        const double fc = std::clamp(hz, 20.0, 0.45 * kSampleRate);
        const double g = std::tan(std::numbers::pi * fc / kSampleRate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // One step yields every response: v1 is the band-pass, v2 the low-pass, and the high-pass is
    // what remains of the input. The state advances the same way in each mode, and once per call,
    // so call it exactly once per sample.
    float process(float in, FilterMode mode) {
        const double v3 = in - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (mode) {
            case FilterMode::Lowpass: return float(v2);
            case FilterMode::Bandpass: return float(v1);
            case FilterMode::Highpass: return float(in - k_ * v1 - v2);
        }
        return float(v2);
    }

private:
    double k_ = 1, a1_ = 1, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// ---- per-sample walkers of an envelope and a sweep (no exp or pow in the loop) ----
class EnvelopeCursor {
public:
    // The attack lasts at least one sample, so even a zero attack starts from level 0. A decay
    // time of zero gives a step of 1.0, which holds the level at 1 until the release, whatever the
    // sustain.
    EnvelopeCursor(const Envelope& e, double durationSeconds)
        : sustain_(e.sustain),
          attackSamples_(std::max<size_t>(1, samplesFor(e.attackSeconds))),
          releaseSamples_(samplesFor(e.releaseSeconds)),
          totalSamples_(samplesFor(durationSeconds)),
          decayStep_(e.decaySeconds > 0 ? std::exp(-1.0 / (e.decaySeconds * kSampleRate)) : 1.0) {}
    size_t length() const { return totalSamples_; }
    float next() {
        double level;
        if (n_ < attackSamples_) {
            level = double(n_) / double(attackSamples_);
        } else {
            level = sustain_ + (1.0 - sustain_) * decay_;
            decay_ *= decayStep_;
        }
        // The release scales whatever level has been reached. With 100 samples and a release of 10
        // it starts at n = 91 with 9/10 and ends at n = 99 with 1/10. The subtraction is unsigned,
        // so next() must not be called beyond length() samples.
        if (releaseSamples_ > 0 && n_ + releaseSamples_ > totalSamples_)
            level *= double(totalSamples_ - n_) / double(releaseSamples_);
        ++n_;
        return float(level);
    }

private:
    double sustain_;
    size_t attackSamples_, releaseSamples_, totalSamples_;
    double decayStep_;
    double decay_ = 1.0;
    size_t n_ = 0;
};

class SweepCursor {
public:
    // Replaces pow() per sample by one constant ratio for each leg. Going from 400 to 800 Hz in
    // 100 samples multiplies by 2^(1/100), about 1.00696, each time. Frequencies are floored at 1
    // Hz so that the ratios stay finite and positive.
    SweepCursor(const Sweep& s, size_t totalSamples) : hz_(std::max(s.startHz, 1.0)) {
        const size_t total = std::max<size_t>(totalSamples, 1);
        turnSample_ = size_t(std::clamp(s.peakAt, 0.0, 1.0) * double(total));
        step1_ = turnSample_ > 0 ? std::pow(std::max(s.peakHz, 1.0) / hz_, 1.0 / double(turnSample_)) : 1.0;
        // Without a first leg the start frequency is never heard: the sweep begins at its peak.
        if (turnSample_ == 0) hz_ = std::max(s.peakHz, 1.0);
        const size_t rest = std::max<size_t>(total - turnSample_, 1);
        step2_ = std::pow(std::max(s.endHz, 1.0) / std::max(s.peakHz, 1.0), 1.0 / double(rest));
    }
    // Returns the frequency of the current sample and then steps, so the first call gives the
    // starting value and the call at turnSample_ gives the peak.
    double next() {
        const double hz = hz_;
        hz_ *= n_ < turnSample_ ? step1_ : step2_;
        ++n_;
        return hz;
    }

private:
    double hz_;
    size_t turnSample_ = 0;
    double step1_ = 1, step2_ = 1;
    size_t n_ = 0;
};

/// A smooth saturation close to tanh (a Padé approximant, exact at 0 and flat from ±3), at a
/// fraction of its cost.
inline double softClip(double x) {
    // The curve meets the flat part without a jump: at x = 3 it gives 3 * 36 / 108 = 1.
    if (x >= 3.0) return 1.0;
    if (x <= -3.0) return -1.0;
    const double x2 = x * x;
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

// Correction that rounds off a waveform's jump within one sample either side of the phase wrap,
// which reduces aliasing. It runs from -1 to 0 just after the wrap and from 0 to 1 just before it.
// dt must stay below 0.5, or the two zones would overlap.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Expects a phase in 0 … 1, 1 excluded. The triangle has no jump and needs no correction. At phase
// 0 the saw is -1 and its correction adds 1, so it passes through 0 in the middle of its jump.
inline double oscillator(Wave wave, double phase, double dt) {
    switch (wave) {
        case Wave::Sine: return sineOfPhase(phase);
        case Wave::Triangle: return 1.0 - 4.0 * std::fabs(phase - 0.5);
        case Wave::Saw: return 2.0 * phase - 1.0 - polyBlep(phase, dt);
        case Wave::Square: {
            // The square also falls at phase 0.5. Shifting by half a cycle puts that edge at a
            // wrap, where the same correction applies with the opposite sign.
            double half = phase + 0.5;
            if (half >= 1.0) half -= 1.0;
            return (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(half, dt);
        }
    }
    return 0.0;
}

}  // namespace

// Negative times become 0, which keeps them out of the unsigned conversion; a sound given a
// negative start therefore begins at the first sample.
size_t samplesFor(double seconds) { return seconds <= 0 ? 0 : size_t(std::llround(seconds * kSampleRate)); }

// Each 12 notes double the frequency: 81 gives 880 Hz and 57 gives 220 Hz. Fractions give pitches
// between the semitones.
double noteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

Canvas::Canvas(double seconds, bool loop) : samples_(samplesFor(seconds), 0.0f), loop_(loop) {}

// The closed form of the curve that EnvelopeCursor steps through, so a change of shape has to be
// made in both. They differ at a zero attack: here the level is full at t = 0, while the cursor
// spends one sample at 0.
double Envelope::at(double t, double durationSeconds) const {
    if (t < 0 || t >= durationSeconds) return 0;
    double level = attackSeconds > 0 && t < attackSeconds
                       ? t / attackSeconds
                       : sustain + (1 - sustain) * (decaySeconds > 0 ? std::exp(-(t - attackSeconds) / decaySeconds) : 1.0);
    if (releaseSeconds > 0 && t > durationSeconds - releaseSeconds) level *= (durationSeconds - t) / releaseSeconds;
    return level;
}

// The closed form of SweepCursor's curve, but without its 1 Hz floor, so the frequencies must be
// positive. From 200 to 800 Hz with peakAt 0.5, a fraction of 0.25 gives 200 * 4^0.5 = 400 Hz.
double Sweep::at(double fraction) const {
    const double f = std::clamp(fraction, 0.0, 1.0);
    if (f < peakAt && peakAt > 0) return startHz * std::pow(peakHz / startHz, f / peakAt);
    const double span = 1.0 - peakAt;
    return span <= 0 ? peakHz : peakHz * std::pow(endHz / peakHz, (f - peakAt) / span);
}

// The envelope is applied before the drive, so a driven note is saturated most while loud and
// grows cleaner as it fades. Gain comes last and so changes the loudness without changing the
// tone.
void addVoice(Canvas& canvas, double startSeconds, const Voice& voice) {
    EnvelopeCursor envelope(voice.envelope, voice.durationSeconds);
    const size_t length = envelope.length();
    SweepCursor pitch(voice.pitch, length);
    Svf filter;
    const bool filtered = voice.lowpassHz > 0;
    const double driveGain = 1.0 + 4.0 * voice.drive;
    // Brings a full-scale input back to 1 after saturation. A drive of 0.25 gives a gain of 2,
    // softClip(2) is about 0.984, and the norm is about 1.016.
    const double driveNorm = voice.drive > 0 ? 1.0 / softClip(driveGain) : 1.0;
    const double vibratoStep = voice.vibratoHz / kSampleRate;
    const double vibratoDepth = voice.vibratoSemitones / 12.0 * std::numbers::ln2;  // exponent per unit
    const size_t start = samplesFor(startSeconds);
    const bool unison = voice.unisonCents != 0;
    const double unisonRatio = std::pow(2.0, voice.unisonCents / 1200.0);
    // The second oscillator starts a quarter cycle ahead, so the pair is not aligned at the onset.
    double phase = 0, phase2 = 0.25, vibratoPhase = 0, vibrato = 1.0;
    for (size_t n = 0; n < length; ++n) {
        double hz = pitch.next();
        if (voice.vibratoSemitones != 0) {
            // The pitch factor is held between updates while the vibrato phase advances on every
            // sample, so the vibrato rate stays exact. One semitone of depth peaks at a factor of
            // about 1.0595.
            if (n % kFilterRetuneSamples == 0) vibrato = std::exp(vibratoDepth * sineOfPhase(vibratoPhase));
            hz *= vibrato;
            vibratoPhase += vibratoStep;
            if (vibratoPhase >= 1.0) vibratoPhase -= 1.0;
        }
        // The cap keeps the pitch below half the sample rate. It also keeps the correction zones
        // of polyBlep apart and makes a single subtraction enough to wrap the phase.
        const double dt = std::min(hz / kSampleRate, 0.49);
        const float env = envelope.next();
        double x = oscillator(voice.wave, phase, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        if (unison) {
            const double dt2 = std::min(dt * unisonRatio, 0.49);
            x = 0.5 * (x + oscillator(voice.wave, phase2, dt2));
            phase2 += dt2;
            if (phase2 >= 1.0) phase2 -= 1.0;
        }
        x *= env;
        if (voice.drive > 0) x = softClip(x * driveGain) * driveNorm;
        if (filtered) {
            if (n % kFilterRetuneSamples == 0) filter.tune(voice.lowpassHz, voice.lowpassQ);
            x = filter.process(float(x), FilterMode::Lowpass);
        }
        canvas.add(start + n, float(x * voice.gain));
    }
}

// Here the envelope follows the filter, so the filter's ringing is shaped by it too.
void addNoise(Canvas& canvas, double startSeconds, const Noise& noise) {
    EnvelopeCursor envelope(noise.envelope, noise.durationSeconds);
    const size_t length = envelope.length();
    SweepCursor cutoff(noise.cutoff, length);
    Dice source(noise.seed);
    Svf filter;
    const size_t start = samplesFor(startSeconds);
    for (size_t n = 0; n < length; ++n) {
        // The sweep advances on every sample although the filter reads it on every 16th; stepping
        // it only at a retune would make it 16 times too slow.
        const double hz = cutoff.next();
        if (n % kFilterRetuneSamples == 0) filter.tune(hz, noise.q);
        const float x = filter.process(source.next(), noise.mode);
        canvas.add(start + n, float(x * envelope.next() * noise.gain));
    }
}

void addStrike(Canvas& canvas, double startSeconds, std::span<const Mode> modes, double gain, double pitchScale) {
    const size_t start = samplesFor(startSeconds);
    for (const Mode& mode : modes) {
        const double hz = mode.hz * pitchScale;
        // Modes too close to half the sample rate are left out rather than folded back as false
        // tones, so a high pitchScale can thin out a body's sound.
        if (hz <= 0 || hz >= 0.45 * kSampleRate || mode.decaySeconds <= 0) continue;
        // A damped two-pole resonator: y[n] = A r^n sin(w n), started at zero so the strike
        // itself never clicks.
        const double w = kTwoPi * hz / kSampleRate;
        const double r = std::exp(-1.0 / (mode.decaySeconds * kSampleRate));
        const double c = 2.0 * r * std::cos(w), r2 = r * r;
        // The first two samples of the damped sine, from which the recurrence makes all later ones
        // without calling sin() or exp() again.
        double y0 = 0, y1 = mode.amplitude * gain * r * std::sin(w);
        // Rendered until the mode has fallen below about -90 dB of full scale.
        const double startLevel = std::fabs(mode.amplitude * gain);
        // Also covers a zero gain, and keeps the logarithm below positive.
        if (startLevel <= kSilentLevel) continue;
        // Solves the exponential decay for the silent level. A start level of 0.3 is 10000 times
        // that level, so the mode runs for ln(10000), about 9.2 decay constants.
        size_t length = samplesFor(mode.decaySeconds * std::log(startLevel / kSilentLevel));
        // On a loop a longer tail would wrap over itself; the cap limits each mode to one turn.
        if (canvas.loops()) length = std::min(length, canvas.size());
        for (size_t n = 0; n < length; ++n) {
            canvas.add(start + n, float(y0));
            const double next = c * y1 - r2 * y0;
            y0 = y1;
            y1 = next;
        }
    }
}

// The gain is the fundamental's amplitude, not the peak of the sum: the five amplitudes add up to
// 2.12 times the gain. At 880 Hz the sharp copy beats about three times a second.
void addBell(Canvas& canvas, double startSeconds, double hz, double gain, double decaySeconds) {
    // Partials of a small struck bar (1 : 2.76 : 5.40 : 8.93) plus a slightly sharp copy of the
    // fundamental whose beating gives the chime its shimmer.
    const Mode modes[] = {
        {hz, 1.0, decaySeconds},
        {hz * 1.0035, 0.35, decaySeconds * 0.9},
        {hz * 2.756, 0.45, decaySeconds * 0.45},
        {hz * 5.404, 0.22, decaySeconds * 0.25},
        {hz * 8.933, 0.10, decaySeconds * 0.15},
    };
    addStrike(canvas, startSeconds, modes, gain);
}

void addPluck(Canvas& canvas, double startSeconds, double hz, double durationSeconds, double gain, double brightness,
              uint32_t seed) {
    // The loop delay is N samples + half a sample (the averaging filter) + d (a first-order
    // all-pass), so that the string is in tune at any pitch.
    const double period = kSampleRate / hz;
    // Subtracting 0.6 leaves the all-pass a fraction of 0.1 up to 1.1, which keeps its coefficient
    // well inside ±1. A period of 100.3 samples gives a delay of 99, a fraction of 0.8 and a
    // coefficient of about 0.11.
    const int delay = std::max(2, int(std::floor(period - 0.6)));
    const double fraction = period - 0.5 - delay;
    const double allpass = (1.0 - fraction) / (1.0 + fraction);
    // Loss per trip round the ring, chosen to leave 1/1000 of the level after the whole duration.
    // At 200 Hz for 2 s that is 400 trips at about 0.983 each; the averaging takes high harmonics
    // away faster still.
    const double loss = std::pow(0.001, 1.0 / std::max(1.0, hz * durationSeconds));
    std::vector<float> ring(static_cast<size_t>(delay));
    Dice source(seed);
    // Capped below 1 because full smoothing would let no noise into the ring and leave the string
    // silent.
    const double smooth = std::clamp(1.0 - brightness, 0.0, 0.95);
    float last = 0;
    for (float& s : ring) {
        last = float(smooth * last + (1.0 - smooth) * source.next());
        s = last;
    }
    const size_t start = samplesFor(startSeconds);
    const size_t length = samplesFor(durationSeconds);
    const size_t fadeSamples = std::min(length, samplesFor(0.01));
    double previous = 0, apIn = 0, apOut = 0;
    size_t pos = 0;
    for (size_t n = 0; n < length; ++n) {
        const double out = ring[pos];
        const double averaged = loss * 0.5 * (out + previous);
        previous = out;
        const double shifted = allpass * averaged + apIn - allpass * apOut;
        apIn = averaged;
        apOut = shifted;
        // The filtered value replaces the one just read, so it is heard again one ring length
        // later.
        ring[pos] = float(shifted);
        pos = pos + 1 == ring.size() ? 0 : pos + 1;
        // The last 10 ms fade linearly, since the string may still be sounding when it is cut. An
        // empty duration never reaches this division.
        const double tail = n + fadeSamples >= length ? double(length - n) / double(fadeSamples) : 1.0;
        canvas.add(start + n, float(out * gain * tail));
    }
}

void addCrackle(Canvas& canvas, double startSeconds, double durationSeconds, double startPerSecond, double lowHz,
                double highHz, double gain, uint32_t seed) {
    Dice dice(seed);
    double t = 0;
    // Every click gets its own seed, counted up from here, so that successive clicks do not repeat
    // the same noise.
    uint32_t burstSeed = seed * 7919u;
    while (t < durationSeconds) {
        const double remaining = 1.0 - t / durationSeconds;
        // The floor of one click per second keeps the waiting time finite as the end approaches.
        const double rate = std::max(startPerSecond * remaining, 1.0);
        // Draws an exponentially distributed wait averaging 1 / rate, which scatters the clicks
        // irregularly. The lower bound avoids log(0) and limits a wait to about 13.8 / rate.
        t += -std::log(std::max(dice.uniform(0, 1), 1e-6)) / rate;
        if (t >= durationSeconds) break;
        Noise click;
        click.durationSeconds = dice.uniform(0.002, 0.007);
        click.mode = FilterMode::Bandpass;
        click.cutoff = Sweep::steady(dice.uniform(lowHz, highHz));
        click.q = 1.5;
        click.envelope = {0.0005, click.durationSeconds * 0.3, 0, 0.001};
        // Later clicks are also quieter: halfway through, the square root gives about 0.71.
        click.gain = gain * dice.uniform(0.35, 1.0) * std::sqrt(1.0 - t / durationSeconds) * 3.0;
        click.seed = ++burstSeed;
        addNoise(canvas, startSeconds + t, click);
    }
}

void addSamples(Canvas& canvas, double startSeconds, std::span<const float> samples, double gain) {
    const size_t start = samplesFor(startSeconds);
    const auto g = float(gain);
    for (size_t n = 0; n < samples.size(); ++n) canvas.add(start + n, samples[n] * g);
}

void addRoom(Canvas& canvas, double wet, double decaySeconds) {
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float feedback = 0, damp = 0.25f, store = 0;
        float process(float in) {
            const float out = line[pos];
            // A gentle low-pass inside the feedback path, so high frequencies die away sooner than
            // low ones.
            store = out * (1 - damp) + store * damp;
            line[pos] = in + store * feedback;
            pos = pos + 1 == line.size() ? 0 : pos + 1;
            return out;
        }
    };
    struct AllPass {
        std::vector<float> line;
        size_t pos = 0;
        float process(float in) {
            const float delayed = line[pos];
            const float out = delayed - 0.6f * in;
            line[pos] = in + 0.6f * delayed;
            pos = pos + 1 == line.size() ? 0 : pos + 1;
            return out;
        }
    };
    // Mutually prime delays of a small hall (Schroeder's proportions).
    const double combMs[] = {29.7, 37.1, 41.1, 43.7};
    const double allPassMs[] = {5.0, 1.7};
    std::vector<Comb> combs;
    for (double ms : combMs) {
        Comb c;
        c.line.assign(samplesFor(ms / 1000.0), 0.0f);
        // Makes each comb fall by 60 dB in decaySeconds whatever its delay, so all four fade
        // together. For 29.7 ms and a decay of 1 s the feedback is about 0.81. decaySeconds must
        // be above 0.
        c.feedback = float(std::pow(10.0, -3.0 * (ms / 1000.0) / decaySeconds));
        combs.push_back(std::move(c));
    }
    std::vector<AllPass> allPasses;
    for (double ms : allPassMs) allPasses.push_back({std::vector<float>(samplesFor(ms / 1000.0), 0.0f)});

    std::vector<float>& samples = canvas.samples();
    std::vector<float> reverb(samples.size(), 0.0f);
    // Reads the canvas and writes to a separate buffer, so the warm-up and the real pass both hear
    // the dry signal. With keep false it merely fills the delay lines.
    auto run = [&](size_t from, bool keep) {
        for (size_t n = from; n < samples.size(); ++n) {
            float sum = 0;
            for (Comb& c : combs) sum += c.process(samples[n]);
            for (AllPass& a : allPasses) sum = a.process(sum);
            if (keep) reverb[n] = sum;
        }
    };
    // A loop first hears its own last seconds (long enough for the room to fill, 90 dB of its
    // decay), so that its start carries the tail of its end.
    if (canvas.loops()) run(samples.size() - std::min(samples.size(), samplesFor(decaySeconds * 1.5)), false);
    run(0, true);
    const float mix = float(wet / combs.size());
    for (size_t n = 0; n < samples.size(); ++n) samples[n] += reverb[n] * mix;
}

void normalizePeak(std::vector<float>& samples, float peak) {
    float highest = 0;
    for (float s : samples) highest = std::max(highest, std::fabs(s));
    // Near silence would otherwise be blown up by a huge scale, or divided by zero.
    if (highest <= 1e-9f) return;
    const float scale = peak / highest;
    for (float& s : samples) s *= scale;
}

void fadeOut(std::vector<float>& samples, double seconds) {
    const size_t n = std::min(samples.size(), samplesFor(seconds));
    // Counts back from the end, so the very last sample is multiplied by 0.
    for (size_t i = 0; i < n; ++i) samples[samples.size() - 1 - i] *= float(i) / float(n);
}

void removeDc(std::vector<float>& samples, bool loop) {
    // One-pole high-pass at about 16 Hz; a loop is filtered twice so its start is settled too.
    const double r = 1.0 - kTwoPi * 16.0 / kSampleRate;
    // Kept outside the pass loop so that a loop's second pass starts from the state at its end.
    // That pass overwrites the first one's output, while the input stays untouched until the final
    // move.
    double x1 = 0, y1 = 0;
    std::vector<float> out(samples.size());
    for (int pass = 0; pass < (loop ? 2 : 1); ++pass)
        for (size_t n = 0; n < samples.size(); ++n) {
            const double y = samples[n] - x1 + r * y1;
            x1 = samples[n];
            y1 = y;
            out[n] = float(y);
        }
    samples = std::move(out);
}

ClipStats measure(std::span<const float> samples) {
    ClipStats stats;
    stats.seconds = double(samples.size()) / kSampleRate;
    // Summed in double so that the many small squares of a long clip are not lost to rounding.
    double sumSquares = 0;
    for (float s : samples) {
        stats.peak = std::max(stats.peak, std::fabs(s));
        sumSquares += double(s) * s;
    }
    stats.rms = samples.empty() ? 0 : float(std::sqrt(sumSquares / double(samples.size())));
    return stats;
}

// Builds the complete file in memory before replacing the target. Numbers are written byte by
// byte, lowest first, so the result does not depend on the machine's byte order.
bool writeWav(const std::string& path, std::span<const float> samples) {
    std::string bytes;
    bytes.reserve(44 + samples.size() * 2);
    auto put32 = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char(uint8_t(v >> shift)));
    };
    auto put16 = [&](uint16_t v) {
        bytes.push_back(char(uint8_t(v)));
        bytes.push_back(char(uint8_t(v >> 8)));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    bytes += "RIFF";
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(uint32_t(kSampleRate));
    put32(uint32_t(kSampleRate) * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(dataBytes);
    // The clamp keeps the conversion inside 16 bits. The scale is symmetrical: 1 becomes 32767 and
    // -1 becomes -32767.
    for (float s : samples) put16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    std::string why;
    if (engine::replaceRegularFile(path, bytes, why)) return true;
    engine::DebugLog::fault("Could not write the sound file " + path + " (" + why + ")");
    return false;
}

}  // namespace synth
