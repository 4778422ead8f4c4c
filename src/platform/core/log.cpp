#include "platform/core/log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    std::vector<DebugLog::Line> lines;
    bool echo = false;
};
LogState& state() {
    // Never destroyed: stores log their last words while the program exits.
    static LogState* s = new LogState;
    return *s;
}
void append(std::string_view text, bool isError) {
    std::vector<DebugLog::Line>& lines = state().lines;
    // Only the latest lines are kept, so a long session does not grow without bound; the oldest
    // half goes at once, so that keeping costs nothing per line.
    if (lines.size() >= 2 * DebugLog::kMaxKeptLines) {
        const size_t drop = lines.size() - DebugLog::kMaxKeptLines + 1;
        lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(drop));
        lines.insert(lines.begin(), {"(earlier lines dropped)", false});
    }
    lines.push_back({std::string(text), isError});
    if (state().echo) std::fprintf(stderr, "%s%.*s\n", isError ? "ERROR: " : "", int(text.size()), text.data());
}
}  // namespace

void DebugLog::log(std::string_view text) { append(text, false); }
void DebugLog::error(std::string_view text) { append(text, true); }
void DebugLog::fault(std::string_view text) {
    append(text, true);
    if (!state().echo) std::fprintf(stderr, "ERROR: %.*s\n", int(text.size()), text.data());
}
const std::vector<DebugLog::Line>& DebugLog::lines() { return state().lines; }
bool DebugLog::contains(std::string_view text) {
    for (const auto& line : state().lines)
        if (line.text == text) return true;
    return false;
}
void DebugLog::clear() { state().lines.clear(); }
void DebugLog::setEcho(bool echoToStderr) { state().echo = echoToStderr; }

}  // namespace engine
