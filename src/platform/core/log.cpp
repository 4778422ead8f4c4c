#include "platform/core/log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    std::vector<DebugLog::Line> lines;
    bool echo = false;
};
LogState& state() {
    static LogState s;
    return s;
}
void append(std::string_view text, bool isError) {
    state().lines.push_back({std::string(text), isError});
    if (state().echo) std::fprintf(stderr, "%s%.*s\n", isError ? "ERROR: " : "", int(text.size()), text.data());
}
}  // namespace

void DebugLog::log(std::string_view text) { append(text, false); }
void DebugLog::error(std::string_view text) { append(text, true); }
const std::vector<DebugLog::Line>& DebugLog::lines() { return state().lines; }
bool DebugLog::contains(std::string_view text) {
    for (const auto& line : state().lines)
        if (line.text == text) return true;
    return false;
}
void DebugLog::clear() { state().lines.clear(); }
void DebugLog::setEcho(bool echoToStderr) { state().echo = echoToStderr; }

}  // namespace engine
