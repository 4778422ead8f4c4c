/*
 * Starts the chosen autoplay bot and words the closing line about a run.
 */
#include "run_summary.h"

#include "foundation/game_manager.h"
#include "autoplay/autoplay.h"
#include "autoplay/autoplay_human.h"
#include "autoplay/autoplay_masher.h"

void enableAutoplay(engine::Engine& engine, const CliOptions& options, unsigned long long seed) {
    switch (options.autoplayPlayer) {
        case CliOptions::Player::Human:
            installHumanAutoplay(engine, {.skill = options.skill, .seed = seed ^ 0x9e3779b97f4a7c15ull});
            // The XOR gives the player's draws a different seed from the run's own, while the same
            // run seed still repeats the same play.
            break;
        case CliOptions::Player::Masher: installMasherAutoplay(engine); break;
        case CliOptions::Player::Perfect: installAutoplay(engine); break;
    }
}

std::string runSummaryLine(engine::Engine& engine) {
    // Assumes a constant step. The seconds are cut, not rounded: 150 frames at 1/60 s print as 2.
    const double seconds = double(engine.frameCount()) * engine.deltaTime();
    return "ringblade: stage " + std::to_string(GameManager::Stage()) + (GameManager::isGameOver ? ", run failed" : ", run going") +
           " after " + std::to_string(int(seconds)) + " s; " + AutoplayBot::summaryLine();
}
