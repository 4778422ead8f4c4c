#pragma once
// What both autoplay players do once a knife has struck a knife: count the failure once, then
// take the continue offer after looking at it for a moment.

class GamePlayManager;
struct AutoplaySummary;

class FailedRunPlay {
public:
    /// lookSeconds: how long the player looks at the continue offer before taking it.
    explicit FailedRunPlay(double lookSeconds) : lookSeconds_(lookSeconds) {}

    /// Call every frame of a failed run (GameManager::isGameOver set); now is the game time.
    void update(GamePlayManager& controller, AutoplaySummary& summary, double now);
    /// Call every frame the run goes on: the next failure counts anew.
    void runGoesOn() {
        failureSeen_ = false;
        continueAt_ = -1;
    }

private:
    double lookSeconds_;
    double continueAt_ = -1;  // when to take the continue offer
    bool failureSeen_ = false;
};
