/*
 * Keeps recent log lines in memory and hands new ones to standard error and the sink when those
 * are set up. log, error and fault all go through append, which makes room, stores the line and
 * then passes it on. The settings and the kept lines share one LogState in the current context.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/context.h"

namespace engine {
namespace {
constexpr const char* kDroppedMarker = "(earlier lines dropped)";

struct LogState {
    std::vector<DebugLog::Line> lines;
    size_t capacity = DebugLog::kDefaultCapacity;
    size_t dropped = 0;
    bool echo = false;
    DebugLog::Sink sink;
};
LogState& state() { return context().get<LogState>(); }

// Drops the oldest quarter of the kept lines at once, so that keeping lines costs the same
// however long the run.
void makeRoom(LogState& s) {
    if (s.lines.size() < s.capacity) return;
    // The first kept line says that earlier ones went; it is not itself a logged line.
    if (s.dropped > 0) s.lines.erase(s.lines.begin());  // the old marker
    // At the default 40000 lines the first call drops 10001 and adds the marker, leaving 30000.
    // Later the old marker has already been taken off, so the size is 39999: the unsigned
    // difference of -1 wraps and cancels against the + 1, and 10000 go.
    const size_t drop = std::min(s.lines.size(), std::max<size_t>(1, s.capacity / 4) + (s.lines.size() - s.capacity) + 1);
    s.lines.erase(s.lines.begin(), s.lines.begin() + std::ptrdiff_t(drop));
    s.dropped += drop;
    s.lines.insert(s.lines.begin(), {kDroppedMarker, false});
}

void append(std::string_view text, bool isError) {
    LogState& s = state();
    makeRoom(s);
    s.lines.push_back({std::string(text), isError});
    // A string_view need not end in a null character, so its length is passed as the precision.
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", isError ? "ERROR: " : "", int(text.size()), text.data());
    if (s.sink) s.sink(s.lines.back());
}
}  // namespace

void DebugLog::log(std::string_view text) { append(text, false); }
void DebugLog::error(std::string_view text) { append(text, true); }
void DebugLog::fault(std::string_view text) {
    append(text, true);
    // With echo on, append has printed the line already.
    if (!state().echo) std::fprintf(stderr, "ERROR: %.*s\n", int(text.size()), text.data());
}
const std::vector<DebugLog::Line>& DebugLog::lines() { return state().lines; }
bool DebugLog::contains(std::string_view text) {
    for (const auto& line : state().lines)
        if (line.text == text) return true;
    return false;
}
size_t DebugLog::droppedLines() { return state().dropped; }
void DebugLog::clear() {
    state().lines.clear();
    state().dropped = 0;
}
void DebugLog::setEcho(bool echoToStderr) { state().echo = echoToStderr; }
void DebugLog::setSink(Sink sink) { state().sink = std::move(sink); }
void DebugLog::setCapacity(size_t lines) {
    LogState& s = state();
    s.capacity = std::max<size_t>(4, lines);
    if (s.lines.size() > s.capacity) {
        const size_t drop = s.lines.size() - s.capacity;
        s.lines.erase(s.lines.begin(), s.lines.begin() + std::ptrdiff_t(drop));
        s.dropped += drop;
    }
}

}  // namespace engine
