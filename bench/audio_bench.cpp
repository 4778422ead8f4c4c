#include <benchmark/benchmark.h>

#include "content/sound_bank.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"

namespace {

// Start-up: every effect, combo step and music loop synthesised and ready to play.
void BM_SoundBankStartup(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank = synthesizeSoundBank(unsigned(state.range(0)));
        benchmark::DoNotOptimize(bank.musicClips.back()->samples().data());
    }
    state.SetLabel(state.range(0) == 0 ? "one thread per core" : "threads: " + std::to_string(state.range(0)));
}
BENCHMARK(BM_SoundBankStartup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// One frame of mixing: a music track on a source plus N overlapping one-shots.
void BM_AudioMixFrame(benchmark::State& state) {
    engine::Engine e;
    auto& mixer = e.system<engine::AudioMixer>();
    auto& source = engine::createObject("Music").addComponent<engine::AudioSource>();
    source.clip = engine::makeAudioClip("track", std::vector<float>(44100 * 10, 0.1f));
    source.loop = true;
    source.play();
    const auto hit = engine::makeAudioClip("hit", std::vector<float>(44100 * 600, 0.05f));
    for (int i = 0; i < state.range(0); ++i) mixer.playOneShot(hit, 1.0f);
    for (auto _ : state) mixer.tick(1.0 / 60.0);
}
BENCHMARK(BM_AudioMixFrame)->Arg(0)->Arg(8)->Arg(32);

}  // namespace
