#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/game_manager.h"
#include "foundation/game_object_template.h"
#include "foundation/stage_block.h"
#include "frontend/base_controller.h"
#include "platform/core/object.h"
#include "frontend/shop_close_listener.h"
#include "targets/stage_controller.h"

namespace engine {
class SkeletonComponent;
class SkeletonAnimation;
class TrackEntry;
struct Event;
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
class Circle;

/// A longsword swing event that lands a blow, and the angle of its hit effect.
struct LongSwordHitEventInfo {
    std::string EventName;
    float Deg = 0;  // angle of the hit effect about the view axis
};

/// The controller of the game scene: stages, the knife supply, taps, hits, the boss fight, game
/// over and the scenery. One class; its work is split into files by concern:
/// stage_loop.cpp, hits.cpp, boss_fight.cpp, game_over.cpp, presentation.cpp.
class GamePlayManager : public engine::Component, public StageController, public ShopCloseListener {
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

    // ---- timings, seconds (and world units) ----
    /// From a cleared normal stage to the set-up of the next one.
    static constexpr double kNextStageDelaySeconds = 0.3;
    /// The target's travel from the spawn point to its place, then its punch.
    static constexpr double kTargetArriveSeconds = 0.7;
    static constexpr double kTargetPunchSeconds = 0.3;
    static constexpr float kTargetPunchHeight = 0.05f;
    /// The target slides in level with its place from this far to the right, below the HUD's rows.
    static constexpr float kTargetArriveFromRight = 8.5f;
    /// How far below the spawn point a new knife appears, and how long it takes to rise onto it.
    static constexpr float kKnifeRiseDistance = 2.0f;
    static constexpr double kKnifeRiseSeconds = 0.1;
    /// No throw until this long after a second battle ran out.
    static constexpr double kThrowLockAfterSecondBattleSeconds = 1.5;
    /// The continue offer cannot be declined during its first seconds.
    static constexpr double kNoThanksDelaySeconds = 3.0;
    /// How long the share toast stays up.
    static constexpr double kShareToastSeconds = 7.0;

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
    double SecondBattleStartTime = 0;  // engine seconds (double: exact frame arithmetic)
    bool SecondBattle = false;
    int SwordHit = 0;
    int SecondBossFightCount = 0;
    double BossFirstBattleReturnTime = 0;  // engine seconds; 0 until a second battle ran out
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
    /// The result screen's title ("GAME OVER"), and in its place after a daily run "DAILY " and
    /// the date, with the streak line under today's best (both hidden after a normal run).
    engine::Ref<engine::Text> ResultTitleText;
    engine::Ref<engine::Text> DailyTitleText;
    engine::Ref<engine::Text> DailyStreakText;
    std::vector<GameOverButtonSelect> ButtonSelectEnums;
    std::vector<int> ButtonSelectRates;
    engine::Ref<engine::GameObject> FreeCoinButtonRoot;
    bool Continued_Game = false;

    // ---- classic mode (circle logs instead of the maker's targets) ----
    /// When not empty, every normal stage draws one of these logs and every boss stage uses
    /// BossCircleLog; the log's burst asks for the next stage.
    std::vector<GameObjectTemplate> CircleLogs;
    GameObjectTemplate BossCircleLog;
    engine::Ref<Circle> CurrentCircle;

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

    /// A stage whose number is divisible by 5.
    static bool IsBossStage(int stage) { return StageBlock::IsBossStage(stage); }

    // stage_loop.cpp
    void StartGame();
    void SetupGame();
    void SpawnTarget();
    void SpawnNormalTarget();
    void SpawnBossTarget();
    /// Classic mode: removes the last log and brings in a new one.
    void SpawnCircle();
    void SetupHand();
    void GenerateKnife();
    void OnTouch();
    bool KnifeThrowable() const;
    void NextLevel() override;
    void UpdateLable();
    /// The hand's idle animation name and its throw.
    static constexpr const char* kHandIdleAniName = "001_Idle";
    static constexpr const char* kHandThrowAniName = "002_Throwing";
    /// World height of everything object and its descendants draw (sprites and shapes); what a
    /// readied knife is sized by. 0 when nothing is drawn.
    static float WorldHeightOfLook(const engine::GameObject& object);
    /// The hand skin when HandKnifeSkinNames is empty.
    static constexpr const char* kDefaultHandSkin = "Dagger_001";

    // hits.cpp
    void OnNormalHit(int hitCount) override;
    void OnHitProtector();
    void OnHitMarble();
    void ShowNinEffect(bool perfect) override;
    void ProcessDamageEffect();
    int GetLongswordDamage() const;
    void ShowCoinAni(int Coin);
    /// The shape of every effect: shows effect's object, plays animationName once on track 0 and
    /// hides the object when it completes. A missing effect or animation does nothing (the
    /// animation state logs a missing name). Returns the entry played, or nullptr.
    static engine::TrackEntry* PlayEffectOnce(engine::SkeletonComponent* effect, const std::string& animationName);

    // boss_fight.cpp
    void OnBossFightStart();
    void OnBossFightEnd();
    int GetBossMaxHp() const;
    void CheckSecondBattle();
    void StartSecondBossBattle();
    void CheckSecondBattleRemainTime();
    void ReturnToFirstBossBattle();
    void DisplaySecondTargetTouch(bool show) override;
    void LogBossFail();
    /// A tap during the second battle: the longsword swing (OnTouch calls it while SecondBattle).
    void SwingLongSword();
    /// Every event of the longsword's animations (subscribed by StartGame).
    void LongSwordAnimationState_Event(engine::TrackEntry& entry, const engine::Event& e);
    /// Every event of the boss defeat animation (subscribed by StartGame).
    void BossDefeatAnimationState_Event(engine::TrackEntry& entry, const engine::Event& e);
    /// The record of a swing event: only for an event found in the longsword's data at start-up
    /// (one of SwordSpineEvents); nullptr otherwise. Points into LongSwordHitEventInfos.
    const LongSwordHitEventInfo* GetLongSwordHitEventInfo(const engine::EventData* eventData) const;
    /// The first record of that event name, or nullptr.
    const LongSwordHitEventInfo* GetLongSwordHitEventInfo(const std::string& EventName) const;
    /// Coins paid for the boss of the current stage: 5 per started ten stages, at most 25.
    int GetBossClearRewardCoin() const;
    /// Funnel events of the first two bosses (stages 5 and 10); other stages log nothing.
    void LogBossStart();
    void LogBossClear();
    /// Seconds from a swing started now to its first blow (the first event of the swing that
    /// the next tap plays); 0 when unknown. For the autoplay bot's timing.
    double NextSwingBlowDelaySeconds() const;
    /// Whether a tap now swings the longsword: a second battle is on, this wall cycle has had no
    /// swing yet and, on the first boss, the window stays open long enough.
    bool CanSwingLongSword() const;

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
    /// The funnel event "stage_<n>" by its name, or none when no event has that name.
    static GameManager::LogEventType GetNormalStageClearLogEventType(int Stage);
    void RestartGame();
    void BackToHome();
    void OpenShop();
    void OnCloseKnifeShop() override;
    void SettingClick();
    void FBClick();
    void ShareClick();
    /// The line the share button offers: the stage the run reached (a daily run's line names
    /// its date, bosses, streak and the link that plays it).
    static std::string ShareLine(int stage);
    /// The shared line as the clipboard toast shows it: a replay link's code cut after its first
    /// kShownCodeCharacters characters (with "..."), the rest as it is.
    static std::string ShownShareLine(const std::string& line);
    static constexpr const char* kReplayLinkMark = "#replay=";
    static constexpr size_t kShownCodeCharacters = 12;
    /// The daily result: the player's daily record takes the run (unless it is being watched),
    /// the screen shows the date, the stage, today's best and the streak. The best stage of
    /// normal runs stays as it is.
    void ShowDailyResult(int stage);
    /// Where a daily run's code is watched: the page the host names, else GameConfig's.
    static std::string DailyWatchPage();
    void OnClickLeaderBoard();

    // presentation.cpp
    void SetupBackground();
    void SetupBackgroundScrollSpeed();

private:
    engine::Sequence GenerateKnifeSequence();
    int knifeSupplySequence_ = 0;  // the sequence waiting to ready the next knife, if any
    /// Moves the new target to its place, then punches it; clears TargetMoving at the end.
    void BringTargetIn(engine::GameObject& targetRoot);
};

/// The game scene's controller: the common start-up of scene controllers (the persistent
/// social-SDK object), then the persistent BattleSetting.
class GameController : public BaseController {
public:
    /// Created when no BattleSetting exists yet.
    GameObjectTemplate battleSetting;
    void onCreated() override;
};
