// The three music loops: a calm major-key menu tune, a driving minor-key battle loop and a dark,
// fast boss loop. Each is a few bars of bass, chords, a melody or arpeggio and drums, written
// into a loop canvas so that notes ringing past the end carry on at the start: no seam.
#include <cmath>
#include <map>
#include <string>

#include "content/sound_recipes.h"
#include "content/sound_synth.h"

namespace sound_recipes {
namespace {
using namespace synth;

/// Tempo and length of a loop in 4/4.
struct Groove {
    double bpm;
    int bars;
    constexpr double beat() const { return 60.0 / bpm; }
    constexpr double bar() const { return 4 * beat(); }
    constexpr double seconds() const { return bars * bar(); }
    /// Time of a position given in bars and beats from the start (beats may be fractional).
    double at(int barIndex, double beatInBar) const { return barIndex * bar() + beatInBar * beat(); }
};

/// A chord by its root and the intervals above it, in semitones.
struct Chord {
    int root;
    int third;
    int fifth;
    int tone(int index) const { return index == 0 ? root : index == 1 ? root + third : root + fifth; }
};

/// Renders each distinct note or hit once and adds copies of it: a loop repeats the same drum
/// hits and bass notes dozens of times, and copying is far cheaper than synthesising.
class NoteCache {
public:
    explicit NoteCache(Canvas& target) : target_(target) {}
    /// Adds the sound known by key at gain; render draws it at unit gain into an empty
    /// canvas of the given length the first time the key is seen.
    template <class Render>
    void stamp(double at, const std::string& key, double seconds, double gain, Render render) {
        auto it = rendered_.find(key);
        if (it == rendered_.end()) {
            Canvas note(seconds, false);
            render(note);
            it = rendered_.emplace(key, note.take()).first;
        }
        addSamples(target_, at, it->second, gain);
    }

private:
    Canvas& target_;
    std::map<std::string, std::vector<float>> rendered_;
};

std::string keyOf(const char* kind, double a, double b = 0, double c = 0) {
    return std::string(kind) + ":" + std::to_string(a) + ":" + std::to_string(b) + ":" + std::to_string(c);
}

// ---- drums ----

void renderKick(Canvas& c, double at, double gain) {
    Voice body;
    body.pitch = {150, 56, 45, 0.12};
    body.durationSeconds = 0.35;
    body.envelope = {0.001, 0.11, 0, 0.03};
    body.gain = gain;
    addVoice(c, at, body);
    Noise click;
    click.durationSeconds = 0.01;
    click.mode = FilterMode::Lowpass;
    click.cutoff = Sweep::steady(4000);
    click.envelope = {0.0002, 0.002, 0, 0.002};
    click.gain = gain * 0.5;
    addNoise(c, at, click);
}

void renderSnare(Canvas& c, double at, double gain, uint32_t seed) {
    Noise rattle;
    rattle.durationSeconds = 0.2;
    rattle.mode = FilterMode::Bandpass;
    rattle.cutoff = Sweep::steady(1900);
    rattle.q = 0.7;
    rattle.envelope = {0.001, 0.06, 0, 0.04};
    rattle.gain = gain * 2.2;
    rattle.seed = seed;
    addNoise(c, at, rattle);
    Voice skin;
    skin.pitch = Sweep::glide(190, 160);
    skin.durationSeconds = 0.12;
    skin.envelope = {0.001, 0.04, 0, 0.02};
    skin.gain = gain * 0.6;
    addVoice(c, at, skin);
}

void renderHat(Canvas& c, double at, double gain, bool open, uint32_t seed) {
    Noise n;
    n.durationSeconds = open ? 0.3 : 0.06;
    n.mode = FilterMode::Highpass;
    n.cutoff = Sweep::steady(7500);
    n.envelope = {0.0005, open ? 0.09 : 0.016, 0, 0.02};
    n.gain = gain;
    n.seed = seed;
    addNoise(c, at, n);
}

void renderShaker(Canvas& c, double at, double gain, uint32_t seed) {
    Noise n;
    n.durationSeconds = 0.07;
    n.mode = FilterMode::Bandpass;
    n.cutoff = Sweep::steady(6500);
    n.q = 1.0;
    n.envelope = {0.012, 0.018, 0, 0.02};
    n.gain = gain;
    n.seed = seed;
    addNoise(c, at, n);
}

void renderTom(Canvas& c, double at, double hz, double gain) {
    Voice v;
    v.pitch = {hz * 1.6, hz, hz * 0.8, 0.08};
    v.durationSeconds = 0.4;
    v.envelope = {0.001, 0.14, 0, 0.04};
    v.gain = gain;
    addVoice(c, at, v);
}

// Drum hits through the cache: a few variants of each (by seed) keep a repeated hat from
// sounding mechanical.
constexpr uint32_t kDrumVariants = 4;
void kick(NoteCache& notes, double at, double gain) {
    notes.stamp(at, "kick", 0.36, gain, [](Canvas& c) { renderKick(c, 0, 1.0); });
}
void snare(NoteCache& notes, double at, double gain, uint32_t seed) {
    const uint32_t v = seed % kDrumVariants;
    notes.stamp(at, keyOf("snare", v), 0.21, gain, [v](Canvas& c) { renderSnare(c, 0, 1.0, 900 + v); });
}
void hat(NoteCache& notes, double at, double gain, bool open, uint32_t seed) {
    const uint32_t v = seed % kDrumVariants;
    notes.stamp(at, keyOf("hat", v, open), open ? 0.31 : 0.07, gain,
                [v, open](Canvas& c) { renderHat(c, 0, 1.0, open, 910 + v); });
}
void shaker(NoteCache& notes, double at, double gain, uint32_t seed) {
    const uint32_t v = seed % kDrumVariants;
    notes.stamp(at, keyOf("shaker", v), 0.08, gain, [v](Canvas& c) { renderShaker(c, 0, 1.0, 920 + v); });
}
void tom(NoteCache& notes, double at, double hz, double gain) {
    notes.stamp(at, keyOf("tom", hz), 0.41, gain, [hz](Canvas& c) { renderTom(c, 0, hz, 1.0); });
}

void crash(Canvas& c, double at, double gain, uint32_t seed) {
    Noise n;
    n.durationSeconds = 1.4;
    n.mode = FilterMode::Highpass;
    n.cutoff = Sweep::steady(4200);
    n.envelope = {0.001, 0.45, 0, 0.3};
    n.gain = gain;
    n.seed = seed;
    addNoise(c, at, n);
}

// ---- pitched parts ----

void padChord(Canvas& c, double at, double seconds, const Chord& chord, int octaveShift, double gain) {
    for (int i = 0; i < 3; ++i) {
        Voice v;
        v.wave = Wave::Triangle;
        v.pitch = Sweep::steady(noteHz(chord.tone(i) + 12 * octaveShift - 0.06));
        v.unisonCents = 12;  // two oscillators a few cents apart: a soft chorus
        v.durationSeconds = seconds;
        v.envelope = {0.35, 1.0, 0.7, 0.35};
        v.gain = gain * 2;
        addVoice(c, at, v);
    }
}

void stab(NoteCache& notes, double at, double seconds, const Chord& chord, int octaveShift, Wave wave,
          double lowpassHz, double gain) {
    const std::string key = keyOf("stab", chord.root * 100 + chord.third * 10 + octaveShift, seconds,
                                  int(wave) * 100000 + lowpassHz);
    notes.stamp(at, key, seconds, gain, [&](Canvas& c) {
        for (int i = 0; i < 3; ++i) {
            Voice v;
            v.wave = wave;
            v.pitch = Sweep::steady(noteHz(chord.tone(i) + 12 * octaveShift));
            v.durationSeconds = seconds;
            v.envelope = {0.004, seconds * 0.5, 0.2, 0.03};
            v.lowpassHz = lowpassHz;
            addVoice(c, 0, v);
        }
    });
}

void renderBass(Canvas& c, double at, double seconds, int midi, double lowpassHz, double drive, double gain) {
    Voice v;
    v.wave = Wave::Saw;
    v.pitch = Sweep::steady(noteHz(midi));
    v.durationSeconds = seconds;
    v.envelope = {0.004, 0.12, 0.35, 0.02};
    v.gain = gain;
    v.lowpassHz = lowpassHz;
    v.lowpassQ = 1.1;
    v.drive = drive;
    addVoice(c, at, v);
    Voice sub;
    sub.pitch = Sweep::steady(noteHz(midi - 12));
    sub.durationSeconds = seconds;
    sub.envelope = {0.004, 0.2, 0.5, 0.02};
    sub.gain = gain * 0.7;
    addVoice(c, at, sub);
}

void bassNote(NoteCache& notes, double at, double seconds, int midi, double lowpassHz, double drive, double gain) {
    notes.stamp(at, keyOf("bass", midi, seconds, lowpassHz * 10 + drive), seconds, gain,
                [=](Canvas& c) { renderBass(c, 0, seconds, midi, lowpassHz, drive, 1.0); });
}

void leadNote(Canvas& c, double at, double seconds, int midi, double gain) {
    Voice v;
    v.wave = Wave::Square;
    v.pitch = Sweep::steady(noteHz(midi));
    v.durationSeconds = seconds;
    v.envelope = {0.01, 0.3, 0.6, 0.05};
    v.gain = gain;
    v.lowpassHz = 2600;
    v.vibratoHz = 5.5;
    v.vibratoSemitones = 0.12;
    addVoice(c, at, v);
}

std::vector<float> finishTrack(Canvas& c, double roomWet, double roomSeconds) {
    addRoom(c, roomWet, roomSeconds);
    std::vector<float> samples = c.take();
    removeDc(samples, true);
    normalizePeak(samples, kMusicPeak);
    return samples;
}

// ---- the tracks ----

// Each loop is a whole number of bars at its tempo.
constexpr Groove kMainGroove{88, 4};
constexpr Groove kNormalGroove{128, 8};
constexpr Groove kBossGroove{140, 8};

std::vector<float> mainMusic(double seconds) {
    // Home screen: calm and bright. C major, I–vi–IV–V, a chorused pad, a plucked arpeggio, a
    // bell melody over a soft kick and shaker.
    constexpr Groove g = kMainGroove;
    Canvas c(seconds, true);
    NoteCache notes(c);
    const Chord chords[] = {{60, 4, 7}, {57, 3, 7}, {53, 4, 7}, {55, 4, 7}};
    const int arp[] = {0, 1, 2, 3, 2, 1, 0, 2};  // tone index; 3 = root an octave up
    const int melody[] = {76, 79, 76, 72, 81, 77, 79, 74};  // one note every two beats
    for (int bar = 0; bar < g.bars; ++bar) {
        const Chord& chord = chords[bar];
        padChord(c, g.at(bar, 0), g.bar() + 0.3, chord, -1, 0.045);
        for (int e = 0; e < 8; ++e) {
            const int midi = arp[e] == 3 ? chord.root + 12 : chord.tone(arp[e]);
            addPluck(c, g.at(bar, e * 0.5), noteHz(midi + 12), 0.9, 0.22, 0.45, uint32_t(1000 + bar * 8 + e));
        }
        bassNote(notes, g.at(bar, 0), g.beat() * 1.9, chord.root - 24, 500, 0, 0.2);
        bassNote(notes, g.at(bar, 2), g.beat() * 1.9, chord.tone(2) - 24, 500, 0, 0.16);
        addBell(c, g.at(bar, 0), noteHz(melody[bar * 2]), 0.2, 0.45);
        addBell(c, g.at(bar, 2), noteHz(melody[bar * 2 + 1]), 0.17, 0.45);
        for (int beat = 0; beat < 4; ++beat) {
            if (beat % 2 == 0) kick(notes, g.at(bar, beat), 0.35);
            shaker(notes, g.at(bar, beat + 0.5), 0.18, uint32_t(1100 + bar * 4 + beat));
        }
    }
    return finishTrack(c, 0.3, 1.3);
}

std::vector<float> normalBattle(double seconds) {
    // Normal stages: driving and upbeat. A minor, i–VI–III–VII, four-on-the-floor, an eighth-note
    // bass with octave jumps, offbeat stabs, a square lead, then a plucked sixteenth arpeggio.
    constexpr Groove g = kNormalGroove;
    Canvas c(seconds, true);
    NoteCache notes(c);
    const Chord chords[] = {{57, 3, 7}, {53, 4, 7}, {60, 4, 7}, {55, 4, 7}};
    const int bassOctave[] = {0, 0, 12, 0, 0, 0, 12, 0};
    const int lead[][4] = {{69, 72, 76, 74}, {72, 69, 65, 69}, {67, 72, 76, 79}, {77, 76, 74, 71}};
    for (int bar = 0; bar < g.bars; ++bar) {
        const Chord& chord = chords[bar % 4];
        const bool secondHalf = bar >= 4;
        for (int beat = 0; beat < 4; ++beat) {
            kick(notes, g.at(bar, beat), 0.75);
            if (beat % 2 == 1) snare(notes, g.at(bar, beat), 0.42, uint32_t(2000 + bar * 4 + beat));
            hat(notes, g.at(bar, beat + 0.5), 0.16, bar % 2 == 1 && beat == 3, uint32_t(2100 + bar * 4 + beat));
            if (secondHalf) hat(notes, g.at(bar, beat + 0.25), 0.07, false, uint32_t(2200 + bar * 4 + beat));
        }
        for (int e = 0; e < 8; ++e)
            bassNote(notes, g.at(bar, e * 0.5), g.beat() * 0.45, chord.root - 24 + bassOctave[e], 750, 0.4, 0.2);
        stab(notes, g.at(bar, 1.5), 0.14, chord, 0, Wave::Square, 2200, 0.05);
        stab(notes, g.at(bar, 3.5), 0.14, chord, 0, Wave::Square, 2200, 0.05);
        if (!secondHalf) {
            for (int n = 0; n < 4; ++n) leadNote(c, g.at(bar, n), g.beat() * 0.9, lead[bar][n], 0.07);
        } else {
            for (int s = 0; s < 16; ++s) {
                const int midi = chord.tone(s % 3) + 12 + (s % 6 >= 3 ? 12 : 0);
                addPluck(c, g.at(bar, s * 0.25), noteHz(midi), 0.35, 0.17, 0.6, uint32_t(2300 + bar * 16 + s));
            }
        }
    }
    crash(c, 0, 0.22, 2400);
    return finishTrack(c, 0.15, 0.9);
}

std::vector<float> bossBattle(double seconds) {
    // Boss stages: dark and fast. D minor, i–VI–iv–V with the major dominant, a distorted
    // sixteenth ostinato, syncopated kicks, string stabs on every beat, a brass swell in the
    // second half and a tom fill into the loop's return.
    constexpr Groove g = kBossGroove;
    Canvas c(seconds, true);
    NoteCache notes(c);
    const Chord chords[] = {{62, 3, 7}, {58, 4, 7}, {55, 3, 7}, {57, 4, 7}};
    const int ostinato[] = {0, 0, 12, 0, 0, 12, 0, 0, 0, 0, 12, 0, 0, 12, 1, 3};
    for (int bar = 0; bar < g.bars; ++bar) {
        const Chord& chord = chords[bar % 4];
        const bool fillBar = bar == g.bars - 1;
        for (int s = 0; s < 16; ++s)
            bassNote(notes, g.at(bar, s * 0.25), g.beat() * 0.22, chord.root - 24 + ostinato[s], 520, 0.75, 0.16);
        for (double beat : {0.0, 0.75, 2.0, 2.5}) kick(notes, g.at(bar, beat), 0.8);
        snare(notes, g.at(bar, 1), 0.45, uint32_t(3000 + bar * 2));
        if (!fillBar) snare(notes, g.at(bar, 3), 0.45, uint32_t(3001 + bar * 2));
        for (int s = 0; s < 16; ++s) hat(notes, g.at(bar, s * 0.25), s % 2 == 0 ? 0.1 : 0.05, false, uint32_t(3100 + bar * 16 + s));
        for (int beat = 0; beat < 4; ++beat) stab(notes, g.at(bar, beat), 0.12, chord, 0, Wave::Saw, 1900, 0.04);
        if (bar >= 4) {
            for (int i = 0; i < 3; ++i) {
                Voice brass;
                brass.wave = Wave::Saw;
                brass.pitch = Sweep::steady(noteHz(chord.tone(i) - 12));
                brass.durationSeconds = g.bar();
                brass.envelope = {g.bar() * 0.6, 1.0, 0.8, 0.15};
                brass.gain = 0.06;
                brass.lowpassHz = 1000;
                brass.drive = 0.3;
                addVoice(c, g.at(bar, 0), brass);
            }
        }
        if (fillBar) {
            const double toms[] = {220, 196, 165, 147, 131, 117, 110, 98};
            for (int s = 0; s < 8; ++s) tom(notes, g.at(bar, 2 + s * 0.25), toms[s], 0.45);
        }
    }
    crash(c, 0, 0.25, 3200);
    return finishTrack(c, 0.12, 0.8);
}

const NamedRecipe kTracks[] = {
    {"MainMusic", mainMusic, kMainGroove.seconds()},
    {"NormalBattle", normalBattle, kNormalGroove.seconds()},
    {"BossBattle", bossBattle, kBossGroove.seconds()},
};

}  // namespace

std::span<const NamedRecipe> musicTracks() { return kTracks; }

}  // namespace sound_recipes
