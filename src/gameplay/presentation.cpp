// The stage scenery: one season per stage block, drawn from a table that is reshuffled whenever
// it has been used up, and the background's scroll speed per stage kind.
#include "foundation/game_manager.h"
#include "foundation/random_extensions.h"
#include "foundation/spine_animation_extension.h"
#include "gameplay/background_test.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/animation/skeleton_animation.h"

void GamePlayManager::SetupBackground() {
    if (!StageBlock::IsFirstOfBlock(GameManager::Stage())) return;
    const size_t count = BackgroundWeatherInfos.size();
    if (count == 0) {
        engine::DebugLog::error("BackgroundWeatherInfos is empty: the season stays as it is");
        return;
    }
    ++SeasonThemaIndex;  // byte arithmetic: 255 wraps to 0
    if (SeasonThemaIndex % count == 0) {
        // A fresh order. Seeded from the look's source: scenery never moves the rules' draws.
        engine::Random reshuffle(engine::Random::look().nextU32());
        RandomExtensions::Shuffle2(reshuffle, BackgroundWeatherInfos);
        SeasonThemaIndex = 0;
    }
    const BackgroundWeatherInfo& season = BackgroundWeatherInfos[SeasonThemaIndex % count];
    if (BackGround) BackGround->SetMaterial(season.BGMaterial);
    SpineAnimationExtension::SETSKIN(SeasonAnimation, season.SkinName);
    SpineAnimationExtension::RESETANIMATION(SeasonAnimation);
    if (engine::AnimationState* scenery = SeasonAnimation ? SeasonAnimation->state() : nullptr)
        scenery->setAnimation(0, SeasonAnimationName, true);
}

void GamePlayManager::SetupBackgroundScrollSpeed() {
    if (!BackGround) return;
    BackGround->ScrollSpeed = IsBossStage(GameManager::Stage()) ? BossBGScrollSpeed : NormalBGScrollSpeed;
}
