// The boss stages: the intro, the boss's hit points, the switch to the longsword battle, the
// swing and its blows, the countdown and the return to the knives, the defeat and its reward.
#include <algorithm>
#include <cmath>
#include <string>

#include "audio/sound_manager.h"
#include "foundation/saturating.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/stage_block.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_widgets.h"
#include "platform/store/preferences.h"
#include "targets/dynamic_hp_bar.h"
#include "targets/protector.h"
#include "targets/second_target.h"
#include "targets/target.h"
#include "targets/target_maker.h"
#include "targets/target_mask.h"

namespace {

// The first boss (StageBlock::kFirstBossStage): fixed hit points, one fixed wall rhythm, a touch hint.

constexpr int kSecondBossStage = 10;
// Returned by GetBossMaxHp without a random draw.
constexpr int kFirstBossHp = 5;
// Becomes the single entry of the wall pattern on the first boss stage, replacing the drawn one.
constexpr float kFirstBossWallSeconds = 1.84f;
/// Later bosses draw their hit points from this range, both ends included.
constexpr int kBossMinHp = 5;
constexpr int kBossMaxHp = 10;
/// The reward: this many coins per started ten stages, at most kMaxBossRewardCoins.
constexpr int kRewardCoinsPerTenStages = 5;
// Reached from stage 41 on: (41 + 9) / 10 = 5 started tens, and 5 × 5 = 25.
constexpr int kMaxBossRewardCoins = 25;
/// The countdown labels cover the last five seconds.
constexpr int kCountdownSeconds = 5;
/// The longsword skin when the skin table is empty, and its resting animation.
constexpr const char* kDefaultLongSwordSkin = "Sword_001";
constexpr const char* kLongSwordIdleAniName = "Idle";
constexpr const char* kLongSwordHitEffectAniName = "Hit";
// Game times this close are the same instant (frame times are sums of an inexact step).
constexpr double kSameInstantSeconds = 1e-6;

// Both the battle's start stamp and the countdown read this clock, so their difference is plain
// game seconds.
double now() { return engine::Engine::current().time(); }
SoundManager* sound() { return SoundManager::instance.get(); }

// Passes null through, so a caller needs one test for both a missing skeleton and a missing state.
engine::AnimationState* stateOf(engine::SkeletonComponent* skeleton) { return skeleton ? skeleton->state() : nullptr; }

/// The skin of the equipped longsword.
std::string LongSwordSkin(const std::vector<std::string>& skins) {
    if (skins.empty()) return kDefaultLongSwordSkin;
    // A stored index past the table (a damaged or hand-edited file) shows its last skin.
    const int last = int(skins.size()) - 1;
    const int index = GameManager::SelectedMeleeWeaponIndex();
    if (index < 0 || index > last)
        engine::DebugLog::error("LongSwordSkinNames has no entry for longsword " + std::to_string(index));
    // The clamp works at both ends: with three skins, index 7 shows skin 2 and index -1 shows skin
    // 0.
    return skins[size_t(std::clamp(index, 0, last))];
}

/// Whether an animation fires an event of this name.
bool FiresEvent(const engine::Animation& animation, const std::string& eventName) {
    // Events without data are skipped, not treated as a match.
    return std::any_of(animation.events.begin(), animation.events.end(),
                       [&](const engine::Event& e) { return e.data && e.data->name == eventName; });
}

}  // namespace

// ---- the intro ----

void GamePlayManager::OnBossFightStart() {
    LogBossStart();
    Helper::ActiveGameObject(bossFightStart, true);
    // The bar stays hidden through the knife part; StartSecondBossBattle shows it.
    Helper::ActiveGameObject(HPBar, false);
    if (sound()) sound()->PlayBossFightStart();

    engine::AnimationState* intro = stateOf(bossFightStartAnimation.get());
    // Played once, not looped, because its completion is the signal to set up the stage.
    engine::TrackEntry* entry = intro ? intro->setAnimation(0, bossFightStartAniName, false) : nullptr;
    if (!entry) {
        // Without an intro to wait for the stage would never be set up.
        engine::DebugLog::error("The boss intro cannot play: the boss stage is set up at once");
        Helper::ActiveGameObject(bossFightStart, false);
        SetupGame();
        return;
    }
    // The manager may be gone when the animation ends, so the callback holds a Ref and tests it
    // before touching any member.
    const engine::Ref<GamePlayManager> self(this);
    entry->onComplete = [self](engine::TrackEntry&) {
        if (!self) return;
        Helper::ActiveGameObject(self->bossFightStart, false);
        self->SetupGame();
    };
}

// For later bosses each call is a new draw, so the caller must keep the result; asking twice can
// give two different totals. The upper bound of range is exclusive, hence the + 1 that makes 10
// possible.
int GamePlayManager::GetBossMaxHp() const {
    if (GameManager::Stage() == StageBlock::kFirstBossStage) return kFirstBossHp;
    return engine::Random::shared().range(kBossMinHp, kBossMaxHp + 1);
}

// ---- into the second battle ----

void GamePlayManager::CheckSecondBattle() {
    if (SecondBattle) return;  // the ring is already away
    TargetMask* mask = CurrentMask.get();
    Target* owner = mask ? mask->Owner.get() : nullptr;
    Protector* ring = owner ? owner->protector.get() : nullptr;
    // A missing mask, owner or ring ends up here as null, so the check simply does nothing until a
    // target with a protector is up and its last marble is off.
    if (!ring || !ring->AllMarbleOff()) return;
    owner->UncoverProtector();
    StartSecondBossBattle();
}

// Swaps the knife and hand for the longsword. It can run several times per boss:
// ReturnToFirstBossBattle undoes it when time runs out, and the next cleared ring leads back here.
void GamePlayManager::StartSecondBossBattle() {
    TargetMask* mask = CurrentMask.get();
    SecondBattle = true;
    // CheckSecondBattleRemainTime measures from this stamp, so each entry gets the full time
    // again.
    SecondBattleStartTime = now();

    if (DynamicHPBar* bar = HPBar.get()) {
        Helper::ActiveGameObject(bar, true);
        if (mask) {
            bar->Setup(mask->MaxHp);
            // Filled from curHp, not MaxHp, so a boss that is already hurt does not show a full
            // bar.
            bar->UpdateHPBar(mask->curHp);
        }
    }

    Helper::ActiveGameObject(HandSkeletonAnimation, false);
    Helper::ActiveGameObject(currentKnife, false);
    Helper::ActiveGameObject(LongSwordSkeletonAnimation, true);
    if (engine::SkeletonAnimation* sword = LongSwordSkeletonAnimation.get()) {
        if (engine::Skeleton* skeleton = sword->skeleton()) {
            skeleton->setSkin(LongSwordSkin(LongSwordSkinNames));
            // A skin change leaves the attachments already in the slots; resetting them to the
            // setup pose brings in those of the new skin.
            skeleton->setSlotsToSetupPose();
        }
        // Loops on track 0, the track the swings use, so a swing replaces the resting animation.
        if (engine::AnimationState* state = sword->state()) state->setAnimation(0, kLongSwordIdleAniName, true);
    }

    ::SecondTarget* timing = SecondTarget.get();
    if (!timing) {
        engine::DebugLog::error("SecondTarget does not exist: the second battle has no timing target");
    } else {
        Helper::ActiveGameObject(timing, true);
        // A count of 0 means the timing target has no rhythm yet, so it is given one; later
        // entries restart it with the one it has.
        if (SecondBossFightCount == 0) {
            std::vector<float> pattern;
            // The draw moves the maker's bag even on the first boss, whose rhythm is fixed.
            if (TargetMaker* maker = TargetMaker::instance.get()) pattern = maker->GetSecondTargetExternalWallTimePattern();
            // Must follow the draw above, as it overwrites the result with the fixed rhythm.
            if (GameManager::Stage() == StageBlock::kFirstBossStage) pattern = {kFirstBossWallSeconds};
            if (pattern.empty()) engine::DebugLog::error("No wall time pattern for the second battle");
            timing->Init2(&pattern);
        } else {
            timing->Restart();
        }
    }
    // Raised after the branch above, so that the first entry still sees 0.
    SaturatingIncrement(SecondBossFightCount);
}

// ---- the swing and its blows ----

bool GamePlayManager::CanSwingLongSword() const {
    // The leading :: is needed: inside this class the plain name SecondTarget is the member, which
    // hides the type. This query shares the Hit and inner-circle tests with SwingLongSword, adds
    // SecondBattle, and changes nothing.
    const ::SecondTarget* timing = SecondTarget.get();
    if (!SecondBattle || !timing || timing->Hit) return false;
    return GameManager::Stage() != StageBlock::kFirstBossStage || timing->IsInnerCircleTimeForFirstBossBattle();
}

// Starts the swing animation and no more. The damage comes later, when the animation fires its
// blow events into LongSwordAnimationState_Event.
void GamePlayManager::SwingLongSword() {
    ::SecondTarget* timing = SecondTarget.get();
    if (!timing) return;
    // On the first boss a mistimed swing is refused outright. On later bosses it goes ahead, and
    // its blows may land as outer hits.
    if (GameManager::Stage() == StageBlock::kFirstBossStage && !timing->IsInnerCircleTimeForFirstBossBattle()) return;
    if (timing->Hit) return;  // one swing per wall cycle
    // Guards the modulo below against a division by zero, and comes before Hit is set so that a
    // refused swing does not use up the wall cycle.
    if (AniNames.empty()) {
        engine::DebugLog::error("AniNames is empty: the longsword cannot swing");
        return;
    }
    timing->Hit = true;
    if (engine::AnimationState* state = stateOf(LongSwordSkeletonAnimation.get()))
        state->setAnimation(0, AniNames[size_t(SwordHit) % AniNames.size()], false);
    // Raised after the animation is chosen, so between swings SwordHit points at the next one.
    // With three names, counts 0, 1, 2, 3 play entries 0, 1, 2 and 0 again.
    SaturatingIncrement(SwordHit);
}

// Finds the animation the next swing would play, by the same index as SwingLongSword, and returns
// the time of its first recognised blow event, counted from the animation's start. A missing
// sword, animation or event gives 0, which a caller can't tell from a blow at the very start.
double GamePlayManager::NextSwingBlowDelaySeconds() const {
    const engine::SkeletonAnimation* sword = LongSwordSkeletonAnimation.get();
    const engine::SkeletonData* data = sword ? sword->skeletonData() : nullptr;
    if (!data || AniNames.empty()) return 0;
    const engine::Animation* swing = data->findAnimation(AniNames[size_t(SwordHit) % AniNames.size()]);
    if (!swing) return 0;
    for (const engine::Event& e : swing->events)
        if (GetLongSwordHitEventInfo(e.data)) return e.timeSeconds;
    return 0;
}

// Matches by address first: the event data must be one of those in SwordSpineEvents. An event from
// elsewhere that merely shares a name is rejected.
const LongSwordHitEventInfo* GamePlayManager::GetLongSwordHitEventInfo(const engine::EventData* eventData) const {
    if (!eventData) return nullptr;
    if (std::find(SwordSpineEvents.begin(), SwordSpineEvents.end(), eventData) == SwordSpineEvents.end()) return nullptr;
    return GetLongSwordHitEventInfo(eventData->name);
}

// The result points into LongSwordHitEventInfos, so it is valid only while that list is unchanged.
// With duplicate names the first entry wins.
const LongSwordHitEventInfo* GamePlayManager::GetLongSwordHitEventInfo(const std::string& EventName) const {
    for (const LongSwordHitEventInfo& info : LongSwordHitEventInfos)
        if (info.EventName == EventName) return &info;
    return nullptr;
}

void GamePlayManager::LongSwordAnimationState_Event(engine::TrackEntry&, const engine::Event& e) {
    TargetMask* mask = CurrentMask.get();
    // One swing may fire several blows. After the deciding one CurrentMask is empty, so the rest
    // stop here and NextLevel is not called again.
    if (!mask || mask->curHp == 0) return;
    const LongSwordHitEventInfo* info = GetLongSwordHitEventInfo(e.data);
    if (!info) {
        engine::DebugLog::error("event Info is null");
        return;
    }

    if (engine::SkeletonAnimation* effect = LongSwordHitEffectAnimation.get()) {
        // Each blow event has its own angle, so the effect is turned before it is played.
        effect->transform().setLocalRotation(info->Deg);
        PlayEffectOnce(effect, kLongSwordHitEffectAniName);
    }
    ProcessDamageEffect();

    ::SecondTarget* timing = SecondTarget.get();
    // Judged when the blow lands, not when the swing began, and separately for each blow: one
    // swing can land both inside and outside the circle.
    if (timing && timing->IsInnerCircleTime()) {
        // Held at 0 so an excess blow can't go negative: 2 points left and 3 damage give 0, the
        // value the test at the top of this method looks for.
        mask->curHp = std::max(mask->curHp - GetLongswordDamage(), 0);
        if (HPBar) HPBar->UpdateHPBar(mask->curHp);
        // SwordHit was already raised by this swing, so the side alternates per swing, while blows
        // of the same swing share a side.
        mask->PlayHit(SwordHit % 2 == 0);
        if (sound()) sound()->PlaySwordCoreHit();
    } else {
        if (timing) timing->OnOuterHit();
        if (sound()) sound()->PlaySwordHit();
    }

    // Outer hits pass through here too; they left curHp as it was, so they return.
    if (mask->curHp > 0) return;
    // The boss is beaten.
    if (Target* owner = mask->Owner.get()) owner->DestroyMe2();
    if (timing) timing->Stop();
    CurrentMask.reset();
    // Cleared before NextLevel so that the countdown check can't send a beaten boss back to the
    // knives.
    SecondBattle = false;
    NextLevel();
}

// ---- the countdown and the way back ----

void GamePlayManager::CheckSecondBattleRemainTime() {
    if (!SecondBattle) return;
    const double elapsed = now() - SecondBattleStartTime;
    // Whole seconds left, rounded up. With a limit of 10, 6.2 seconds elapsed leave 3.8, shown as
    // 4. The tolerance covers summed frame times that fall just short: at 4.9999999 elapsed the
    // result is 5, where a bare ceil would give 6.
    const double left = std::max(std::ceil(double(MaxSecondBattleTime) - elapsed - kSameInstantSeconds), 0.0);
    const int secondsLeft = int(left);
    if (secondsLeft >= 1 && secondsLeft <= kCountdownSeconds) {
        // The labels are ordered from five down to one: 5 seconds left is index 0, 1 second left
        // is index 4. They are switched on here and hidden together in ReturnToFirstBossBattle.
        const size_t index = size_t(kCountdownSeconds - secondsLeft);
        if (index < SecondFightRemainSeconds.size()) Helper::ActiveGameObject(SecondFightRemainSeconds[index], true);
    }
    // Strictly past the limit: at the limit itself, within the tolerance, the battle still runs
    // until a later check.
    if (elapsed > double(MaxSecondBattleTime) + kSameInstantSeconds) ReturnToFirstBossBattle();
}

// The time ran out with the boss still standing. Unlike the defeat, this keeps CurrentMask, so the
// fight goes on against the same target.
void GamePlayManager::ReturnToFirstBossBattle() {
    if (!SecondBattle) return;
    SecondBattle = false;
    if (SecondTarget) SecondTarget->Stop();

    Helper::ActiveGameObject(LongSwordSkeletonAnimation, false);
    Helper::ActiveGameObject(LongSwordHitEffectAnimation, false);
    Helper::ActiveGameObject(HPBar, false);
    // All labels are hidden, since the countdown leaves those it has shown switched on.
    for (const engine::Ref<engine::Text>& label : SecondFightRemainSeconds) Helper::ActiveGameObject(label, false);
    Helper::ActiveGameObject(ComboText, false);
    DisplaySecondTargetTouch(false);

    SetupHand();
    if (TargetMask* mask = CurrentMask.get())
        if (Target* owner = mask->Owner.get()) owner->Restore();
    BossFirstBattleReturnTime = now();
}

void GamePlayManager::DisplaySecondTargetTouch(bool show) {
    // Other stages return before the label is touched, for hiding as well as showing.
    if (GameManager::Stage() != StageBlock::kFirstBossStage) return;
    Helper::ActiveGameObject(SecondTargetTouchText, show);
}

// ---- the defeat ----

int GamePlayManager::GetBossClearRewardCoin() const {
    // A stage below 1 counts as 1. Stage 10 gives 19 / 10 = 1 started ten and 5 coins; stage 15
    // gives 24 / 10 = 2 and 10 coins; stage 55 gives 6, whose 30 coins are cut to 25.
    const int stage = std::max(GameManager::Stage(), 1);
    const int startedTens = (stage + 9) / 10;
    return std::min(kRewardCoinsPerTenStages * startedTens, kMaxBossRewardCoins);
}

void GamePlayManager::OnBossFightEnd() {
    // The reward and the clear's funnel marker are kept together.
    engine::Preferences::Batch rewardWrites;
    // Has to run before the stage number moves on, because it reads GameManager::Stage() to pick
    // the event. The reward below depends on the same order.
    LogBossClear();
    if (sound()) sound()->PlayBossStageClear();
    Helper::ActiveGameObject(HPBar, false);

    const int reward = GetBossClearRewardCoin();
    GameManager::SetCoin(SaturatingAdd(GameManager::Coin(), reward));
    ShowCoinAni(reward);

    Helper::ActiveGameObject(bossFightEnd, true);
    // The state taken at start-up, whose events StartGame listens to.
    engine::AnimationState* defeat = bossDefeatAnimationState;
    // If the animation has the marked event, the next stage is set up while it still plays; its
    // end then just hides the overlay.
    engine::TrackEntry* entry = defeat ? defeat->setAnimation(0, bossDefeatAniName, false) : nullptr;
    if (!entry) {
        // Nothing would ever start the next stage.
        engine::DebugLog::error("The boss defeat animation cannot play: the next stage starts at once");
        Helper::ActiveGameObject(bossFightEnd, false);
        GameManager::SetStage(SaturatingAdd(GameManager::Stage(), 1));
        SetupGame();
        return;
    }
    // An animation without the marked event would leave the run without a next stage; its end
    // starts the stage instead.
    const bool marked = FiresEvent(entry->animation(), switchBackgroundEvent);
    if (!marked)
        engine::DebugLog::error("The boss defeat animation has no event '" + switchBackgroundEvent +
                                "': the next stage starts at its end");
    const engine::Ref<GamePlayManager> self(this);
    entry->onComplete = [self, marked](engine::TrackEntry&) {
        if (!self) return;
        if (sound()) sound()->PlayNextThemaStart();
        Helper::ActiveGameObject(self->bossFightEnd, false);
        // With the marked event, BossDefeatAnimationState_Event has already moved the stage on;
        // doing it here as well would skip one.
        if (!marked) {
            GameManager::SetStage(SaturatingAdd(GameManager::Stage(), 1));
            self->SetupGame();
        }
    };
}

// Each event of the marked name advances the stage by one, so the defeat animation must fire it
// once per play.
void GamePlayManager::BossDefeatAnimationState_Event(engine::TrackEntry&, const engine::Event& e) {
    if (e.name() != switchBackgroundEvent) return;
    // The number changes before the set-up, so that stage-dependent choices such as GetBossMaxHp
    // see the new stage.
    GameManager::SetStage(SaturatingAdd(GameManager::Stage(), 1));
    SetupGame();
}

// ---- the funnel ----

void GamePlayManager::LogBossStart() {
    // Just two boss stages are part of the funnel; on other stages nothing is logged.
    const int stage = GameManager::Stage();
    if (stage == StageBlock::kFirstBossStage) GameManager::LogFirebaseEvent(GameManager::LogEventType::first_boss_start);
    if (stage == kSecondBossStage) GameManager::LogFirebaseEvent(GameManager::LogEventType::sec_boss_start);
}

void GamePlayManager::LogBossClear() {
    const int stage = GameManager::Stage();
    if (stage == StageBlock::kFirstBossStage) GameManager::LogFirebaseEvent(GameManager::LogEventType::first_boss_clear);
    if (stage == kSecondBossStage) GameManager::LogFirebaseEvent(GameManager::LogEventType::sec_boss_clear);
}

// GameOver calls this for a failure on any stage, so the stage tests here also filter out normal
// stages.
void GamePlayManager::LogBossFail() {
    const int stage = GameManager::Stage();
    if (stage == StageBlock::kFirstBossStage) GameManager::LogFirebaseEvent(GameManager::LogEventType::first_boss_fail);
    if (stage == kSecondBossStage) GameManager::LogFirebaseEvent(GameManager::LogEventType::sec_boss_fail);
}
