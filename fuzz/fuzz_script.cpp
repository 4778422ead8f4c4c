// The input-script parser on any text: it accepts a script or refuses it with "<file>:<line>: ...";
// whatever it accepts keeps its times in order and within the longest run.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input_script.h"
#include "platform/core/context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::StandAloneContext context;  // each input starts from nothing
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto commands = parseInputScript(text, "fuzz.script", error);
    if (!commands) {
        if (error.rfind("fuzz.script:", 0) != 0) std::abort();
        return 0;
    }
    double previous = 0;
    for (const ScriptCommand& command : *commands) {
        if (!(command.gameTimeSeconds >= previous) || command.gameTimeSeconds > kMaxScriptSeconds) std::abort();
        if (command.kind == ScriptCommand::Kind::Click && command.objectPath.empty()) std::abort();
        previous = command.gameTimeSeconds;
    }
    return 0;
}
