#pragma once
// Records the taps and back presses a run is fed as an input script (see input_script.h), so
// that `--headless --script FILE --seed N` plays the same run again.
#include <cstdio>
#include <string>

#include "platform/core/engine.h"

class InputRecorder {
public:
    /// The screen scripts are written for: the headless host's screen.
    static constexpr float kScriptWidth = 1080, kScriptHeight = 1920;

    /// Opens path for writing and writes the header (seed, first scene, start stage). On failure
    /// ok() is false and error() says why.
    InputRecorder(const std::string& path, unsigned long long seed, const std::string& scene, int startStage);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool ok() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }

    /// Call after the host has fed this frame's input and before the frame runs: writes a tap
    /// for a press and a back line for a back press, at the coming frame's game time. Each line
    /// is flushed at once, so a crash loses nothing that was played.
    void capture(engine::Engine& engine);
    /// Writes the closing line: how long the run lasted (replay it with --run-for that long).
    void finish(engine::Engine& engine);

    /// A press at screen pixels on a screen of screenSize, as it lands on the script's screen:
    /// both show the game's 9:16 area scaled to fit and centred.
    static engine::Vec2 toScriptPixels(engine::Vec2 pixels, engine::Vec2 screenSize);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    unsigned long long seed_ = 0;
    std::string scene_;
    int startStage_ = 0;
};
