// The replay-code reader on any text: it reads a replay or refuses it with one of its two
// messages; whatever it reads keeps its inputs in order within the run and encodes back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "replay_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string code(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto replay = decodeReplayCode(code, 0x5eedull, error);
    if (!replay) {
        if (error != kReplayDamaged && error != kReplayOtherVersion) std::abort();
        return 0;
    }
    int64_t previous = 0;
    for (const Replay::Input& input : replay->inputs) {
        if (input.frame < previous || input.frame > replay->endFrame) std::abort();
        previous = input.frame;
    }
    const auto again = decodeReplayCode(encodeReplayCode(*replay), 0x5eedull, error);
    if (!again || !(*again == *replay)) std::abort();
    return 0;
}
