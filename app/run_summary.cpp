#include "run_summary.h"

#include "foundation/game_manager.h"
#include "autoplay/autoplay.h"

void enableAutoplay(engine::Engine& engine) { installAutoplay(engine); }

std::string runSummaryLine(engine::Engine& engine) {
    const double seconds = double(engine.frameCount()) * engine.deltaTime();
    return "ringblade: stage " + std::to_string(GameManager::Stage()) + (GameManager::isGameOver ? ", run failed" : ", run going") +
           " after " + std::to_string(int(seconds)) + " s; " + AutoplayBot::summaryLine();
}
