#pragma once
#include "platform/object.h"

/// The circle-mode manager of the normal test scene. Only what the knife and the target call on
/// it is here; the test scenes themselves are built later.
class NormalGamePlayManager : public engine::Component {
public:
    static engine::Ref<NormalGamePlayManager> instance;
    void RestartGame();
    void NextLevel();
};

/// The circle-mode manager of the boss test scene.
class BossGamePlayManager : public engine::Component {
public:
    static engine::Ref<BossGamePlayManager> instance;
    void RestartGame();
    void CheckSecondFight();
};
