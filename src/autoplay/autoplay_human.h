#pragma once
// The human-like autoplay player: it judges the ring by eye, late and a little off, as a person
// does, so that its clear rate tells how hard a stage is for people.
//
//     installHumanAutoplay(engine, {.skill = 0.2, .seed = 7});
#include <cstdint>
#include <deque>
#include <random>

#include "autoplay/autoplay_forecast.h"
#include "autoplay/autoplay_tally.h"
#include "autoplay/failed_run.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

class GamePlayManager;

/// How the human-like player plays.
struct HumanPlayerSettings {
    /// 0: a new player (slow to react, timing off by about 45 ms); 1: a practised one (faster,
    /// off by about 20 ms).
    double skill = 0.5;
    /// Seeds the player's own draws (reaction delays, timing errors); the game's are not touched.
    uint64_t seed = 1;

    /// Reaction delay: how old the ring the player judges by is, drawn anew for every knife.
    double reactionDelayMin() const;
    double reactionDelayMax() const { return reactionDelayMin() + kReactionDelaySpread; }
    /// Standard deviation of the tap's timing error, seconds.
    double timingErrorSeconds() const;

    static constexpr double kReactionDelaySpread = 0.05;
};

/// A component of the game scene that plays it as a person would. It sees the ring as it stood
/// a reaction delay ago, with the speed it had then, and expects it to go on turning at that
/// speed (it knows nothing of the pattern to come). When a knife thrown a moment from now would
/// pass into the face (or a marble) with room to spare for its own timing error, it commits to a
/// tap then, and taps when its finger comes down, off by a seeded random error. In a second
/// battle it aims the blow at the middle of the inner mark's window, again with a timing error.
/// It continues a failed run once, as the perfect bot does.
class HumanAutoplayBot : public engine::Component {
public:
    /// From the decision to the intended tap: the player plans its tap this far ahead.
    static constexpr double kTapLeadSeconds = 0.1;
    /// Over how long the player judges the ring's speed.
    static constexpr double kSpeedWindowSeconds = 0.1;
    /// Room the player keeps between its knife and any other, world units, besides what its
    /// timing error can cost at the ring's speed.
    static constexpr float kSafeGapUnits = 0.12f;
    static constexpr float kReachFromCentreUnits = 3.0f;
    /// After this long without a safe way to the face the player asks for less room, and this
    /// much later for none: then a throw that reaches a plain segment will do too.
    static constexpr double kPatientSeconds = 6.0;
    static constexpr double kBoldSeconds = 8.0;
    /// How long the player looks at the continue offer before taking it.
    static constexpr double kContinueDelaySeconds = 1.0;

    HumanPlayerSettings settings;

    void onCreated() override;
    void update() override;

private:
    struct Sight {
        double time;
        float angle;  // unwrapped, degrees
    };
    void see(GamePlayManager& controller);
    /// The ring as the player judges it: the angle it expects at game time t.
    float judgedAngleAt(double t) const;
    bool judgement(double& angle, double& speed);
    void playThrow(GamePlayManager& controller);
    void playSecondBattle(GamePlayManager& controller);
    void tapNow(GamePlayManager& controller);
    double drawTimingError();

    ThrowForecaster forecaster_;
    AutoplayTally tally_;
    std::mt19937_64 random_;
    std::deque<Sight> sights_;
    const void* ringSeen_ = nullptr;
    double reactionDelay_ = 0.25;
    double judgedAngle_ = 0;  // the ring as seen a reaction delay ago
    double judgedSpeed_ = 0;  // degrees per second
    double judgedChange_ = 0; // how fast that speed was changing, degrees per second squared
    double judgedFrom_ = 0;   // when the judged angle was seen
    double tapAt_ = -1;       // the committed tap, game time
    double waitingSince_ = -1;
    FailedRunPlay failedRun_{kContinueDelaySeconds};
    bool stopped_ = false;
};

/// Makes every game scene play itself with the human-like player from the next frame on. Resets
/// the autoplay summary. Calling it again changes nothing.
void installHumanAutoplay(engine::Engine& engine, HumanPlayerSettings settings);
