#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The debug log: plain lines, error lines marked. Every line is kept in memory (tests and the
/// state file read it) and, when echo is on, printed to standard error.
class DebugLog {
public:
    struct Line {
        std::string text;
        bool isError = false;
    };

    static void log(std::string_view text);
    static void error(std::string_view text);

    static const std::vector<Line>& lines();
    /// True when some line equals text exactly.
    static bool contains(std::string_view text);
    static void clear();
    static void setEcho(bool echoToStderr);
};

}  // namespace engine
