#include "trial.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli_options.h"
#include "foundation/game_manager.h"
#include "game_session.h"
#include "gameplay/game_play_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "run_summary.h"
#include "targets/target.h"
#include "targets/target_maker.h"

namespace {

/// The maker hands out each group's rings and patterns from a shuffle bag, the table's order
/// first: a game started at stage N would meet the first entries of every group again, which no
/// player who got there by playing does. So the stages before N are drawn (and thrown away)
/// first, as a run from stage 1 draws them.
void drawTheStagesBefore(int firstStage) {
    TargetMaker* maker = TargetMaker::instance.get();
    if (!maker || firstStage <= 1) return;
    engine::GameObject& scratch = engine::createObject("ClearRateWarmUp");
    for (int stage = 1; stage < firstStage; ++stage) {
        GameManager::SetStage(stage);
        if (stage % 5 == 0) {
            maker->CreateBossTarget(scratch);
            if (stage > 5) maker->GetSecondTargetExternalWallTimePattern();
        } else {
            maker->CreateNormalTarget(scratch);
        }
    }
    engine::destroyImmediate(&scratch);
}

}  // namespace

TrialResult runTrial(const Trial& trial) {
    // A data folder of its own, so that runs side by side share no store.
    std::string folder = (std::filesystem::temp_directory_path() / "ringblade_clear_rate_XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("clear-rate: a data folder for the run");
        return {false, trial.firstStage, true};
    }

    CliOptions options;
    options.headless = true;
    options.scene = "GameScene";
    options.dataDir = folder;
    options.assetsDir = trial.assetsDir;
    options.seed = trial.seed;
    options.startStage = trial.firstStage;
    options.autoplay = true;
    options.autoplayPlayer = trial.player.masher  ? CliOptions::Player::Masher
                             : trial.player.human ? CliOptions::Player::Human
                                                  : CliOptions::Player::Perfect;
    options.skill = trial.player.skill;

    TrialResult result{true, trial.firstStage, true};
    {
        GameSession session(options);
        if (!session.ok()) {
            std::fprintf(stderr, "clear-rate: the game does not start: %s\n", session.error().c_str());
            result.started = false;
        } else {
            engine::Engine& engine = session.engine();
            engine.system<engine::AudioMixer>().mixSamples = false;
            drawTheStagesBefore(trial.firstStage);
            enableAutoplay(engine, options, trial.seed);
            const long frames = long(trial.maxGameSeconds / options.stepSeconds);
            int bossBattles = 0;
            for (long f = 0; f < frames; ++f) {
                session.frame();
                if (f < 2) continue;  // the first stage is set up before the first frame ends
                const int stage = GameManager::Stage();
                if (stage > trial.lastStage) {
                    result = {true, stage, false, bossBattles};
                    break;
                }
                if (stage == trial.lastStage && GamePlayManager::instance)
                    bossBattles = std::max(bossBattles, GamePlayManager::instance->SecondBossFightCount);
                result.reachedStage = stage;
                if (GameManager::isGameOver) break;
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
