#pragma once
// What both autoplay players count besides their taps: how each boss they meet falls, which
// boss faces they have seen, and the first stage they failed on.
#include <set>
#include <string>

class GamePlayManager;
struct AutoplaySummary;

/// Follows the run frame by frame (call from the player's update) and fills the summary's boss
/// counts. A boss falls to the longsword when its stage is left for the next one without its
/// face having broken under knives.
class AutoplayTally {
public:
    void update(GamePlayManager& controller, AutoplaySummary& summary);
    /// A player's bookkeeping for one frame: the highest stage, update(), and the result screen.
    /// True once the result screen is up, with the run's result recorded and its summary logged;
    /// the player stops there.
    bool followFrame(GamePlayManager& controller, AutoplaySummary& summary);

private:
    int bossStage_ = 0;        // the boss stage being played, 0 on a normal stage
    bool faceStruck_ = false;  // its face broke under knives
};
