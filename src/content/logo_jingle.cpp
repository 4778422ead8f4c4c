// The splash's jingle: a blade's ring, a bright rising arpeggio and a bell, 1.8 s.
#include "content/front_end.h"
#include "content/sound_synth.h"

namespace content {

namespace {
constexpr double kJingleSeconds = 1.8;

std::vector<float> makeJingle() {
    using namespace synth;
    Canvas c(kJingleSeconds, false);
    Noise swish;
    swish.durationSeconds = 0.35;
    swish.mode = FilterMode::Bandpass;
    swish.cutoff = Sweep::glide(900, 5200);
    swish.q = 1.4;
    swish.envelope = {0.05, 0.2, 0, 0.1};
    swish.gain = 0.35;
    swish.seed = 7;
    addNoise(c, 0, swish);
    const Mode blade[] = {{2350, 1.0, 0.35}, {3810, 0.5, 0.22}, {6020, 0.25, 0.12}};
    addStrike(c, 0.33, blade, 0.55);
    const int notes[] = {67, 71, 74, 79, 83};
    for (size_t i = 0; i < std::size(notes); ++i)
        addPluck(c, 0.4 + 0.08 * double(i), noteHz(notes[i]), 1.0, 0.5, 0.7, 90 + uint32_t(i));
    addBell(c, 0.85, noteHz(91), 0.45, 0.6);
    addRoom(c, 0.25, 0.8);
    std::vector<float> samples = c.take();
    normalizePeak(samples, 0.8f);
    fadeOut(samples, 0.3);
    return samples;
}
}  // namespace

engine::AudioClipPtr logoJingleClip() {
    // Made when first heard; the splash follows its length without it.
    static const engine::AudioClipPtr clip =
        engine::makeLazyAudioClip("LogoSound", synth::samplesFor(kJingleSeconds), makeJingle);
    return clip;
}

}  // namespace content
