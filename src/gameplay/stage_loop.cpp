// The stage loop: start-up, stage set-up, the knife supply, taps and the stage advance.
#include <algorithm>
#include <limits>
#include <string>

#include "audio/music.h"
#include "foundation/daily_run.h"
#include "foundation/saturating.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "frontend/general_function.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/app/app_services.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_bounds.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"
#include "platform/core/random.h"
#include "gameplay/circle.h"
#include "targets/dynamic_hp_bar.h"
#include "targets/second_target.h"
#include "targets/target.h"
#include "targets/target_maker.h"
#include "targets/target_mask.h"

// Filled by the first manager created. As a Ref it reads empty once that manager is gone, so the
// next scene's manager can take the place.
engine::Ref<GamePlayManager> GamePlayManager::instance;

namespace {

/// Hit points of the HUD bar on a normal stage (the face breaks on its third strike).
constexpr int kNormalStageHitPoints = TargetMask::kStrikesToBreak;

// Game time in seconds, the same clock that BossFirstBattleReturnTime is compared with in
// KnifeThrowable().
double now() { return engine::Engine::current().time(); }

}  // namespace

// Can be 0 for an object that draws nothing, so a caller that divides by it has to test it first.
float GamePlayManager::WorldHeightOfLook(const engine::GameObject& object) {
    return engine::worldBoundsOfLook(object).height();
}

namespace {

engine::AnimationState* stateOf(const engine::Ref<engine::SkeletonAnimation>& skeleton) {
    return skeleton ? skeleton->state() : nullptr;
}

}  // namespace

// ---- lifecycle ----

void GamePlayManager::onCreated() {
    engine::AppServices::setTargetFrameRate(60);  // the hosts draw without vertical sync
    if (!instance) instance = this;
    // A second manager stops here, before it could take the roles or the label refresh away from
    // the first.
    if (instance.get() != this) return;
    engine::takeRole<StageController>(*this);
    engine::takeRole<ShopCloseListener>(*this);
    // The callback ignores its argument, because UpdateLable() reads the stage from GameManager
    // itself.
    GameManager::SetLabelRefresh(GameManager::LabelOwner::GamePlayManager, *this, [this](int) { UpdateLable(); });
}

void GamePlayManager::onStarted() {
    StartGame();
    GameManager::LogFirebaseEvent(GameManager::LogEventType::game_entry);
}

// The label callback holds a bare this, so it has to be withdrawn before the object goes.
void GamePlayManager::onDestroyed() {
    GameManager::ClearLabelRefresh(GameManager::LabelOwner::GamePlayManager, *this);
}

// Everything here depends on currentKnife. While it is empty, taps are dropped rather than kept
// for later, and the second battle's time is not checked either.
void GamePlayManager::update() {
    if (!currentKnife) return;
    const engine::Input& input = engine::Engine::current().input();
    if (input.pressedThisFrame() && engine::insideLetterboxView(input.pointerPosition(), input.screenSize())) OnTouch();
    // Runs after the tap, so a tap in this frame is handled before the remaining time is looked
    // at.
    CheckSecondBattleRemainTime();
}

// ---- start-up and stage set-up ----

void GamePlayManager::StartGame() {
    GameManager::SetStage(1);
    // Must be cleared before SetupGame(): with the flag set, the knife sequence ends without
    // readying a knife and KnifeThrowable() refuses every throw.
    GameManager::isGameOver = false;
    if (isDebug) GameManager::SetStage(cLevel);
    dailyRun().resultCode.clear();
    if (isDailyRun()) {
        // No throw lock from the program's start: a daily run plays alike however long the
        // player stayed on the home screen, and so does its replay.
        BossFirstBattleReturnTime = -std::numeric_limits<double>::infinity();
        // Watching a replay is not logged as the start of a daily run.
        if (!dailyRun().watching) engine::AnalyticsSdk::logEvent("daily_start", {{"date", dailyRun().date}});
    }

    // Without the hand the start ends here: SetupGame() is not reached, so no target is spawned
    // and no knife readied by this call.
    if (!HandSkeletonAnimation) {
        engine::DebugLog::error("HandSkeletonAnimation does not exist!");
        return;
    }
    HandSpineAnimationState = HandSkeletonAnimation->state();
    HandSkeleton = HandSkeletonAnimation->skeleton();
    if (HandSkeleton) {
        std::string skin = kDefaultHandSkin;
        if (!HandKnifeSkinNames.empty()) {
            // A stored index past the table (a damaged or hand-edited file) shows its last skin.
            const int last = int(HandKnifeSkinNames.size()) - 1;
            const int index = GameManager::SelectedKnifeIndex();
            if (index < 0 || index > last)
                engine::DebugLog::error("HandKnifeSkinNames has no entry for knife " + std::to_string(index));
            // The clamp covers both ends. With three names last is 2, so index 7 gives entry 2 and
            // index -2 gives entry 0.
            skin = HandKnifeSkinNames[size_t(std::clamp(index, 0, last))];
        }
        HandSkeleton->setSkin(skin);
        // Comes after setSkin(), so the slots are reset with the chosen skin already in place.
        HandSkeleton->setSlotsToSetupPose();
    }

    if (LongSwordSkeletonAnimation) {
        LongSwordAnimationState = LongSwordSkeletonAnimation->state();
        LongSwordSkeleton = LongSwordSkeletonAnimation->skeleton();
    }
    if (LongSwordHitEffectAnimation) LongSwordHitEffectAnimationState = LongSwordHitEffectAnimation->state();

    SwordSpineEvents.clear();
    // Keeps SwordSpineEvents parallel to LongSwordHitEventInfos: a missing skeleton still adds a
    // nullptr, so index i means the same entry in both lists.
    for (const LongSwordHitEventInfo& info : LongSwordHitEventInfos)
        SwordSpineEvents.push_back(LongSwordSkeleton ? LongSwordSkeleton->data().findEvent(info.EventName) : nullptr);
    // The animation callbacks capture this Ref instead of a bare pointer, so one that fires after
    // the manager is gone finds it empty and does nothing.
    const engine::Ref<GamePlayManager> self(this);
    if (LongSwordAnimationState)
        LongSwordAnimationState->onEvent = [self](engine::TrackEntry& entry, const engine::Event& e) {
            if (self) self->LongSwordAnimationState_Event(entry, e);
        };

    SeasonAnimationState = stateOf(SeasonAnimation);
    bossDefeatAnimationState = bossDefeatAni ? bossDefeatAni->state() : nullptr;
    if (bossDefeatAnimationState)
        bossDefeatAnimationState->onEvent = [self](engine::TrackEntry& entry, const engine::Event& e) {
            if (self) self->BossDefeatAnimationState_Event(entry, e);
        };

    Helper::ActiveGameObject(bossFightEnd, false);
    SetupGame();
}

// Prepares the scene for the current stage, so the stage number must be set before the call. The
// order inside matters too: SpawnTarget() chooses CurrentMask or CurrentCircle, and the arrival at
// the end moves whichever of them it left set.
void GamePlayManager::SetupGame() {
    const bool boss = IsBossStage(GameManager::Stage());
    // Sends taps back to throwing knives; while this is true OnTouch() swings the long sword
    // instead.
    SecondBattle = false;
    if (!CircleLogs.empty()) Helper::ActiveGameObject(HPBar, false);  // a log counts no hit points
    else if (!boss && HPBar) {
        Helper::ActiveGameObject(HPBar, true);
        HPBar->Setup(kNormalStageHitPoints);
    }
    if (SecondTarget) SecondTarget->Stop();
    Helper::ActiveGameObject(LongSwordSkeletonAnimation, false);
    Helper::ActiveGameObject(LongSwordHitEffectAnimation, false);
    for (const engine::Ref<engine::Text>& label : SecondFightRemainSeconds) Helper::ActiveGameObject(label, false);
    Helper::ActiveGameObject(ComboText, false);

    SpawnTarget();
    // Reset before GenerateKnife(), because the sequence counts up first and names the knife after
    // the count: the stage's first one becomes "Knife1".
    totalSpawnKnife = 0;
    SetupHand();
    GenerateKnife();
    SetupBackground();
    SetupBackgroundScrollSpeed();
    SecondBossFightCount = 0;

    // What moves is the root that carries the target: the mask's owner here, the log's parent
    // object below. On a log stage SpawnCircle() has emptied CurrentMask, so this block is
    // skipped.
    if (TargetMask* mask = CurrentMask.get())
        if (Target* target = mask->Owner.get()) BringTargetIn(target->gameObject());
    if (Circle* log = CurrentCircle.get())
        if (engine::GameObject* holder = log->gameObject().parent()) BringTargetIn(*holder);

    if (Music::instance) Music::instance->Play(boss ? Music::Type::BossBattle : Music::Type::NormalBattle);
}

// Slides the target in from the right, then plays a short punch. TargetMoving is set at once and
// cleared when the punch completes, and KnifeThrowable() refuses throws for that whole time.
void GamePlayManager::BringTargetIn(engine::GameObject& targetRoot) {
    TargetMoving = true;
    // Without a circleReachPoint the target's own spawn position becomes its resting place.
    const engine::Vec3 reach = circleReachPoint ? circleReachPoint->transform().position() : targetRoot.transform().position();
    const engine::Ref<GamePlayManager> self(this);
    // The target can be destroyed during the slide, so the completion callback tests this Ref
    // before it starts the second tween.
    const engine::Ref<engine::GameObject> target(&targetRoot);
    // Coming in level with its place, it never passes over the stage label, icons or HP bar.
    targetRoot.transform().setPosition(reach + engine::Vec3{kTargetArriveFromRight, 0, 0});
    engine::tween::move(targetRoot, reach, kTargetArriveSeconds)
        .setEase(engine::Ease::InSine)
        .onComplete([self, target, reach] {
            if (!target) return;
            // Rises towards a point just above its place, swings back and rests on its place.
            engine::tween::move(*target, reach + engine::Vec3{0, kTargetPunchHeight, 0}, kTargetPunchSeconds)
                .setEase(engine::Ease::Punch)
                .onComplete([self] {
                    if (self) self->TargetMoving = false;
                });
        });
}

// Logs take precedence over the kind of stage: once CircleLogs has entries, boss stages use
// SpawnCircle() as well, which makes the boss choice itself.
void GamePlayManager::SpawnTarget() {
    if (!CircleLogs.empty()) {
        SpawnCircle();
        return;
    }
    if (IsBossStage(GameManager::Stage()))
        SpawnBossTarget();
    else
        SpawnNormalTarget();
}

void GamePlayManager::SpawnNormalTarget() {
    TargetMaker* maker = TargetMaker::instance.get();
    if (!maker || !circleSpawnPoint) {
        engine::DebugLog::error("No target maker or circle spawn point: the stage has no target");
        // An empty mask makes KnifeThrowable() answer false, so no knife is spent on a stage
        // without a target.
        CurrentMask.reset();
        return;
    }
    Target* target = maker->CreateNormalTarget(*circleSpawnPoint);
    CurrentMask = target ? target->mask : engine::Ref<TargetMask>();
}

void GamePlayManager::SpawnBossTarget() {
    TargetMaker* maker = TargetMaker::instance.get();
    if (!maker || !circleSpawnPoint) {
        engine::DebugLog::error("No target maker or circle spawn point: the stage has no target");
        CurrentMask.reset();
        return;
    }
    Target* target = maker->CreateBossTarget(*circleSpawnPoint);
    CurrentMask = target ? target->mask : engine::Ref<TargetMask>();
    if (TargetMask* mask = CurrentMask.get()) {
        // Set before ResetHp(), so that the reset runs with this stage's maximum in place.
        mask->MaxHp = GetBossMaxHp();
        mask->ResetHp();
        // UpdateLable() leaves the label blank on boss stages; the boss's name is filled in here.
        if (lblStage) lblStage->text = "BOSS : " + mask->Name;
    }
}

// Replaces the previous log with a new one. CircleLogs must not be empty, since the random pick
// indexes into it; SpawnTarget() checks that before calling.
void GamePlayManager::SpawnCircle() {
    CurrentMask.reset();
    if (Circle* last = CurrentCircle.get()) {
        // Read before the log is destroyed, because its parent can't be asked for afterwards.
        engine::GameObject* holder = last->gameObject().parent();
        last->DestroyMeAndAllKnives();
        // The spawn point itself may be the parent. It is kept, since the new log is created under
        // it.
        if (holder && holder != circleSpawnPoint.get()) engine::destroy(holder);
    }
    CurrentCircle.reset();
    if (!circleSpawnPoint) return;
    const bool boss = IsBossStage(GameManager::Stage());
    const GameObjectTemplate* source = &BossCircleLog;
    // A boss stage with its own log template makes no random draw; the other cases take one from
    // the shared source.
    if (!boss || !BossCircleLog)
        source = &CircleLogs[size_t(engine::Random::shared().range(0, int(CircleLogs.size())))];
    engine::GameObject* made = cloneTemplate(*source, circleSpawnPoint.get(), circleSpawnPoint->transform().position(), 0);
    CurrentCircle = made ? made->getComponentInChildren<Circle>() : nullptr;
    if (!CurrentCircle) engine::DebugLog::error("The circle log template has no Circle: the stage has no target");
}

void GamePlayManager::SetupHand() {
    Helper::ActiveGameObject(HandSkeletonAnimation, true);
    // Setting track 0 ends a throw still playing there and drops whatever was queued after it.
    if (engine::AnimationState* hand = stateOf(HandSkeletonAnimation)) hand->setAnimation(0, kHandIdleAniName, true);
}

// ---- the knife supply ----

void GamePlayManager::GenerateKnife() {
    // A supply already waiting readies the next knife; a second one would only wait beside it, for
    // ever when the stage ends with its knife still in the hand (one more every stage, each asked
    // every frame whether the spawn point is empty).
    if (knifeSupplySequence_ && engine::Engine::current().scheduler().isRunning(knifeSupplySequence_)) return;
    // The handle is kept so that the next call can tell whether this sequence is still waiting.
    knifeSupplySequence_ = startSequence(GenerateKnifeSequence());
}

// Waits until the spawn point has no children, then clones one knife below it, scales it, starts
// its rise and makes it currentKnife.
engine::Sequence GamePlayManager::GenerateKnifeSequence() {
    const engine::Ref<engine::GameObject> spawnPoint = KnifeSpawnPoint;
    if (!spawnPoint) {
        engine::DebugLog::error("KnifeSpawnPoint does not exist: no knife readied");
        co_return;
    }
    // The check and the readying below run in one step, so at most one unthrown knife exists.
    // A named awaiter: GCC 12 destroys a temporary of a co_await expression twice.
    auto spawnPointEmpty = engine::until(spawnPoint->childrenChanged(),
                                         [spawnPoint] { return !spawnPoint || spawnPoint->children().empty(); });
    // The condition also holds when the spawn point has been destroyed, so the wait can't hang on
    // it. The line below then tests again, as the run may have ended meanwhile.
    co_await spawnPointEmpty;
    if (!spawnPoint || GameManager::isGameOver) co_return;

    SaturatingIncrement(totalSpawnKnife);
    const GameObjectTemplate& selected = GameManager::selectedKnifePrefab;
    const GameObjectTemplate& source = selected ? selected : knifePrefab;
    const engine::Vec3 below = spawnPoint->transform().position() - engine::Vec3{0, kKnifeRiseDistance, 0};
    engine::GameObject* knife = cloneTemplate(source, spawnPoint.get(), below, 0);
    if (!knife) {
        engine::DebugLog::error("No knife template: no knife readied");
        co_return;
    }
    // Measured before the scale is replaced. A look 4 units high on a screen 10 units high, with
    // knifeHeightByScreen at 0.2, gives 10 × 0.2 / 4 = 0.5.
    const float lookHeight = WorldHeightOfLook(*knife);
    if (lookHeight > 0)
        knifeScale = GameManager::ScreenHeight() * knifeHeightByScreen / lookHeight;
    else
        engine::DebugLog::error("The knife template draws nothing: its scale is left as it is");
    knife->transform().setLocalScale({knifeScale, knifeScale, knifeScale});
    // Local height 0 is the spawn point's own level, so this undoes the offset the knife was
    // created with.
    engine::tween::moveLocalY(*knife, 0, kKnifeRiseSeconds);
    knife->setName("Knife" + std::to_string(totalSpawnKnife));
    currentKnife = knife->getComponentInChildren<Knife>();
    // The player sees the knife in the hand; the knife itself shows when thrown.
    knife->setActive(false);
}

// ---- taps ----

void GamePlayManager::OnTouch() {
    // An open ad view or quit popup swallows the tap before either kind of attack is considered.
    if (Helper::IsGameObjectActive(adsShowView)) return;
    if (GeneralFunction* front = GeneralFunction::instance.get())
        if (Helper::IsGameObjectActive(front->QuitGamePopup)) return;
    if (SecondBattle) {
        SwingLongSword();
        return;
    }
    if (!KnifeThrowable()) return;
    if (engine::AnimationState* hand = stateOf(HandSkeletonAnimation)) {
        hand->setAnimation(0, kHandThrowAniName, false);
        // With a delay of 0 the idle animation starts when the throw completes, so the hand
        // returns to rest by itself.
        hand->addAnimation(0, kHandIdleAniName, true, 0);
    }
    currentKnife->ThrowKnife();
    // Asked for straight after the throw; the sequence itself waits until the thrown knife is no
    // longer a child of the spawn point.
    GenerateKnife();
}

// True when a tap may throw currentKnife. It also guarantees that currentKnife is not empty, which
// OnTouch() relies on.
bool GamePlayManager::KnifeThrowable() const {
    if (GameManager::isGameOver) return false;
    const Knife* knife = currentKnife.get();
    if (!knife || knife->isFire) return false;
    if (TargetMoving) return false;
    // With a log present the answer is final here, so the mask test and the throw lock below don't
    // apply to it.
    if (const Circle* log = CurrentCircle.get()) return !log->IsBursting();
    const TargetMask* mask = CurrentMask.get();
    if (!mask || mask->KnifeHit) return false;
    // After a return at 12 s, throws stay refused until the clock has passed 12 s plus the lock. A
    // daily run's minus infinity makes the difference infinite, so the lock never holds there.
    return now() - BossFirstBattleReturnTime > kThrowLockAfterSecondBattleSeconds;
}

// ---- the stage advance and the label ----

void GamePlayManager::NextLevel() {
    engine::DebugLog::log("Next Level");
    if (IsBossStage(GameManager::Stage())) {
        // A boss stage leaves the stage number untouched in this method and hands over to the end
        // of the fight.
        OnBossFightEnd();
        return;
    }
    // Comes before SetStage(), while the current stage is still the one just cleared.
    LogClearNormalStage();
    GameManager::SetStage(SaturatingAdd(GameManager::Stage(), 1));
    // Asks about the new stage, unlike the test at the top, which asked about the cleared one.
    if (IsBossStage(GameManager::Stage()))
        OnBossFightStart();  // the intro sets the stage up when it ends
    else
        invoke("SetupGame", kNextStageDelaySeconds, [this] { SetupGame(); });
}

void GamePlayManager::UpdateLable() {
    const int stage = GameManager::Stage();
    const int count = int(stageIcons.size());
    // Also keeps the remainder below from dividing by zero.
    if (count > 0) {
        int reached = stage % count;
        // Keeps the last stage of a round fully lit. With 5 icons, stage 5 gives remainder 0 and
        // lights all 5, while stage 6 gives 1 and starts a new round.
        if (reached == 0) reached = count;
        for (int i = 0; i < count; ++i) {
            const StageImageInfo& icon = stageIcons[size_t(i)];
            Helper::ActiveGameObject(icon.Progress, i < reached);
            Helper::ActiveGameObject(icon.NoProgress, i >= reached);
        }
    }
    if (lblStage) lblStage->text = IsBossStage(stage) ? std::string() : "STAGE  " + std::to_string(stage);
}
