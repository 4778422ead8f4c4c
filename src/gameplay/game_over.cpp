// The failed run: the failure animation, the one continue offer, the result screen with its
// records and analytics, and the result screen's buttons.
#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/sound_manager.h"
#include "foundation/daily_record.h"
#include "foundation/daily_run.h"
#include "foundation/game_config.h"
#include "foundation/saturating.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/selection.h"
#include "foundation/timer.h"
#include "foundation/toast.h"
#include "frontend/knife_shop.h"
#include "frontend/setting_ui.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife_counter.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_widgets.h"
#include "platform/store/preferences.h"
#include "targets/protector.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_mask.h"

namespace {
/// The last stage on which a failure goes straight to the result screen.
constexpr int kLastStageWithoutContinue = 4;
/// The last stage whose clear is a funnel event.
constexpr int kLastLoggedClearStage = 9;

SoundManager* sound() { return SoundManager::instance.get(); }
}  // namespace

// ---- failure and the continue offer ----

void GamePlayManager::GameOver() {
    GameManager::isGameOver = true;
    if (sound()) sound()->PlayPreGameOver();
    Helper::ActiveGameObject(PreGameOverAnimation, true);

    GameManager::SetGameOverCount(SaturatingAdd(GameManager::GameOverCount(), 1));
    if (GameManager::GameOverCount() == 1)
        GameManager::LogFirebaseEvent(GameManager::LogEventType::game_first_fail,
                                      {{"stage", int64_t(GameManager::Stage())}});
    LogBossFail();

    const engine::Ref<GamePlayManager> self(this);
    auto afterFailureAnimation = [self] {
        if (!self) return;
        // A daily run takes no continue: every player's run that day ends the same way.
        if (self->Continued_Game || GameManager::Stage() <= kLastStageWithoutContinue || isDailyRun())
            self->ShowGameOverPopup();
        else
            self->ShowContinuePopup();
    };
    engine::AnimationState* state = PreGameOverAnimation ? PreGameOverAnimation->state() : nullptr;
    engine::TrackEntry* entry = state ? state->setAnimation(0, GameOverAniName, false) : nullptr;
    if (entry)
        entry->onComplete = [afterFailureAnimation](engine::TrackEntry&) { afterFailureAnimation(); };
    else
        afterFailureAnimation();  // no animation to wait for: the run must still end
}

// The offer ends in one of three ways: continue, No Thanks, or the countdown animation running
// out. The last two both lead to the result screen through CancelAdsShow.
void GamePlayManager::ShowContinuePopup() {
    Helper::ActiveGameObject(adsShowView, true);
    if (sound()) sound()->PlayTimerSound();
    Helper::ActiveGameObject(ContinueAdFreeContButton, true);
    Helper::ActiveGameObject(NoThanksButton, false);
    const engine::Ref<GamePlayManager> self(this);
    // The decline button was hidden just above and comes back after this delay, so the countdown
    // is already running when it appears.
    Timer::Schedule(*this, kNoThanksDelaySeconds, [self] {
        if (self) self->ShowNoThanksButton();
    });
    engine::AnimationState* countdown = TimerGraphic ? TimerGraphic->state() : nullptr;
    if (!countdown) return;
    // The length of this animation is the length of the offer; no separate timer measures it.
    if (engine::TrackEntry* entry = countdown->setAnimation(0, TimerAniName, false))
        entry->onComplete = [self](engine::TrackEntry&) {
            if (self) self->CancelAdsShow();  // the offer expired
        };
}

void GamePlayManager::ShowNoThanksButton() { Helper::ActiveGameObject(NoThanksButton, true); }

void GamePlayManager::OnClickContinue() {
    if (sound()) sound()->StopTimerSound();
    engine::Preferences::Batch resume;
    GameManager::LogFirebaseEvent(GameManager::LogEventType::fail_continue);
    ContinueGame();
}

// Undoes the failure and resumes the same stage. The failure view is hidden and the flag cleared
// before a new knife is readied.
void GamePlayManager::ContinueGame() {
    Helper::ActiveGameObject(adsShowView, false);
    if (sound()) sound()->StopTimerSound();
    Helper::ActiveGameObject(PreGameOverAnimation, false);

    // Makes the next failure skip the offer.
    Continued_Game = true;
    // Gives back the knife that failed, and the counter is set to match: after 6 spawned knives
    // both stand at 5, and the next one is the sixth again.
    --totalSpawnKnife;
    GameManager::isGameOver = false;
    if (KnifeCounter* counter = KnifeCounter::intance.get()) counter->setHitedKnife(totalSpawnKnife);
    // With the failing knife still fading under the spawn point, the readying sequence of the
    // failing throw is waiting and readies the next knife once it is gone.
    if (KnifeSpawnPoint && KnifeSpawnPoint->children().empty()) GenerateKnife();
}

// Only an explicit refusal logs this event; an expired offer calls CancelAdsShow directly.
void GamePlayManager::OnClickNoThanksButton() {
    GameManager::LogFirebaseEvent(GameManager::LogEventType::fail_game_end);
    CancelAdsShow();
}

void GamePlayManager::CancelAdsShow() {
    if (sound()) sound()->StopTimerSound();
    Helper::ActiveGameObject(adsShowView, false);
    ShowGameOverPopup();
}

// ---- the result screen ----

void GamePlayManager::ShowGameOverPopup() {
    if (sound()) sound()->PlayDoorClose();
    Helper::ActiveGameObject(gameOverView, true);
    const int stage = GameManager::Stage();
    if (gameOverStageLbl) gameOverStageLbl->text = std::to_string(stage);
    if (isDailyRun()) {
        ShowDailyResult(stage);
    } else if (GameManager::HighStage() < stage) {
        GameManager::SetHighStage(stage);
        if (BestStageText) BestStageText->text = "NEW RECORD!!";
    } else if (BestStageText) {
        BestStageText->text = "BEST RECORD : " + std::to_string(GameManager::HighStage());
    }
    const bool daily = isDailyRun();
    Helper::ActiveGameObject(ResultTitleText, !daily);
    Helper::ActiveGameObject(DailyTitleText, daily);
    // A watched run's code carries no streak: the watcher's own would say nothing of that run.
    Helper::ActiveGameObject(DailyStreakText, daily && !dailyRun().watching);
    LogGameOver();
    const GameOverButtonSelect pick = GetSelectedIndex(&ButtonSelectEnums, &ButtonSelectRates);
    Helper::ActiveGameObject(FreeCoinButtonRoot, pick == GameOverButtonSelect::FreeCoin);
}

void GamePlayManager::ShowDailyResult(int stage) {
    DailyRunState& daily = dailyRun();
    daily.resultCode = daily.replayCode ? daily.replayCode() : std::string();
    DailyRecord record = loadDailyRecord();
    if (!daily.watching) {
        record = afterDailyRun(record, daily.date, stage, daily.resultCode);
        saveDailyRecord(record);
        engine::AnalyticsSdk::logEvent("daily_end", {{"date", daily.date}, {"stage", int64_t(stage)}});
    }
    const int best = record.date == daily.date ? std::max(record.bestStage, stage) : stage;
    if (DailyTitleText) DailyTitleText->text = "DAILY " + daily.date;
    if (BestStageText) BestStageText->text = "TODAY'S BEST : " + std::to_string(best);
    if (DailyStreakText) DailyStreakText->text = "STREAK : " + std::to_string(streakOn(record, daily.date));
}

std::string GamePlayManager::DailyWatchPage() {
    if (!dailyRun().watchPageAddress.empty()) return dailyRun().watchPageAddress;
    const GameConfig* config = GameConfig::instance.get();
    return config ? config->webPlayURL : GameConfig().webPlayURL;
}

// Follows the current mask to its target to find which protector and rotation the player failed
// against. With no target nothing is logged; a target lacking either part leaves only a debug
// line.
void GamePlayManager::LogGameOver() {
    const TargetMask* mask = CurrentMask.get();
    const Target* target = mask ? mask->Owner.get() : nullptr;
    if (!target) return;
    const Protector* protector = target->protector.get();
    const RandomProtectRotation* rotation = target->protectRotation.get();
    if (!protector || !rotation) {
        engine::DebugLog::log("No balance code: the target has no protector or rotation");
        return;
    }
    const std::string code = GetCodeForBalancing(protector->No, rotation->No);
    engine::AnalyticsSdk::logEvent("event_game_over_pattern", {{"balance_code", code}});
}

std::string GamePlayManager::GetCodeForBalancing(int ProtectorNo, int RandomRotationNo) const {
    char numbers[32];
    // Protector 3 with rotation 12 gives "03,12", so the code is N03,12 on stage 7 and B03,12 on
    // stage 10. Two digits are a minimum, and the buffer has room for any two ints.
    std::snprintf(numbers, sizeof numbers, "%02d,%02d", ProtectorNo, RandomRotationNo);
    return (IsBossStage(GameManager::Stage()) ? "B" : "N") + std::string(numbers);
}

void GamePlayManager::LogClearNormalStage() {
    const int stage = GameManager::Stage();
    // Leaves stages 1 to 4 and 6 to 9; stage 5 is a boss stage.
    if (IsBossStage(stage) || stage < 1 || stage > kLastLoggedClearStage) return;
    GameManager::LogFirebaseEvent(GetNormalStageClearLogEventType(stage));
}

GameManager::LogEventType GamePlayManager::GetNormalStageClearLogEventType(int Stage) {
    using Type = GameManager::LogEventType;
    const std::string name = "stage_" + std::to_string(Stage);
    // Searches by name, from the value after none up to fail_game_end. An event placed outside
    // that span in the enum would not be found, and the result would be none.
    for (int value = int(Type::none) + 1; value <= int(Type::fail_game_end); ++value)
        if (name == GameManager::LogEventName(Type(value))) return Type(value);
    return Type::none;
}

// ---- buttons ----

void GamePlayManager::RestartGame() {
    // Another go at the daily run is today's run, whatever date the last one had, and the
    // player's own, after a watched one too.
    if (isDailyRun()) {
        dailyRun().date = localDateText();
        dailyRun().watching = false;
    }
    engine::Engine::current().loadScene("GameScene");
}

void GamePlayManager::BackToHome() {
    dailyRun().date.clear();  // home again: the next run is a normal one unless DAILY is pressed
    dailyRun().watching = false;
    engine::Engine::current().loadScene("HomeScene");
}

void GamePlayManager::OpenShop() {
    if (KnifeShop* shop = KnifeShop::instance.get()) shop->ShowShop();
}

void GamePlayManager::OnCloseKnifeShop() {}

void GamePlayManager::SettingClick() {
    if (SettingUI* settings = SettingUI::instance.get()) settings->ShowUI();
}

// Has no path of its own: both buttons end in the same share call.
void GamePlayManager::FBClick() { ShareClick(); }

void GamePlayManager::ShareClick() {
    const std::string line = ShareLine(GameManager::Stage());
    const engine::ShareOutcome outcome = engine::AppServices::share(line);
    Toast* toast = Toast::instance.get();
    if (!toast) return;
    // The share sheet speaks for itself; a copy needs saying, or the player sees nothing happen.
    if (outcome == engine::ShareOutcome::CopiedToClipboard)
        toast->ShowMessage("Copied to the clipboard: " + ShownShareLine(line), kShareToastSeconds);
    else if (outcome == engine::ShareOutcome::Failed)
        toast->ShowMessage("Could not share this time.", kShareToastSeconds);
}

std::string GamePlayManager::ShownShareLine(const std::string& line) {
    // A replay code grows with the run; the toast shows where it starts, not all of it.
    const size_t code = line.find(kReplayLinkMark);
    if (code == std::string::npos) return line;
    const size_t end = code + std::string(kReplayLinkMark).size() + kShownCodeCharacters;
    return end < line.size() ? line.substr(0, end) + "..." : line;
}

std::string GamePlayManager::ShareLine(int stage) {
    if (isDailyRun()) {
        const DailyRunState& daily = dailyRun();
        const std::string& code = daily.resultCode;
        const std::string link = code.empty() ? std::string() : replayWatchLink(DailyWatchPage(), code);
        return dailyShareLine(daily.date, stage, streakOn(loadDailyRecord(), daily.date), link);
    }
    return "I reached stage " + std::to_string(stage) + " in Ringblade!";
}

void GamePlayManager::OnClickLeaderBoard() {}
