// The SDL2 sound device behind AudioOutput. The mixer runs on the main thread once a frame and
// queues its samples; SDL plays the queue from its own thread, so nothing here is shared between
// threads except through SDL's queue.
#include <SDL.h>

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

}  // namespace

std::unique_ptr<AudioOutput> openSdlAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DebugLog::error(std::string("Sound is off: the audio system could not start (") + SDL_GetError() + ")");
        return nullptr;
    }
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
        DebugLog::error(std::string("Sound is off: no audio device could be opened (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudioOutput>(device);
}

}  // namespace engine
