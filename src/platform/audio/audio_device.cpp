// The SDL2 sound device behind AudioOutput. The mixer runs on the main thread once a frame and
// queues its samples; SDL plays the queue from its own thread, so nothing here is shared between
// threads except through SDL's queue.
#include <SDL.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// A frame of the desktop host is 1/60 s = 735 samples. Keep about three frames queued so that a
// late frame does not starve the device, and never more than a quarter second, so that sound
// stays tied to what is on screen when frames come faster than real time.
constexpr Uint32 kQueueLowSamples = 2048;
constexpr Uint32 kQueueHighSamples = kAudioSampleRate / 4;
constexpr Uint16 kDeviceBufferSamples = 1024;

class SdlAudioOutput final : public AudioOutput {
public:
    explicit SdlAudioOutput(SDL_AudioDeviceID device) : device_(device) {}
    ~SdlAudioOutput() override {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void submit(std::span<const float> monoSamples) override {
        const Uint32 queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
        if (queued > kQueueHighSamples) return;  // running ahead of the device: drop this frame
        if (queued < kQueueLowSamples) {
            // Starved (start-up or a long frame): pad with silence so playback has slack again.
            silence_.assign(kQueueLowSamples - queued, 0.0f);
            SDL_QueueAudio(device_, silence_.data(), Uint32(silence_.size() * sizeof(float)));
        }
        if (!monoSamples.empty())
            SDL_QueueAudio(device_, monoSamples.data(), Uint32(monoSamples.size_bytes()));
    }

private:
    SDL_AudioDeviceID device_;
    std::vector<float> silence_;
};

constexpr const char* kNoDeviceLine = "sound is off: no audio device";

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
extern "C" void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

/// ALSA's library prints every failed probe of a missing card on stderr (eight lines on a machine
/// without sound). SDL loads it at run time; give the same library a handler that says nothing.
void quietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(ignoreAlsaMessage);
    // Kept open: SDL opens the same library and its handler must stay in place.
}
#else
void quietAlsa() {}
#endif

/// One line on stderr that says why nothing is heard, whatever the debug log echoes.
std::unique_ptr<AudioOutput> soundIsOff(const char* why) {
    DebugLog::log(std::string(kNoDeviceLine) + " (" + why + ")");
#ifndef __EMSCRIPTEN__
    std::fprintf(stderr, "%s\n", kNoDeviceLine);
#endif
    return nullptr;
}

}  // namespace

std::unique_ptr<AudioOutput> openSdlAudioOutput() {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return soundIsOff(SDL_GetError());
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kDeviceBufferSamples;
    wanted.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts our mono float stream to whatever the device wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return soundIsOff(why.c_str());
    }
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudioOutput>(device);
}

}  // namespace engine
