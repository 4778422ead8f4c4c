// The state-file writer on any bytes: the input is cut into keys and texts (any bytes, valid UTF-8
// or not) placed as the state file places them. The text must always come out as JSON that reads
// back, and writing leaves the file and no temporary beside it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/context.h"
#include "state_file.h"

namespace {
const std::string& scratchFolder() {
    static const std::string path = [] {
        const std::string temp = std::filesystem::temp_directory_path().string();
        std::string pattern = temp + "/ringblade-fuzz-state-XXXXXX";
        return mkdtemp(pattern.data()) ? pattern : temp;
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::StandAloneContext context;  // each input starts from nothing
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    nlohmann::json state;
    nlohmann::json prefs = nlohmann::json::object();
    nlohmann::json log = nlohmann::json::array();
    // Pieces separated by a zero byte take turns as a preference key, its value and a log line.
    size_t start = 0;
    for (int piece = 0; start <= bytes.size(); ++piece) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string part = bytes.substr(start, end - start);
        if (piece % 2 == 0) prefs[part] = piece;
        else log.push_back(part);
        start = end + 1;
    }
    state["scene"] = bytes;
    state["prefs"] = std::move(prefs);
    state["log"] = std::move(log);

    const std::string text = runStateText(state);
    if (!nlohmann::json::accept(text)) std::abort();

    const std::string path = scratchFolder() + "/state.json";
    std::string error;
    if (!writeRunState(state, path, error)) std::abort();
    if (std::filesystem::exists(path + ".tmp")) std::abort();
    return 0;
}
