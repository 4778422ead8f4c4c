/*
 * Writes a played run out as a text script, one line per tap or back press, stamped with the frame
 * count times the fixed step. The constructor opens the file and writes the header, capture() adds
 * lines frame by frame, and finish() appends the replay command and closes. All text goes through
 * put(), which turns the first failed write into error_ and a closed descriptor. A negative fd_
 * therefore means ended or never opened, and later calls do nothing but report error_.
 */
#include "input_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/regular_file.h"

namespace {
double frameTime(const engine::Engine& engine) { return double(engine.frameCount()) * engine.deltaTime(); }
}  // namespace

InputRecorder::InputRecorder(const std::string& path, unsigned long long seed, const std::string& scene, int startStage)
    : path_(path), seed_(seed), scene_(scene), startStage_(startStage) {
    std::string why;
    fd_ = engine::openRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, why);
    if (fd_ < 0) {
        error_ = "cannot write the recording '" + path + "': " + why;
        return;
    }
    std::string header = "# Ringblade input recording\n# seed " + std::to_string(seed) + "\n# scene " + scene + "\n";
    if (startStage > 0) header += "# start stage " + std::to_string(startStage) + "\n";
    put(header);
}

InputRecorder::~InputRecorder() { close(); }

void InputRecorder::put(const std::string& text) {
    if (fd_ < 0) return;
    std::string why;
    // On failure error_ is set before close(), which keeps an error already there, so the first
    // cause is the one reported.
    if (engine::writeAllBytes(fd_, text, why)) return;
    error_ = "writing the recording '" + path_ + "' failed: " + why;
    close();
}

bool InputRecorder::close() {
    if (fd_ < 0) return error_.empty();
    struct stat info {};
    // The size has to be asked for while the descriptor is still open. It decides below whether a
    // failed recording is removed or its earlier lines are kept.
    const bool empty = ::fstat(fd_, &info) == 0 && info.st_size == 0;
    if (::close(fd_) != 0 && error_.empty()) error_ = "writing the recording '" + path_ + "' failed: " + std::strerror(errno);
    fd_ = -1;
    // A recording that holds nothing is no recording: no empty file stands for one.
    if (!error_.empty() && empty) ::unlink(path_.c_str());
    return error_.empty();
}

namespace {

/// The scale of the game's 9:16 area fitted into a screen, and where its top left corner sits.
float fittedView(engine::Vec2 size, engine::Vec2& origin) {
    const float scale = std::min(size.x / 9.0f, size.y / 16.0f);
    origin = {(size.x - 9 * scale) / 2, (size.y - 16 * scale) / 2};
    return scale;
}

engine::Vec2 betweenScreens(engine::Vec2 p, engine::Vec2 fromScreen, engine::Vec2 toScreen) {
    if (fromScreen.x <= 0 || fromScreen.y <= 0 || toScreen.x <= 0 || toScreen.y <= 0) return p;
    engine::Vec2 from{}, to{};
    const float fromScale = fittedView(fromScreen, from), toScale = fittedView(toScreen, to);
    // Example: (500, 500) on a 1000 x 1000 screen has scale 62.5 and left edge 218.75, so it lies
    // 4.5 and 8 units into the area. At the script screen's scale of 120 that is (540, 960).
    return {to.x + (p.x - from.x) / fromScale * toScale, to.y + (p.y - from.y) / fromScale * toScale};
}

}  // namespace

engine::Vec2 InputRecorder::toScriptPixels(engine::Vec2 p, engine::Vec2 screen) {
    return betweenScreens(p, screen, {kScriptWidth, kScriptHeight});
}

engine::Vec2 InputRecorder::fromScriptPixels(engine::Vec2 p, engine::Vec2 screen) {
    return betweenScreens(p, {kScriptWidth, kScriptHeight}, screen);
}

void InputRecorder::putProgramTaps(engine::Engine& engine) {
    const uint64_t taps = engine.input().programTapCount();
    if (taps > programTapsSeen_ && engine.frameCount() > 0) {
        char line[128];
        // The tap count is compared one frame late, so the line carries the previous frame's time.
        // Several taps within that frame become one line.
        const double t = double(engine.frameCount() - 1) * engine.deltaTime();
        std::snprintf(line, sizeof line, "%.9f tap %.3f %.3f\n", t, double(kProgramTapX), double(kProgramTapY));
        put(line);
    }
    programTapsSeen_ = taps;
}

void InputRecorder::capture(engine::Engine& engine) {
    if (fd_ < 0) return;
    // This goes first because its line is one frame older than those below, and the script parser
    // refuses times that go backwards.
    putProgramTaps(engine);
    const engine::Input& input = engine.input();
    const double t = frameTime(engine);
    char line[128];
    if (input.pressedThisFrame()) {
        const engine::Vec2 at = toScriptPixels(input.pointerPosition(), input.screenSize());
        std::snprintf(line, sizeof line, "%.9f tap %.3f %.3f\n", t, double(at.x), double(at.y));
        put(line);
    }
    if (input.backReleasedThisFrame()) {
        std::snprintf(line, sizeof line, "%.9f back\n", t);
        put(line);
    }
}

bool InputRecorder::finish(engine::Engine& engine) {
    if (fd_ < 0) return error_.empty();
    putProgramTaps(engine);
    const double t = frameTime(engine);
    char text[64];
    std::snprintf(text, sizeof text, "# ended at %.6f s", t);
    std::string closing = std::string(text) + "; replay: ringblade --headless --scene " + scene_ + " --seed " + std::to_string(seed_);
    if (startStage_ > 0) closing += " --start-stage " + std::to_string(startStage_);
    // The buffer can be reused here because closing already holds a copy of its first content.
    std::snprintf(text, sizeof text, " --run-for %.6f\n", t);
    closing += " --script " + path_ + text;
    put(closing);
    return close();
}
