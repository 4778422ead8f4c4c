#pragma once
// Records the taps and back presses a run is fed as an input script (see input_script.h), so
// that `--headless --script FILE --seed N` plays the same run again.
#include <string>

#include "platform/core/engine.h"

class InputRecorder {
public:
    /// The screen scripts are written for: the headless host's screen.
    static constexpr float kScriptWidth = 1080, kScriptHeight = 1920;
    /// Where a bot's tap is written (script pixels): low on the screen, clear of every button.
    static constexpr float kProgramTapX = 540, kProgramTapY = 1800;

    /// Opens path for writing (a regular file only: a pipe, device or folder there is refused, not
    /// waited on) and writes the header (seed, first scene, start stage). When it cannot be opened
    /// ok() is false and error() says why in one line naming the path.
    InputRecorder(const std::string& path, unsigned long long seed, const std::string& scene, int startStage);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool ok() const { return fd_ >= 0; }
    /// Why the recording could not be opened or written; empty while all is well.
    const std::string& error() const { return error_; }

    /// Call after the host has fed this frame's input and before the frame runs: writes a tap
    /// for a press and a back line for a back press, at the coming frame's game time. Each line
    /// goes to the file at once, so a crash loses nothing that was played. A write that fails
    /// (a full disk) ends the recording: error() says so and the lines before it stay.
    void capture(engine::Engine& engine);
    /// Writes the closing line (how long the run lasted: replay it with --run-for that long) and
    /// closes the file. False when any write or the close failed; error() says why. A recording
    /// that failed before a byte of it was written leaves no file.
    bool finish(engine::Engine& engine);

    /// A press at screen pixels on a screen of screenSize, as it lands on the script's screen:
    /// both show the game's 9:16 area scaled to fit and centred.
    static engine::Vec2 toScriptPixels(engine::Vec2 pixels, engine::Vec2 screenSize);
    /// The other way: a point of the script's screen as it lands on a screen of screenSize.
    static engine::Vec2 fromScriptPixels(engine::Vec2 scriptPixels, engine::Vec2 screenSize);

private:
    void put(const std::string& text);
    /// Writes the taps a bot gave the game in the last frame, at that frame's time.
    void putProgramTaps(engine::Engine& engine);
    bool close();

    int fd_ = -1;
    std::string path_;
    std::string error_;
    unsigned long long seed_ = 0;
    std::string scene_;
    int startStage_ = 0;
    uint64_t programTapsSeen_ = 0;
};
