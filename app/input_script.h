#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

/// Scripted input for headless runs: one command a line,
///   <game time> tap [x y]        press and release (next frame) at x y screen pixels
///   <game time> back             the back key
///   <game time> click <path>     press and release on that UI object's centre
///   <game time> drag x0 y0 x1 y1 <seconds>
///                                press at x0 y0, move along the line over the seconds, release
///                                at x1 y1 (screen pixels)
/// Blank lines and lines starting with '#' are skipped.
struct ScriptCommand {
    enum class Kind { Tap, Back, Click, Drag };
    double gameTimeSeconds = 0;
    Kind kind = Kind::Tap;
    std::optional<engine::Vec2> position;
    std::string objectPath;
    /// Drag: where it ends and how long it takes.
    engine::Vec2 dragEnd{};
    double dragSeconds = 0;
    int lineNumber = 0;
};

/// The latest game time a script line may name, in seconds (the longest run there is).
inline constexpr double kMaxScriptSeconds = 10'000'000.0;
/// The largest script file read, in bytes.
inline constexpr size_t kMaxScriptBytes = 4u << 20;

/// Reads a script file of at most kMaxScriptBytes: a regular file only (not a folder, pipe,
/// device or a file of the /proc kind that has no size). On failure returns nullopt and sets
/// error to a message naming the path.
std::optional<std::string> readScriptFile(const std::string& path, std::string& error);

/// Parses a whole script. On a malformed line returns nullopt and sets error to
/// "<file>:<line>: <what is wrong>".
std::optional<std::vector<ScriptCommand>> parseInputScript(const std::string& text, const std::string& fileName,
                                                           std::string& error);

/// Feeds due commands into the engine before each frame.
class ScriptPlayer {
public:
    /// fileName names the script in failures ("<file>:<line>: ...").
    explicit ScriptPlayer(std::vector<ScriptCommand> commands, std::string fileName = "script");
    /// Call before Engine::step(); feeds every command due at the coming frame's time. A click on
    /// an object that is there but inactive does nothing (one error line in the debug log); a
    /// click on a path that names no object in the loaded scenes at all fails the script: nothing
    /// more is fed and failure() says where.
    void feed(engine::Engine& engine);
    bool finished() const { return next_ >= commands_.size() && !releasePending_ && !dragging_; }
    /// "<file>:<line>: ..." once a command could not be carried out at all; empty before.
    const std::string& failure() const { return failure_; }

    /// Tap and drag positions are pixels of the headless screen (1080 x 1920), placed on the
    /// engine's screen of any shape as they are fed, so they hit the same spot of the game.
    void placeOnScreenFromScriptPixels() { fromScriptPixels_ = true; }

    /// Where a tap without coordinates lands: low in the middle, clear of the HUD buttons.
    static engine::Vec2 defaultTapPosition(engine::Vec2 screenPixels);

private:
    engine::Vec2 onScreen(engine::Vec2 position, const engine::Input& input) const;

    std::vector<ScriptCommand> commands_;
    std::string fileName_;
    bool fromScriptPixels_ = false;
    std::string failure_;
    size_t next_ = 0;
    bool releasePending_ = false;
    engine::Vec2 releaseAt_{};
    bool dragging_ = false;
    engine::Vec2 dragFrom_{}, dragTo_{};
    double dragStart_ = 0, dragSeconds_ = 0;
};
