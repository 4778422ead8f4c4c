// Both SDL hosts feed the game through one translation: the left button and the pointer, the
// back keys on release, and a resize as the new screen size. Without a window, points map one
// to one onto pixels.
#include <gtest/gtest.h>

#include <ostream>

#include "sdl_events.h"

namespace {

// The fields are filled by position, in SDL's order. The state field stays 0 even for a press, so
// only the event type tells a press from a release.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.button = {type, 0, 0, 0, button, 0, 1, 0, x, y};
    return event;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event event{};
    event.motion = {SDL_MOUSEMOTION, 0, 0, 0, 0, x, y, 0, 0};
    return event;
}

// Only the type and the key symbol are set; the scancode, modifiers and repeat count stay zero.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    return event;
}

// The event carries no new width or height, so a resize case can only show that the size hook was
// called.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// Global so that the plain function below can reach it. Cases can share one process, so the test
// zeroes it before feeding its event.
int resizes = 0;
void countResize(SDL_Window*, engine::Engine&) { ++resizes; }

// One event with the input state expected right after it. A pointer of {0, 0} in a case with an
// ignored event means that the event must not move the pointer either.
struct EventCase {
    const char* name;
    SDL_Event event;
    bool pressesOnly;
    bool pressed, released, backReleased;
    engine::Vec2 pointer;
    int resizes;
};
// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }

class SdlEvents : public testing::TestWithParam<EventCase> {};

TEST_P(SdlEvents, ReachTheGameAsItsInput) {
    const EventCase& c = GetParam();
    // A new engine for each case keeps an earlier press or pointer position out of the checks. No
    // frame is stepped after the event, so the flags are read in the frame that received it.
    engine::Engine engine;
    resizes = 0;
    feedSdlEvent(c.event, nullptr, engine, {.pressesOnly = c.pressesOnly, .updateScreenSize = countResize});
    const engine::Input& input = engine.input();
    EXPECT_EQ(input.pressedThisFrame(), c.pressed);
    EXPECT_EQ(input.releasedThisFrame(), c.released);
    EXPECT_EQ(input.backReleasedThisFrame(), c.backReleased);
    EXPECT_FLOAT_EQ(input.pointerPosition().x, c.pointer.x);
    EXPECT_FLOAT_EQ(input.pointerPosition().y, c.pointer.y);
    EXPECT_EQ(resizes, c.resizes);
}

// The four flags in a row are pressesOnly, pressed, released and backReleased. LeftPress, for
// example, has false, true, false, false: a normal host, a press, no release and no back key, with
// the pointer at {12, 34}. The names become part of the test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    BothHosts, SdlEvents,
    testing::Values(
        EventCase{"LeftPress", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 34), false, true, false, false, {12, 34}, 0},
        EventCase{"RightPressIgnored", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 12, 34), false, false, false, false, {0, 0}, 0},
        EventCase{"LeftRelease", mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6), false, false, true, false, {5, 6}, 0},
        EventCase{"Move", mouseMotion(70, 80), false, false, false, false, {70, 80}, 0},
        // A recording host releases each press itself on the next frame.
        EventCase{"RecordingPress", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 34), true, true, false, false, {12, 34}, 0},
        EventCase{"RecordingReleaseIgnored", mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6), true, false, false, false, {0, 0}, 0},
        EventCase{"RecordingMoveIgnored", mouseMotion(70, 80), true, false, false, false, {0, 0}, 0},
        EventCase{"EscapeUp", key(SDL_KEYUP, SDLK_ESCAPE), false, false, false, true, {0, 0}, 0},
        EventCase{"PhoneBackUp", key(SDL_KEYUP, SDLK_AC_BACK), false, false, false, true, {0, 0}, 0},
        EventCase{"EscapeDownIgnored", key(SDL_KEYDOWN, SDLK_ESCAPE), false, false, false, false, {0, 0}, 0},
        EventCase{"OtherKeyIgnored", key(SDL_KEYUP, SDLK_SPACE), false, false, false, false, {0, 0}, 0},
        EventCase{"SizeChanged", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), false, false, false, false, {0, 0}, 1},
        EventCase{"FocusLeftToTheHost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false, false, false, false, {0, 0}, 0}),
    [](const testing::TestParamInfo<EventCase>& info) { return info.param.name; });

}  // namespace
