/*
 * Writes a run's presses to a text file in the input script's own format, timed by the engine's
 * frame count. The constructor writes the header as '#' lines, which the script parser skips,
 * capture() adds to the file before each frame, and finish() closes it. A null file_ stands for
 * both a failed opening and a finished recording, and capture() and finish() then do nothing.
 */
#include "input_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
double frameTime(const engine::Engine& engine) { return double(engine.frameCount()) * engine.deltaTime(); }
}  // namespace

InputRecorder::InputRecorder(const std::string& path, unsigned long long seed, const std::string& scene, int startStage)
    : path_(path), seed_(seed), scene_(scene), startStage_(startStage) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error_ = "cannot write the recording '" + path + "': " + std::strerror(errno);
        return;
    }
    std::fprintf(file_, "# Ringblade input recording\n# seed %llu\n# scene %s\n", seed, scene.c_str());
    if (startStage > 0) std::fprintf(file_, "# start stage %d\n", startStage);
    std::fflush(file_);
}

// Closes the file only if finish() did not run, as that leaves file_ null.
InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

engine::Vec2 InputRecorder::toScriptPixels(engine::Vec2 p, engine::Vec2 screen) {
    auto fitted = [](engine::Vec2 size, engine::Vec2& origin) {
        const float scale = std::min(size.x / 9.0f, size.y / 16.0f);
        origin = {(size.x - 9 * scale) / 2, (size.y - 16 * scale) / 2};
        return scale;
    };
    // A screen without size would make the scale zero or negative, and the division below needs it
    // positive.
    if (screen.x <= 0 || screen.y <= 0) return p;
    engine::Vec2 from{}, to{};
    const float fromScale = fitted(screen, from), toScale = fitted({kScriptWidth, kScriptHeight}, to);
    return {to.x + (p.x - from.x) / fromScale * toScale, to.y + (p.y - from.y) / fromScale * toScale};
}

void InputRecorder::capture(engine::Engine& engine) {
    if (!file_) return;
    const engine::Input& input = engine.input();
    const double t = frameTime(engine);
    if (input.pressedThisFrame()) {
        const engine::Vec2 at = toScriptPixels(input.pointerPosition(), input.screenSize());
        // Nine decimals keep the rounding far below the 1e-7 that ScriptPlayer::feed allows, so a
        // replayed tap falls on the same frame.
        std::fprintf(file_, "%.9f tap %.3f %.3f\n", t, double(at.x), double(at.y));
    }
    if (input.backReleasedThisFrame()) std::fprintf(file_, "%.9f back\n", t);
    std::fflush(file_);
}

void InputRecorder::finish(engine::Engine& engine) {
    if (!file_) return;
    const double t = frameTime(engine);
    std::fprintf(file_, "# ended at %.6f s; replay: ringblade --headless --scene %s --seed %llu", t, scene_.c_str(), seed_);
    if (startStage_ > 0) std::fprintf(file_, " --start-stage %d", startStage_);
    std::fprintf(file_, " --script %s --run-for %.6f\n", path_.c_str(), t);
    std::fclose(file_);
    file_ = nullptr;
}
