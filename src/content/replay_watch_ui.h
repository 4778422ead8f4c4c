#pragma once
// What a watched replay shows over the game: the REPLAY banner, the pause, speed and skip
// buttons, and at the end the button that starts today's daily run. Drawn like the front end's
// own buttons, but it takes no presses through the game's UI: the replayed taps must land on
// the game exactly as they were played, so the host hit-tests these buttons itself.
//
// Object paths: ReplayWatch/Banner (Label), ReplayWatch/Controls/PauseButton, SpeedButton,
// SkipButton, ReplayWatch/End/DailyButton.
#include "platform/core/math.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace content {

inline constexpr const char* kReplayBannerText = "REPLAY";
inline constexpr const char* kPlayTodaysDailyText = "PLAY TODAY'S DAILY";

class ReplayWatchUi {
public:
    enum class Control { None, Pause, Speed, Skip, PlayDaily };

    /// Builds the overlay in the persistent scene, above every other canvas.
    ReplayWatchUi();

    /// The button's words follow the replay: PAUSE or PLAY, 2X or 1X.
    void showPaused(bool paused);
    void showSpeed(int framesPerDrawnFrame);
    /// The replay ended: the controls give way to the daily run's button.
    void showEnd();

    /// The shown button under a point of a screen of screenSize (pixels, top left origin).
    Control controlAt(engine::Vec2 screenPixels, engine::Vec2 screenSize) const;

private:
    engine::GameObject* controls_ = nullptr;
    engine::GameObject* end_ = nullptr;
    engine::GameObject* pause_ = nullptr;
    engine::GameObject* speed_ = nullptr;
    engine::GameObject* skip_ = nullptr;
    engine::GameObject* daily_ = nullptr;
    engine::Text* pauseLabel_ = nullptr;
    engine::Text* speedLabel_ = nullptr;
};

}  // namespace content
