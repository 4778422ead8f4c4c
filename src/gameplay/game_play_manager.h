#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/game_object_template.h"
#include "platform/object.h"

namespace engine {
class SkeletonAnimation;
class SkeletonGraphic;
class AnimationState;
class Skeleton;
struct EventData;
class Text;
class Image;
}  // namespace engine
class Knife;
class TargetMask;
class DynamicHPBar;
class SecondTarget;
class BackgroundTest;

/// A longsword swing event that lands a blow, and the angle of its hit effect.
struct LongSwordHitEventInfo {
    std::string EventName;
    float Deg = 0;  // angle of the hit effect about the view axis
};

/// The controller of the game scene: stages, the knife supply, taps, hits, the boss fight, game
/// over and the scenery. One class; its work is split into files by concern:
/// stage_loop.cpp, hits.cpp, boss_fight.cpp, game_over.cpp, presentation.cpp.
class GamePlayManager : public engine::Component {
public:
    struct StageImageInfo {
        engine::Ref<engine::GameObject> NoProgress;
        engine::Ref<engine::GameObject> Progress;
    };
    enum class GameOverButtonSelect { None = 0, FreeCoin = 1 };
    enum class SeasonThema { Spring1 = 0, Spring2, Summer1, Summer2, Summer3, Autumn1, Autume2, Autume3, Winter1, Winter2 };
    enum class WeatherThema { Clear = 0, Rain = 1, Snow = 2, SandWind = 3 };
    struct BackgroundWeatherInfo {
        SeasonThema Season = SeasonThema::Spring1;
        std::string BGMaterial;  // texture name; empty keeps the background's own
        std::string SkinName;
        std::vector<WeatherThema> Weathers;
        std::vector<int> Rates;
    };

    static engine::Ref<GamePlayManager> instance;

    // ---- stage loop ----
    engine::Ref<engine::GameObject> circleSpawnPoint;
    engine::Ref<engine::GameObject> circleReachPoint;
    engine::Ref<engine::SkeletonAnimation> HandSkeletonAnimation;
    engine::AnimationState* HandSpineAnimationState = nullptr;
    engine::Skeleton* HandSkeleton = nullptr;
    std::vector<std::string> HandKnifeSkinNames;
    GameObjectTemplate knifePrefab;
    engine::Ref<engine::GameObject> KnifeSpawnPoint;
    float knifeHeightByScreen = 0.1f;
    float knifeScale = 1;
    engine::Ref<Knife> currentKnife;
    int totalSpawnKnife = 0;
    engine::Ref<TargetMask> CurrentMask;
    bool TargetMoving = false;
    engine::Ref<engine::Text> lblStage;
    std::vector<StageImageInfo> stageIcons;
    engine::Ref<DynamicHPBar> HPBar;
    int cLevel = 1;
    bool isDebug = false;
    GameObjectTemplate ApplePrefab;

    // ---- hits ----
    engine::Ref<engine::SkeletonAnimation> NormalBossDamageAni;
    std::string NormalBossDamageAniName;
    engine::Ref<engine::SkeletonAnimation> KnifeProtectorHitAnimation;
    std::string ProtectorHitAniName;
    engine::Ref<engine::SkeletonAnimation> KnifeMarbleHitAnimation;
    std::string MarbleHitAniName;
    engine::Ref<engine::SkeletonAnimation> NinCharAnimation;
    std::string NinCharAniName;
    std::string NotPerfectAniName;
    engine::Ref<engine::Text> ComboText;
    engine::Ref<engine::Text> FreeGiftCoinCount;
    engine::Ref<engine::GameObject> giftBlackScreen;
    engine::Ref<engine::SkeletonGraphic> giftCoinAnimation;
    std::string giftCoinAniName;

    // ---- boss fight ----
    engine::Ref<engine::SkeletonAnimation> LongSwordSkeletonAnimation;
    engine::AnimationState* LongSwordAnimationState = nullptr;
    engine::Skeleton* LongSwordSkeleton = nullptr;
    engine::Ref<engine::SkeletonAnimation> LongSwordHitEffectAnimation;
    engine::AnimationState* LongSwordHitEffectAnimationState = nullptr;
    std::vector<std::string> LongSwordSkinNames;
    std::vector<std::string> AniNames;
    std::vector<LongSwordHitEventInfo> LongSwordHitEventInfos;
    std::vector<const engine::EventData*> SwordSpineEvents;
    engine::Ref<::SecondTarget> SecondTarget;
    float MaxSecondBattleTime = 10;
    float SecondBattleStartTime = 0;
    bool SecondBattle = false;
    int SwordHit = 0;
    int SecondBossFightCount = 0;
    float BossFirstBattleReturnTime = 0;
    std::vector<engine::Ref<engine::Text>> SecondFightRemainSeconds;
    engine::Ref<engine::Text> SecondTargetTouchText;
    engine::Ref<engine::GameObject> bossFightStart;
    engine::Ref<engine::SkeletonGraphic> bossFightStartAnimation;
    std::string bossFightStartAniName;
    engine::Ref<engine::GameObject> bossFightEnd;
    engine::Ref<engine::SkeletonGraphic> bossDefeatAni;
    std::string bossDefeatAniName;
    engine::AnimationState* bossDefeatAnimationState = nullptr;
    std::string switchBackgroundEvent;

    // ---- game over ----
    engine::Ref<engine::SkeletonAnimation> PreGameOverAnimation;
    std::string GameOverAniName;
    engine::Ref<engine::GameObject> adsShowView;
    engine::Ref<engine::SkeletonGraphic> TimerGraphic;
    std::string TimerAniName;
    engine::Ref<engine::GameObject> NoThanksButton;
    engine::Ref<engine::GameObject> ContinueAdFreeContButton;
    engine::Ref<engine::GameObject> gameOverView;
    engine::Ref<engine::Text> gameOverStageLbl;
    engine::Ref<engine::Text> BestStageText;
    std::vector<GameOverButtonSelect> ButtonSelectEnums;
    std::vector<int> ButtonSelectRates;
    engine::Ref<engine::GameObject> FreeCoinButtonRoot;
    bool Continued_Game = false;

    // ---- presentation ----
    engine::Ref<BackgroundTest> BackGround;
    float NormalBGScrollSpeed = 0.05f;
    float BossBGScrollSpeed = 0.15f;
    std::vector<BackgroundWeatherInfo> BackgroundWeatherInfos;
    uint8_t SeasonThemaIndex = 0;
    engine::Ref<engine::SkeletonAnimation> SeasonAnimation;
    engine::AnimationState* SeasonAnimationState = nullptr;
    std::string SeasonAnimationName;

    void onCreated() override;
    void onStarted() override;
    void update() override;
    void onDestroyed() override;

    // stage_loop.cpp
    void StartGame();
    void SetupGame();
    void SpawnTarget();
    void SpawnNormalTarget();
    void SpawnBossTarget();
    void SetupHand();
    void GenerateKnife();
    void OnTouch();
    bool KnifeThrowable() const;
    void NextLevel();
    void UpdateLable();

    // hits.cpp
    void OnNormalHit(int hitCount);
    void OnHitProtector();
    void OnHitMarble();
    void ShowNinEffect(bool perfect);
    void ProcessDamageEffect();
    int GetLongswordDamage() const;
    void ShowCoinAni(int Coin);

    // boss_fight.cpp
    void OnBossFightStart();
    void OnBossFightEnd();
    int GetBossMaxHp() const;
    void CheckSecondBattle();
    void StartSecondBossBattle();
    void CheckSecondBattleRemainTime();
    void ReturnToFirstBossBattle();
    void DisplaySecondTargetTouch(bool show);
    void LogBossFail();

    // game_over.cpp
    void GameOver();
    void ShowContinuePopup();
    void ShowNoThanksButton();
    void OnClickContinue();
    void ContinueGame();
    void OnClickNoThanksButton();
    void CancelAdsShow();
    void ShowGameOverPopup();
    void LogGameOver();
    std::string GetCodeForBalancing(int ProtectorNo, int RandomRotationNo) const;
    void LogClearNormalStage();
    void RestartGame();
    void BackToHome();
    void OpenShop();
    void OnCloseKnifeShop();
    void SettingClick();
    void FBClick();
    void ShareClick();
    void OnClickLeaderBoard();

    // presentation.cpp
    void SetupBackground();
    void SetupBackgroundScrollSpeed();
};

/// The game scene's controller: the common start-up of scene controllers, then the persistent
/// BattleSetting.
class GameController : public engine::Component {
public:
    GameObjectTemplate battleSetting;
    void onCreated() override;
};
