#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The debug log: plain lines, error lines marked. The most recent lines are kept in memory
/// (tests and the state file read them; a long run drops its oldest lines a quarter of the kept
/// lines at a time), and every line is streamed to the sink when one is set and to standard
/// error when echo is on. Belongs to the current engine's context.
class DebugLog {
public:
    struct Line {
        std::string text;
        bool isError = false;
    };
    using Sink = std::function<void(const Line&)>;

    /// Lines kept unless setCapacity says otherwise.
    static constexpr size_t kDefaultCapacity = 40000;

    /// Lines kept at least; beyond twice as many the oldest are dropped.
    static constexpr size_t kMaxKeptLines = 20000;

    static void log(std::string_view text);
    static void error(std::string_view text);
    /// An error line that whoever runs the program must see (damaged or unusable data): logged
    /// as an error and always printed to standard error.
    static void fault(std::string_view text);

    /// The kept lines, oldest first.
    static const std::vector<Line>& lines();
    /// True when some kept line equals text exactly.
    static bool contains(std::string_view text);
    /// Lines logged so far that are no longer kept.
    static size_t droppedLines();
    static void clear();
    static void setEcho(bool echoToStderr);
    /// Receives every line as it is logged, kept or not; an empty sink stops the stream.
    static void setSink(Sink sink);
    /// At most this many lines are kept (at least 4).
    static void setCapacity(size_t lines);
};

}  // namespace engine
