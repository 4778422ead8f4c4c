// The effect clips. Each recipe builds its sound from struck bodies, noise and tones; the comments
// say what the ear should recognise.
#include <array>
#include <cmath>

#include "content/sound_recipes.h"
#include "content/sound_synth.h"

namespace sound_recipes {
namespace {
using namespace synth;

std::vector<float> finish(Canvas& canvas, float peak, double fadeSeconds) {
    std::vector<float> samples = canvas.take();
    removeDc(samples, false);
    fadeOut(samples, fadeSeconds);
    normalizePeak(samples, peak);
    return samples;
}

std::vector<float> finishLoop(Canvas& canvas, float peak) {
    std::vector<float> samples = canvas.take();
    removeDc(samples, true);
    normalizePeak(samples, peak);
    return samples;
}

/// One burst of filtered noise in an effect: when it starts and how it sounds.
struct NoiseBurst {
    double at;
    double seconds;
    FilterMode mode;
    Sweep cutoff;
    double q;
    Envelope envelope;
    double gain;
    uint32_t seed;
};

constexpr double kPlainQ = 0.707;  // a flat filter with no resonant peak

void addBurst(Canvas& c, const NoiseBurst& burst) {
    const Noise noise{burst.seconds, burst.mode, burst.cutoff, burst.q, burst.envelope, burst.gain, burst.seed};
    addNoise(c, burst.at, noise);
}

constexpr FilterMode kLow = FilterMode::Lowpass;
constexpr FilterMode kHigh = FilterMode::Highpass;
constexpr FilterMode kBand = FilterMode::Bandpass;

// The effects' noise bursts, one row each (the heartbeat has two), in the order
// {at, seconds, filter, cutoff Hz, q, envelope, gain, seed}:
const NoiseBurst kHeartLub = {0.0, 0.08, kLow, Sweep::steady(220), kPlainQ, {0.004, 0.025, 0, 0.02}, 0.8, 1};
const NoiseBurst kHeartDub = {0.26, 0.08, kLow, Sweep::steady(220), kPlainQ, {0.004, 0.025, 0, 0.02}, 0.55, 2};
const NoiseBurst kSparkle = {0.3, 0.8, kHigh, Sweep::steady(7000), kPlainQ, {0.05, 0.25, 0, 0.3}, 0.12, 1};
const NoiseBurst kWoodBite = {0, 0.03, kLow, Sweep::glide(3000, 800), kPlainQ, {0.0005, 0.008, 0, 0.005}, 1.2, 71};
const NoiseBurst kFaceCrunch = {0, 0.07, kBand, Sweep::glide(2200, 900), 0.8, {0.001, 0.02, 0, 0.02}, 1.6, 81};
const NoiseBurst kFaceCrack = {0, 0.06, kHigh, Sweep::steady(1400), kPlainQ, {0.0005, 0.015, 0, 0.01}, 1.4, 111};
const NoiseBurst kBossRumble = {0, 1.0, kLow, Sweep::glide(500, 120), kPlainQ, {0.003, 0.25, 0, 0.3}, 0.8, 121};
const NoiseBurst kUncoverAir = {0, 0.55, kBand, Sweep::glide(300, 4500), 1.2, {0.35, 0.2, 0, 0.15}, 1.0, 151};
const NoiseBurst kRecoverAir = {0, 0.45, kBand, Sweep::glide(4500, 400), 1.2, {0.12, 0.3, 0, 0.1}, 1.0, 161};
const NoiseBurst kCymbal = {0.48, 1.6, kHigh, Sweep::steady(5000), kPlainQ, {0.002, 0.5, 0, 0.4}, 0.3, 171};
const NoiseBurst kThemaAir = {0, 0.65, kHigh, Sweep::glide(1500, 9000), kPlainQ, {0.45, 0.2, 0, 0.15}, 0.35, 181};
const NoiseBurst kDoorImpact = {0, 0.15, kLow, Sweep::glide(1600, 300), kPlainQ, {0.001, 0.04, 0, 0.03}, 1.3, 191};

/// The short bright tick of a contact: a few milliseconds of high noise.
void addContact(Canvas& c, double at, double hz, double gain, uint32_t seed) {
    addBurst(c, {at, 0.012, kHigh, Sweep::steady(hz), kPlainQ, {0.0003, 0.0025, 0, 0.002}, gain, seed});
}

/// A low body thump: a sine whose pitch falls quickly, as a drum or a heavy impact.
void addThump(Canvas& c, double at, double fromHz, double toHz, double decaySeconds, double gain) {
    Voice v;
    v.pitch = {fromHz, fromHz, toHz, 0};
    v.durationSeconds = decaySeconds * 6;
    v.envelope = {0.002, decaySeconds, 0, 0.01};
    v.gain = gain;
    addVoice(c, at, v);
}

/// Air moving past: band-passed noise whose centre rises to peakHz and falls again.
void addWhoosh(Canvas& c, double at, double seconds, double lowHz, double peakHz, double endHz, double gain,
               uint32_t seed) {
    addBurst(c, {at, seconds, kBand, {lowHz, peakHz, endHz, 0.45}, 1.4,
                 {seconds * 0.45, seconds * 0.25, 0, seconds * 0.3}, gain, seed});
}

// ---- interface ----

std::vector<float> buttonClick(double seconds) {
    // A crisp, short pop for a tab or a switch.
    Canvas c(seconds, false);
    const Mode modes[] = {{1850, 1.0, 0.010}, {2900, 0.45, 0.007}, {5200, 0.15, 0.004}};
    addStrike(c, 0, modes, 1.0);
    addThump(c, 0, 900, 520, 0.012, 0.5);
    return finish(c, kEffectPeak, 0.01);
}

std::vector<float> countdownTick(double seconds) {
    // A clock: tick on the second, a lower tock on the half second, repeating.
    Canvas c(seconds, true);
    const Mode tick[] = {{2450, 1.0, 0.016}, {3950, 0.45, 0.010}, {1280, 0.35, 0.020}};
    const Mode tock[] = {{1720, 1.0, 0.018}, {2870, 0.40, 0.012}, {960, 0.35, 0.024}};
    addStrike(c, 0.0, tick, 1.0);
    addContact(c, 0.0, 4000, 0.25, 11);
    addStrike(c, 0.5, tock, 0.85);
    addContact(c, 0.5, 3500, 0.2, 12);
    return finishLoop(c, kLoopPeak);
}

std::vector<float> heartbeat(double seconds) {
    // Lub-dub at 66 beats a minute: two dull low thumps, the second softer.
    Canvas c(seconds, true);
    addThump(c, 0.0, 82, 44, 0.075, 1.0);
    addThump(c, 0.26, 70, 40, 0.065, 0.72);
    addBurst(c, kHeartLub);
    addBurst(c, kHeartDub);
    return finishLoop(c, kLoopPeak);
}

// ---- coins and rewards ----

std::vector<float> smallCoin(double seconds) {
    // The classic coin: two quick chimes a fourth apart.
    Canvas c(seconds, false);
    addBell(c, 0.0, noteHz(83), 0.7, 0.12);  // B5
    addBell(c, 0.075, noteHz(88), 1.0, 0.30);  // E6
    addContact(c, 0.0, 6000, 0.08, 21);
    return finish(c, kEffectPeak, 0.05);
}

std::vector<float> bigCoin(double seconds) {
    // A cascade: the coin chime, a rising arpeggio and a shimmer of small bells.
    Canvas c(seconds, false);
    const int arpeggio[] = {88, 92, 95, 100, 95, 100, 104};  // E6 G#6 B6 E7 …
    for (size_t i = 0; i < std::size(arpeggio); ++i)
        addBell(c, 0.06 * double(i), noteHz(arpeggio[i]), 0.75, i + 1 == std::size(arpeggio) ? 0.45 : 0.18);
    Dice dice(31);
    for (int i = 0; i < 14; ++i) {
        const double at = 0.15 + 0.065 * i + dice.uniform(0, 0.03);
        addBell(c, at, dice.uniform(2600, 5200), 0.3 * (1.0 - i / 16.0), 0.08);
    }
    return finish(c, kEffectPeak, 0.1);
}

std::vector<float> coinHit(double seconds) {
    // The flying coin lands on the counter: one bright ting.
    Canvas c(seconds, false);
    addBell(c, 0, noteHz(100), 1.0, 0.11);  // E7
    addBell(c, 0.01, noteHz(88), 0.35, 0.08);
    addContact(c, 0, 7000, 0.12, 41);
    return finish(c, kEffectPeak, 0.04);
}

std::vector<float> getWeapon(double seconds) {
    // A reward: a major arpeggio of plucks over a soft chord, then a sparkle.
    Canvas c(seconds, false);
    const int notes[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    for (size_t i = 0; i < std::size(notes); ++i)
        addPluck(c, 0.07 * double(i), noteHz(notes[i]), 0.9, 0.6, 0.75, 50 + uint32_t(i));
    for (int note : {60, 64, 67}) {
        Voice pad;
        pad.wave = Wave::Triangle;
        pad.pitch = Sweep::steady(noteHz(note));
        pad.durationSeconds = 1.1;
        pad.envelope = {0.03, 0.5, 0, 0.3};
        pad.gain = 0.18;
        addVoice(c, 0.3, pad);
    }
    addBell(c, 0.35, noteHz(96), 0.5, 0.35);
    addBurst(c, kSparkle);
    return finish(c, kEffectPeak, 0.1);
}

// ---- knives ----

std::vector<float> knifeThrow(double seconds) {
    // A whoosh: the blade cutting the air, rising and falling.
    Canvas c(seconds, false);
    addWhoosh(c, 0, 0.28, 500, 3200, 900, 1.0, 61);
    addWhoosh(c, 0.02, 0.22, 1500, 6000, 2500, 0.35, 62);
    return finish(c, kEffectPeak, 0.02);
}

std::vector<float> knifeProtectorHit(double seconds) {
    // A wooden thunk: the blade bites into a wooden plank, with the tiny ring of the steel.
    Canvas c(seconds, false);
    const Mode wood[] = {{185, 1.0, 0.055}, {410, 0.6, 0.035}, {770, 0.35, 0.022}, {1290, 0.2, 0.013}};
    addStrike(c, 0, wood, 1.0);
    addBurst(c, kWoodBite);
    const Mode steel[] = {{3300, 0.12, 0.03}};
    addStrike(c, 0.002, steel, 1.0);
    return finish(c, kEffectPeak, 0.03);
}

std::vector<float> knifeMaskHit(double seconds) {
    // A solid smack into the face: a punchy thud with a crunch, heavier than the wood.
    Canvas c(seconds, false);
    addThump(c, 0, 190, 85, 0.06, 1.0);
    const Mode shell[] = {{265, 0.8, 0.045}, {530, 0.45, 0.03}, {990, 0.3, 0.02}};
    addStrike(c, 0, shell, 1.0);
    addBurst(c, kFaceCrunch);
    addContact(c, 0, 3000, 0.3, 82);
    return finish(c, kEffectPeak, 0.03);
}

std::vector<float> knifeObstacleHit(double seconds) {
    // A metallic clang: steel on steel, inharmonic partials ringing and beating, a sharp contact.
    Canvas c(seconds, false);
    const Mode steel[] = {{620, 1.0, 0.32}, {1483, 0.7, 0.26}, {2371, 0.55, 0.19}, {3562, 0.42, 0.13},
                          {4907, 0.3, 0.09}, {6215, 0.2, 0.06}};
    addStrike(c, 0, steel, 1.0);
    addStrike(c, 0, steel, 0.6, 1.0067);  // the second blade, a little out of tune with the first
    addContact(c, 0, 3000, 1.0, 91);
    return finish(c, kEffectPeak, 0.1);
}

std::vector<float> knifeMarbleHit(double seconds) {
    // A glassy ping, and the marble's light going out as a falling tone.
    Canvas c(seconds, false);
    const Mode glass[] = {{2093, 1.0, 0.16}, {5431, 0.5, 0.07}, {8766, 0.2, 0.035}};
    addStrike(c, 0, glass, 1.0);
    addContact(c, 0, 5000, 0.3, 101);
    Voice down;
    down.pitch = Sweep::glide(1200, 380);
    down.durationSeconds = 0.25;
    down.envelope = {0.01, 0.1, 0, 0.05};
    down.gain = 0.22;
    addVoice(c, 0.03, down);
    return finish(c, kEffectPeak, 0.04);
}

std::vector<float> destroyMask(double seconds) {
    // The face breaking: a hard crack, crumbling pieces, a low boom and falling shards.
    Canvas c(seconds, false);
    addBurst(c, kFaceCrack);
    addThump(c, 0, 115, 42, 0.22, 0.9);
    addCrackle(c, 0.01, 0.55, 160, 1500, 6500, 0.5, 112);
    Dice dice(113);
    for (int i = 0; i < 11; ++i) {
        const double at = 0.06 + 0.055 * i + dice.uniform(0, 0.03);
        const Mode shard[] = {{dice.uniform(2800, 7000), 1.0, dice.uniform(0.025, 0.06)}};
        addStrike(c, at, shard, 0.35 * (1.0 - i / 13.0));
    }
    return finish(c, kEffectPeak, 0.12);
}

// ---- boss fight ----

std::vector<float> bossFightStart(double seconds) {
    // Ominous: a deep impact and a gong under a dark minor brass chord that swells and fades.
    Canvas c(seconds, false);
    addThump(c, 0, 95, 33, 0.5, 1.0);
    addBurst(c, kBossRumble);
    const Mode gong[] = {{178, 1.0, 1.1}, {283, 0.6, 0.9}, {411, 0.5, 0.75}, {563, 0.35, 0.55}, {822, 0.25, 0.4}};
    addStrike(c, 0.01, gong, 0.35);
    for (int note : {38, 45, 50, 53}) {  // D2 A2 D3 F3
        Voice brass;
        brass.wave = Wave::Saw;
        brass.pitch = Sweep::steady(noteHz(note));
        brass.durationSeconds = 2.1;
        brass.envelope = {0.12, 0.9, 0.25, 0.7};
        brass.gain = 0.22;
        brass.lowpassHz = 900;
        brass.vibratoHz = 5;
        brass.vibratoSemitones = 0.08;
        brass.drive = 0.3;
        addVoice(c, 0.05, brass);
    }
    return finish(c, kEffectPeak, 0.2);
}

std::vector<float> swordHit(double seconds) {
    // A blade swing that connects: short swish, a bright metallic slash, a small thump.
    Canvas c(seconds, false);
    addWhoosh(c, 0, 0.09, 900, 4200, 2000, 0.6, 131);
    const Mode blade[] = {{1120, 1.0, 0.11}, {2660, 0.6, 0.08}, {4130, 0.4, 0.05}};
    addStrike(c, 0.07, blade, 0.9);
    addContact(c, 0.07, 2200, 0.9, 132);
    addThump(c, 0.07, 140, 80, 0.04, 0.6);
    return finish(c, kEffectPeak, 0.05);
}

std::vector<float> swordCoreHit(double seconds) {
    // A critical hit on the core: heavier swing, deep punch, a long bright ring and a sparkle.
    Canvas c(seconds, false);
    addWhoosh(c, 0, 0.1, 700, 3800, 1500, 0.6, 141);
    addThump(c, 0.08, 150, 48, 0.13, 1.0);
    const Mode blade[] = {{705, 1.0, 0.28}, {1765, 0.7, 0.2}, {2912, 0.5, 0.14}, {4420, 0.3, 0.09}};
    addStrike(c, 0.08, blade, 0.8);
    addContact(c, 0.08, 1800, 1.0, 142);
    addBell(c, 0.1, noteHz(100), 0.35, 0.22);
    return finish(c, kEffectPeak, 0.08);
}

std::vector<float> uncoverProtector(double seconds) {
    // The ring taken away: a whoosh sweeping up with a rising tone.
    Canvas c(seconds, false);
    addBurst(c, kUncoverAir);
    Voice rise;
    rise.wave = Wave::Triangle;
    rise.pitch = Sweep::glide(280, 1150);
    rise.durationSeconds = 0.5;
    rise.envelope = {0.2, 0.3, 0, 0.15};
    rise.gain = 0.25;
    rise.vibratoHz = 9;
    rise.vibratoSemitones = 0.3;
    addVoice(c, 0.03, rise);
    return finish(c, kEffectPeak, 0.04);
}

std::vector<float> recoverProtector(double seconds) {
    // The ring coming back: a sweep falling into place and a firm click as it locks.
    Canvas c(seconds, false);
    addBurst(c, kRecoverAir);
    const Mode lock[] = {{1650, 1.0, 0.02}, {2650, 0.5, 0.015}, {620, 0.5, 0.03}};
    addStrike(c, 0.45, lock, 0.8);
    addContact(c, 0.45, 3000, 0.5, 162);
    return finish(c, kEffectPeak, 0.03);
}

std::vector<float> bossStageClear(double seconds) {
    // Triumph: a brass fanfare climbing to a held major chord, with timpani and a cymbal.
    Canvas c(seconds, false);
    struct Note {
        double at, seconds;
        int midi;
    };
    const Note fanfare[] = {{0.0, 0.16, 67}, {0.16, 0.16, 72}, {0.32, 0.16, 76}, {0.48, 1.6, 79}};
    for (const Note& n : fanfare) {
        Voice brass;
        brass.wave = Wave::Saw;
        brass.pitch = Sweep::steady(noteHz(n.midi));
        brass.durationSeconds = n.seconds;
        brass.envelope = {0.02, 0.6, 0.6, std::min(0.4, n.seconds * 0.4)};
        brass.gain = 0.32;
        brass.lowpassHz = 2400;
        brass.vibratoHz = n.seconds > 1 ? 5.5 : 0;
        brass.vibratoSemitones = 0.1;
        brass.drive = 0.2;
        addVoice(c, n.at, brass);
    }
    for (int note : {60, 64, 67}) {
        Voice chord;
        chord.wave = Wave::Saw;
        chord.pitch = Sweep::steady(noteHz(note));
        chord.durationSeconds = 1.7;
        chord.envelope = {0.04, 0.8, 0.5, 0.5};
        chord.gain = 0.16;
        chord.lowpassHz = 1500;
        addVoice(c, 0.48, chord);
    }
    addThump(c, 0.0, 110, 85, 0.18, 0.6);
    addThump(c, 0.48, 98, 70, 0.3, 0.9);
    addBurst(c, kCymbal);
    return finish(c, kEffectPeak, 0.2);
}

std::vector<float> nextThemaStart(double seconds) {
    // A new scene begins: a shimmering rise that opens into a bell chord.
    Canvas c(seconds, false);
    Voice rise;
    rise.pitch = Sweep::glide(220, 1760);
    rise.durationSeconds = 0.65;
    rise.envelope = {0.4, 0.3, 0.3, 0.2};
    rise.gain = 0.3;
    rise.vibratoHz = 7;
    rise.vibratoSemitones = 0.2;
    addVoice(c, 0, rise);
    addBurst(c, kThemaAir);
    for (int note : {84, 88, 91, 96}) addBell(c, 0.6, noteHz(note), 0.55, 0.45);
    return finish(c, kEffectPeak, 0.1);
}

// ---- the end of a run ----

std::vector<float> preGameOver(double seconds) {
    // The run fails: a sad brass figure sliding down, the last note drooping.
    Canvas c(seconds, false);
    struct Note {
        double at, seconds;
        int midi;
        double droop;
    };
    const Note notes[] = {{0.0, 0.28, 55, 0}, {0.3, 0.28, 54, 0}, {0.6, 0.28, 53, 0}, {0.9, 0.6, 52, -2}};
    for (const Note& n : notes) {
        Voice horn;
        horn.wave = Wave::Saw;
        const double hz = noteHz(n.midi);
        horn.pitch = {hz, hz, hz * std::pow(2.0, n.droop / 12.0), 0.4};
        horn.durationSeconds = n.seconds;
        horn.envelope = {0.03, 0.5, 0.7, 0.08};
        horn.gain = 0.5;
        horn.lowpassHz = 950;
        horn.lowpassQ = 1.5;
        horn.vibratoHz = n.droop != 0 ? 6 : 0;
        horn.vibratoSemitones = 0.35;
        addVoice(c, n.at, horn);
    }
    return finish(c, kEffectPeak, 0.08);
}

std::vector<float> doorClose(double seconds) {
    // A door slam: a heavy low thud, the wooden door ringing, the latch, a short rattle.
    Canvas c(seconds, false);
    addThump(c, 0, 88, 48, 0.11, 1.0);
    addBurst(c, kDoorImpact);
    const Mode door[] = {{112, 1.0, 0.13}, {238, 0.55, 0.09}, {391, 0.35, 0.06}, {655, 0.2, 0.04}};
    addStrike(c, 0, door, 0.8);
    const Mode latch[] = {{3100, 1.0, 0.018}, {4700, 0.5, 0.01}};
    addStrike(c, 0.035, latch, 0.35);
    addStrike(c, 0.13, door, 0.25, 1.1);
    addStrike(c, 0.21, door, 0.12, 1.15);
    return finish(c, kEffectPeak, 0.1);
}

// ---- combo steps: a climbing chime, one step higher per combo ----

template <int Step>
std::vector<float> comboStep(double seconds) {
    constexpr int pentatonic[] = {84, 86, 88, 91, 93};  // C6 D6 E6 G6 A6
    Canvas c(seconds, false);
    const double hz = noteHz(pentatonic[Step]);
    addBell(c, 0, hz, 1.0, 0.2);
    addBell(c, 0.02, hz * 2, 0.25 + 0.05 * Step, 0.1);
    addContact(c, 0, 6000, 0.1, 200 + Step);
    return finish(c, kEffectPeak, 0.05);
}

const NamedRecipe kEffects[] = {
    {"btnSfx", buttonClick, 0.09},
    {"timeSfx", countdownTick, 1.0},
    {"CoinSmallSfx", smallCoin, 0.7},
    {"CoinBigSfx", bigCoin, 1.5},
    {"KnifeThrowSfx", knifeThrow, 0.3},
    {"KnifeProtectorHitSfx", knifeProtectorHit, 0.3},
    {"KnifeObstacleHitSfx", knifeObstacleHit, 1.0},
    {"KnifeMaskHitSfx", knifeMaskHit, 0.35},
    {"DestroyMaskSfx", destroyMask, 1.1},
    {"BossFightStartSfx", bossFightStart, 2.3},
    {"KnifeMarbleHitSfx", knifeMarbleHit, 0.5},
    {"SwordHitSfx", swordHit, 0.5},
    {"SwordCoreHitSfx", swordCoreHit, 0.8},
    {"UncoverProtectorSfx", uncoverProtector, 0.6},
    {"RecoverProtectorSfx", recoverProtector, 0.65},
    {"CoreBeatSound", heartbeat, 60.0 / 66.0},
    {"BossStageClearSfx", bossStageClear, 2.3},
    {"NextThemaStartSfx", nextThemaStart, 1.5},
    {"CoinHitSfx", coinHit, 0.4},
    {"PreGameOverSfx", preGameOver, 1.5},
    {"DoorCloseSfx", doorClose, 0.9},
    {"GetWeaponSfx", getWeapon, 1.3},
};

const NamedRecipe kComboSteps[] = {
    {"ComboSfx1", comboStep<0>, 0.45}, {"ComboSfx2", comboStep<1>, 0.45}, {"ComboSfx3", comboStep<2>, 0.45},
    {"ComboSfx4", comboStep<3>, 0.45}, {"ComboSfx5", comboStep<4>, 0.45},
};

}  // namespace

std::span<const NamedRecipe> effects() { return kEffects; }
std::span<const NamedRecipe> comboSteps() { return kComboSteps; }

}  // namespace sound_recipes
