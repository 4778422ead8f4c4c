#pragma once
// The autoplay bot: taps by itself as a careful player would.
//
//     installAutoplay(engine);   // from the next frame on, every game scene plays itself
//     ...
//     std::puts(AutoplayBot::summaryLine().c_str());
#include <functional>
#include <set>
#include <string>

#include "autoplay/autoplay_forecast.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "autoplay/autoplay_tally.h"
#include "autoplay/failed_run.h"

class GamePlayManager;

/// What the bot has done since installAutoplay, across scene loads.
struct AutoplaySummary {
    int highestStage = 0;
    int knivesThrown = 0;
    int coinThrows = 0;       // throws foreseen to collect a coin
    int swings = 0;
    int knifeStrikes = 0;     // thrown knives that struck a knife (the run failed)
    int lastFailedStage = 0;
    int continues = 0;
    bool resultScreen = false;
    int resultStage = 0;
    int firstFailedStage = 0;      // 0: no knife has struck a knife yet
    int bossesByLongsword = 0;     // bosses beaten in a second battle
    int bossesByFaceStrikes = 0;   // bosses whose face broke under knives
    std::set<std::string> bossFaces;  // names of the boss faces met
    int restarts = 0;              // runs begun again from the result screen
};

/// A component of the game scene that plays it. Every frame it follows the live target's ring;
/// while a throw is allowed and the readied knife is in place, it throws when the foretold path
/// reaches the face through a gap, a marble, or (its preference besides) a coin, and passes
/// every knife on the ring and in it by kSafeGapUnits. It continues a failed run once (clicks
/// ContinueAdFreeContButton) and stops at the result screen. In a second battle it swings
/// whenever the swing's blow will land inside the inner mark's window.
class AutoplayBot : public engine::Component {
public:
    /// Horizontal room left between the knife and any other knife along the foretold path, world
    /// units, beyond what the ring's forecast is unsure of.
    static constexpr float kSafeGapUnits = 0.1f;
    /// How far from the ring's centre knives can matter, world units: converts the forecast's
    /// angular doubt into a distance.
    static constexpr float kReachFromCentreUnits = 4.0f;
    /// After this long without a way to the face, a safe throw into a plain segment will do
    /// (a ring can close its gaps with knives).
    static constexpr double kStallSeconds = 8.0;
    /// How long the bot looks at the continue offer before it takes it.
    static constexpr double kContinueDelaySeconds = 0.5;

    void onCreated() override;
    void update() override;

    /// The summary of the run so far (reset by installAutoplay).
    static AutoplaySummary& summary();
    /// One line: the stage reached, what was thrown, and how the run ended.
    static std::string summaryLine();

private:
    void playSecondBattle(GamePlayManager& controller);
    void playThrow(GamePlayManager& controller);

    ThrowForecaster forecaster_;
    AutoplayTally tally_;
    double waitingSince_ = -1;   // when the current knife became throwable
    FailedRunPlay failedRun_{kContinueDelaySeconds};
    bool stopped_ = false;
};

/// Adds a player's component to an object made for it in a game scene.
using AutoplayPlayerMaker = std::function<void(engine::GameObject&)>;

/// Makes the game play itself from the next frame on, with the player that makePlayer adds: a
/// persistent object named objectName that
/// - on the home screen presses PLAY once the button is in the open (no agreement, popup, shop
///   or settings over it) and has been seen for kAutoplayHomeLookSeconds;
/// - adds a player to each game scene (an object named after the player, given to makePlayer);
/// - after the result screen of a run that it began itself (with PLAY or RESTART), presses
///   RESTART once it has been seen for kAutoplayResultLookSeconds. A game scene loaded by
///   anything else stops at its result screen.
/// Resets the summary. Calling it again while its object lives changes nothing.
void installAutoplayLauncher(engine::Engine& engine, const std::string& objectName, const std::string& playerName,
                             AutoplayPlayerMaker makePlayer);
inline constexpr double kAutoplayHomeLookSeconds = 1.0;
inline constexpr double kAutoplayResultLookSeconds = 1.5;

/// Makes every game scene play itself with the perfect bot from the next frame on (see
/// installAutoplayLauncher). Calling it again changes nothing.
void installAutoplay(engine::Engine& engine);
