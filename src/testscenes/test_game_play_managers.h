#pragma once
// The managers of the two test scenes: one kind of target over and over, outside the stage loop.
// NormalGamePlayManager spawns a random normal target and the next one when it breaks;
// BossGamePlayManager spawns a random boss target and adds the longsword's second fight once
// every marble is off. A failed throw reloads the scene. No score, no stage advance, no analytics.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/game_object_template.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife_events.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/time/sequence.h"
#include "targets/stage_controller.h"

namespace engine {
class SkeletonAnimation;
class Text;
class Image;
class TrackEntry;
struct Event;
struct EventData;
}  // namespace engine
class Knife;
class TargetMask;
class BackgroundTest;
class SecondTarget;

/// What both test managers share: spawning, the knife supply, taps, the background, the result
/// view and the control handlers. The scene builder fills every field above the runtime group.
class TestGamePlayManager : public engine::Component, public KnifeEvents {
public:
    /// From a destroyed target (or a beaten boss) to the next target.
    static constexpr double kNextTargetDelaySeconds = 0.3;
    /// The target's travel from the spawn point to its place.
    static constexpr double kTargetArriveSeconds = 1.0;
    /// A new knife appears this far below its spawn point and rises onto it in kKnifeRiseSeconds.
    static constexpr float kKnifeRiseDistance = 2.0f;
    static constexpr double kKnifeRiseSeconds = 0.1;
    static constexpr double kShareToastSeconds = 7.0;
    /// The hand's skin in the test scenes, whatever knife is equipped.
    static constexpr const char* kHandSkin = "Dagger_001";

    GameObjectTemplate TargetBaseObj;
    std::vector<GameObjectTemplate> Protectors;
    std::vector<GameObjectTemplate> RandomRotations;
    engine::Ref<engine::GameObject> circleSpawnPoint;
    engine::Ref<engine::GameObject> circleReachPoint;
    engine::Ref<engine::SkeletonAnimation> HandSkeletonAnimation;
    GameObjectTemplate knifePrefab;
    engine::Ref<engine::GameObject> KnifeSpawnPoint;
    float knifeHeightByScreen = 0.1f;
    engine::Ref<engine::SkeletonAnimation> SeasonAnimation;
    std::string SeasonAnimationName;
    std::vector<GamePlayManager::BackgroundWeatherInfo> BackgroundWeatherInfos;
    uint8_t SeasonThemaIndex = 0;
    engine::Ref<BackgroundTest> BackGround;
    bool isDebug = false;
    int cLevel = 1;
    engine::Ref<engine::GameObject> gameOverView;
    engine::Ref<engine::Text> gameOverSocreLbl;
    engine::Ref<engine::Text> gameOverStageLbl;
    engine::Ref<engine::GameObject> newBestScore;

    // ---- runtime ----
    engine::Ref<TargetMask> CurrentMask;
    engine::Ref<Knife> currentKnife;
    int totalSpawnKnife = 0;
    float knifeScale = 1;
    bool TargetMoving = false;

    void onCreated() override;
    void onStarted() override;
    void update() override;

    /// Reloads this manager's own scene.
    void RestartGame();
    /// "Next Level", then SetupGame 0.3 s later.
    void NextLevel();
    /// A failed throw reloads the scene.
    void OnKnifeRunLost() override { RestartGame(); }
    /// One target cycle: spawn, hand, knife supply, background, the target moving in.
    virtual void SetupGame();
    /// A throw is allowed now.
    bool KnifeThrowable() const;

    void OpenShop();
    void SettingClick();
    void BackToHome();
    void ShareClick();
    void FBClick();
    /// Ends the run and shows the result view (nothing in the game calls it).
    void GameOver();
    void ShowGameOverPopup();

protected:
    /// The scene this manager reloads.
    virtual const char* SceneName() const = 0;
    /// The face templates to draw from.
    virtual const std::vector<GameObjectTemplate>& FaceTemplates() const = 0;
    /// The boss manager keeps the readied knife shown and gives the background its material.
    virtual bool IsBossManager() const = 0;
    /// Step 4 of the start-up: the boss manager's longsword.
    virtual void StartLongSword() {}
    /// A tap outside the throw path (the boss manager's swing); true when it took the tap.
    virtual bool TakeTap() { return false; }
    virtual void AfterTap() {}
    /// A knife readied now waits hidden (the hand shows it; the boss scene's longsword replaces both).
    virtual bool HideReadiedKnife() const { return true; }

    void SpawnTarget();
    void StartKnifeGeneration();
    void StartBackground();

private:
    engine::Sequence GenerateKnifeSequence();
    engine::Sequence BackgroundSequence();
    bool started_ = false;
};

/// The normal test scene's manager.
class NormalGamePlayManager : public TestGamePlayManager, public StageController {
public:
    /// The target's clear sequence asks for the next target.
    void NextLevel() override { TestGamePlayManager::NextLevel(); }
    static engine::Ref<NormalGamePlayManager> instance;
    std::vector<GameObjectTemplate> NormalMasks;

    void onCreated() override;

protected:
    const char* SceneName() const override { return "NormalGameTestScene"; }
    const std::vector<GameObjectTemplate>& FaceTemplates() const override { return NormalMasks; }
    bool IsBossManager() const override { return false; }
};

/// The boss test scene's manager: the boss target and the simplified second fight.
class BossGamePlayManager : public TestGamePlayManager {
public:
    static engine::Ref<BossGamePlayManager> instance;
    std::vector<GameObjectTemplate> BossMasks;

    engine::Ref<engine::SkeletonAnimation> LongSwordSkeletonAnimation;
    engine::Ref<engine::SkeletonAnimation> LongSwordHitEffectAnimation;
    std::vector<std::string> LongSwordSkinNames;
    std::vector<std::string> AniNames;
    std::vector<LongSwordHitEventInfo> LongSwordHitEventInfos;
    engine::Ref<::SecondTarget> SecondTarget;
    float MaxSecondBattleTime = 10;
    engine::Ref<engine::Text> ComboText;
    engine::Ref<engine::GameObject> BossHPBar;
    engine::Ref<engine::Image> BossHP;

    // ---- runtime ----
    bool SecondBattle = false;
    double SecondBattleStartTime = 0;
    int SwordHit = 0;
    bool SwordHitting = false;
    std::vector<const engine::EventData*> SwordSpineEvents;
    int ComboCount = 0;
    int SecondBossFightCount = 0;

    static constexpr const char* kDefaultLongSwordSkin = "Sword_001_held";

    void onCreated() override;
    void SetupGame() override;
    /// Starts the second fight when every marble of the live target is off.
    void CheckSecondFight();
    void OnKnifeStruckMarble() override { CheckSecondFight(); }
    /// An event of the longsword's animation: a listed one lands a blow.
    void OnLongSwordEvent(engine::TrackEntry& entry, const engine::Event& e);

protected:
    const char* SceneName() const override { return "BossGameTestScene"; }
    const std::vector<GameObjectTemplate>& FaceTemplates() const override { return BossMasks; }
    bool IsBossManager() const override { return true; }
    void StartLongSword() override;
    bool TakeTap() override;
    void AfterTap() override;
    bool HideReadiedKnife() const override { return SecondBattle; }

private:
    void CheckSecondFightTime();
    void EndSecondFightState();
};
