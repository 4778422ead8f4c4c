/*
 * Turns script text into a list of timed commands and plays that list into the engine's input,
 * frame by frame. parseInputScript() checks the whole text up front and stops at the first bad
 * line, so a player gets commands with times in rising order. ScriptPlayer::feed() then walks the
 * list with next_, comparing each time with the coming frame's. A press spans frames:
 * releasePending_ or dragging_ remembers it between calls, and later commands wait until it is let
 * go.
 */
#include "input_script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "input_recorder.h"
#include "platform/core/log.h"
#include "platform/files/regular_file.h"
#include "ui_locator.h"

namespace {

// Stripping '\r' as well lets files with Windows line ends parse like others.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The whole word must be a finite number: "1.5x", "inf", "nan" and an empty word are refused. The
// empty case matters to callers, which pass words that were missing from the line.
bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(out);
}

}  // namespace

std::optional<std::vector<ScriptCommand>> parseInputScript(const std::string& text, const std::string& fileName,
                                                           std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    // Returns nullopt so that a caller can report and leave in one statement. It captures
    // lineNumber by reference and so names the line being read.
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(lines, raw)) {
        ++lineNumber;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string timeWord, verb;
        words >> timeWord >> verb;
        ScriptCommand command;
        command.lineNumber = lineNumber;
        if (!parseNumber(timeWord, command.gameTimeSeconds) || command.gameTimeSeconds < 0)
            return fail("expected a game time in seconds first, got '" + timeWord + "'");
        if (command.gameTimeSeconds > kMaxScriptSeconds)
            return fail("game time " + timeWord + " is past the longest run (" + std::to_string(int64_t(kMaxScriptSeconds)) +
                        " s)");
        // Equal times are allowed. The order must hold because feed() stops at the first command
        // that is not yet due and would hold back an earlier one behind it.
        if (!commands.empty() && command.gameTimeSeconds < commands.back().gameTimeSeconds)
            return fail("game times must not go backwards");
        if (verb == "tap") {
            command.kind = ScriptCommand::Kind::Tap;
            std::string xs, ys, extra;
            words >> xs >> ys >> extra;
            if (!xs.empty()) {
                double x = 0, y = 0;
                // With a lone x, as in "tap 5", ys stays empty and fails to parse, so half a
                // position is refused and not taken for the default spot.
                if (!parseNumber(xs, x) || !parseNumber(ys, y) || !extra.empty())
                    return fail("'tap' takes no position or two numbers x y, got '" + line + "'");
                command.position = engine::Vec2{float(x), float(y)};
            }
        } else if (verb == "back") {
            command.kind = ScriptCommand::Kind::Back;
            std::string extra;
            words >> extra;
            if (!extra.empty()) return fail("'back' takes nothing after it");
        } else if (verb == "click") {
            command.kind = ScriptCommand::Kind::Click;
            // Takes the rest of the line, not one word, so object names may contain spaces.
            std::getline(words, command.objectPath);
            command.objectPath = trim(command.objectPath);
            if (command.objectPath.empty()) return fail("'click' needs an object path, like Canvas/ResultView/RestartButton");
        } else if (verb == "drag") {
            command.kind = ScriptCommand::Kind::Drag;
            std::string words5[5], extra;
            double numbers[5] = {};
            for (std::string& w : words5) words >> w;
            words >> extra;
            bool good = extra.empty();
            for (int i = 0; i < 5 && good; ++i) good = parseNumber(words5[i], numbers[i]);
            // A duration of 0 is accepted: feed() then releases at the end point on the frame
            // after the press.
            if (!good || numbers[4] < 0)
                return fail("'drag' takes x0 y0 x1 y1 and a duration in seconds, got '" + line + "'");
            command.position = engine::Vec2{float(numbers[0]), float(numbers[1])};
            command.dragEnd = {float(numbers[2]), float(numbers[3])};
            command.dragSeconds = numbers[4];
        } else {
            return fail(verb.empty() ? "missing command after the time (tap, back, click or drag)"
                                     : "unknown command '" + verb + "' (expected tap, back, click or drag)");
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, std::string fileName)
    : commands_(std::move(commands)), fileName_(std::move(fileName)) {}

// Applies to tap and drag positions. A click's centre is fed as uiObjectScreenCentre() gives it.
engine::Vec2 ScriptPlayer::onScreen(engine::Vec2 position, const engine::Input& input) const {
    return fromScriptPixels_ ? InputRecorder::fromScriptPixels(position, input.screenSize()) : position;
}

engine::Vec2 ScriptPlayer::defaultTapPosition(engine::Vec2 screen) { return {screen.x * 0.5f, screen.y * 0.62f}; }

void ScriptPlayer::feed(engine::Engine& engine) {
    engine::Input& input = engine.input();
    // Stopping before the release below leaves no pointer held, since the loop never reaches
    // another command in the same call as a press.
    if (!failure_.empty()) return;
    // Releases the press of the previous call, so a tap is held across one frame. The call then
    // goes on, and a new press may follow in the same frame.
    if (releasePending_) {
        input.feedRelease(releaseAt_);
        releasePending_ = false;
    }
    const double frameTime = double(engine.frameCount()) * engine.deltaTime();
    // Script times are rounded decimals and can lie just above the frame's own time. With a step
    // of 1/60, frame 1 is 0.01666666... but is written as 0.016666667; without this margin the
    // command would come a frame late.
    constexpr double kEpsilon = 1e-7;
    if (dragging_) {
        // The share of the drag done so far: a 0.5 s drag begun at 2.0 is at 0.5 when the frame
        // time is 2.25. The zero case avoids a division by zero.
        const double along = dragSeconds_ > 0 ? std::min(1.0, (frameTime - dragStart_) / dragSeconds_) : 1.0;
        const engine::Vec2 at = dragFrom_ + (dragTo_ - dragFrom_) * float(along);
        if (along >= 1.0 - kEpsilon) {
            // The release uses the exact end point, not the interpolated one, so rounding cannot
            // shift where the drag lands.
            input.feedRelease(dragTo_);
            dragging_ = false;
        } else {
            input.feedMove(at);
        }
        return;  // nothing else happens while the pointer is held
    }
    // Back commands do not hold the pointer, so several due ones go out in one call. A command
    // that had to wait is still due on the next frame, so lateness delays commands and never drops
    // them.
    while (next_ < commands_.size() && commands_[next_].gameTimeSeconds <= frameTime + kEpsilon) {
        const ScriptCommand& command = commands_[next_++];
        switch (command.kind) {
            case ScriptCommand::Kind::Back: input.feedBackReleased(); break;
            case ScriptCommand::Kind::Tap: {
                const engine::Vec2 at = command.position ? onScreen(*command.position, input) : defaultTapPosition(input.screenSize());
                input.feedPress(at);
                releasePending_ = true;
                releaseAt_ = at;
                break;
            }
            case ScriptCommand::Kind::Drag:
                dragging_ = true;
                // A drag must carry a position, as it is read here without a check. The parser
                // sets it for each drag line.
                dragFrom_ = onScreen(*command.position, input);
                dragTo_ = onScreen(command.dragEnd, input);
                input.feedPress(dragFrom_);
                dragStart_ = frameTime;
                dragSeconds_ = command.dragSeconds;
                break;
            case ScriptCommand::Kind::Click: {
                const std::optional<engine::Vec2> centre = uiObjectScreenCentre(command.objectPath);
                // No centre has two meanings: a path that names nothing ends the script, while an
                // object that exists but is not active is logged below and skipped.
                if (!centre && !uiObjectExists(command.objectPath)) {
                    // A step that did nothing is a failed step: the run stops rather than play on.
                    failure_ = fileName_ + ":" + std::to_string(command.lineNumber) + ": no object at '" +
                               command.objectPath + "' in the loaded scenes to click";
                    engine::DebugLog::error(failure_);
                    return;
                }
                if (!centre) {
                    engine::DebugLog::error("script line " + std::to_string(command.lineNumber) + ": no active UI object at '" +
                                            command.objectPath + "' to click");
                    break;
                }
                input.feedPress(*centre);
                releasePending_ = true;
                releaseAt_ = *centre;
                break;
            }
        }
        // This break leaves the while loop, being outside the switch. Three taps due at 1.0 s are
        // thus pressed on three successive frames.
        if (releasePending_ || dragging_) break;  // one press per frame: the next command waits for the release
    }
}

std::optional<std::string> readScriptFile(const std::string& path, std::string& error) {
    std::string why;
    std::optional<std::string> text = engine::readRegularFile(path, kMaxScriptBytes, why);
    if (!text) error = "cannot read the script file '" + path + "': " + why;
    return text;
}
