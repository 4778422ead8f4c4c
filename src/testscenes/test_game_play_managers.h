#pragma once
#include "gameplay/knife_events.h"
#include "platform/core/object.h"
#include "targets/stage_controller.h"

/// The circle-mode manager of the normal test scene. Only what the knife and the target call on
/// it is here; the test scenes themselves are built later.
class NormalGamePlayManager : public engine::Component, public StageController, public KnifeEvents {
public:
    static engine::Ref<NormalGamePlayManager> instance;
    void onCreated() override;
    void RestartGame();
    void NextLevel() override;
    void OnKnifeRunLost() override { RestartGame(); }
};

/// The circle-mode manager of the boss test scene.
class BossGamePlayManager : public engine::Component, public KnifeEvents {
public:
    static engine::Ref<BossGamePlayManager> instance;
    void onCreated() override;
    void RestartGame();
    void CheckSecondFight();
    void OnKnifeRunLost() override { RestartGame(); }
    void OnKnifeStruckMarble() override { CheckSecondFight(); }
};
