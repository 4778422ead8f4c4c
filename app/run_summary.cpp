#include "run_summary.h"

#include "foundation/game_manager.h"

void enableAutoplay(engine::Engine&) {}

std::string runSummaryLine(engine::Engine& engine) {
    const double seconds = double(engine.frameCount()) * engine.deltaTime();
    return "ringblade: stage " + std::to_string(GameManager::Stage()) + (GameManager::isGameOver ? ", run failed" : ", run going") +
           " after " + std::to_string(int(seconds)) + " s";
}
