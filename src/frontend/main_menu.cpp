/*
 * Runs the home screen from three sources: the start-up calls, two one-second timers that redraw
 * the gift and daily labels, and the button handlers. Gift time, coins and equipped indices are
 * read back from GameManager at every redraw, so a handler changes the stored value first and then
 * calls the matching update method. Both play buttons set the shared dailyRun() state before they
 * ask GeneralFunction to load the same game scene. Widgets are optional throughout, and a missing
 * one is skipped.
 */
#include "frontend/main_menu.h"
#include "foundation/saturating.h"

#include <algorithm>
#include <cstdio>

#include "audio/music.h"
#include "foundation/daily_record.h"
#include "foundation/daily_run.h"
#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "frontend/general_function.h"
#include "frontend/knife_shop.h"
#include "frontend/setting_ui.h"
#include "platform/app/app_services.h"
#include "platform/core/random.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_widgets.h"
#include "platform/store/preferences.h"
#include "services/rewarded_video_button.h"

engine::Ref<MainMenu> MainMenu::instance;

namespace {

constexpr double kGiftStatusPeriodSeconds = 1.0;
constexpr double kBlinkHalfSeconds = 0.4;

/// Skin i of names, i clamped into the array; returns the skeleton's pose refreshed at once.
void showSkin(engine::SkeletonGraphic* graphic, const std::vector<std::string>& names, int index) {
    // An empty list has to return here, since the clamp below would otherwise get an upper bound
    // of -1.
    if (!graphic || names.empty() || !graphic->skeleton()) return;
    const int i = std::clamp(index, 0, int(names.size()) - 1);
    graphic->skeleton()->setSkin(names[size_t(i)]);
    // Slots go back to their setup pose so that they take attachments from the new skin instead of
    // keeping those of the previous one.
    graphic->skeleton()->setSlotsToSetupPose();
    graphic->refreshPose();
}

}  // namespace

void MainMenu::onCreated() {
    instance = this;
    // The callback holds a Ref rather than a bare pointer, so a refresh arriving after this menu
    // is gone does nothing. Its int argument is ignored because UpdateHighStageText reads the
    // stage again.
    GameManager::SetLabelRefresh(GameManager::LabelOwner::MainMenu, *this, [self = engine::Ref<MainMenu>(this)](int) {
        if (MainMenu* menu = self.get()) menu->UpdateHighStageText();
    });
}

void MainMenu::onDestroyed() { GameManager::ClearLabelRefresh(GameManager::LabelOwner::MainMenu, *this); }

void MainMenu::onStarted() {
    // On a first launch the gift timer and the home screen's funnel marker are written here, together.
    engine::Preferences::Batch firstWrites;
    if (Music* music = Music::instance) music->Play(Music::Type::MainMusic);
    updateGiftStatus();
    invokeRepeating("updateGiftStatus", kGiftStatusPeriodSeconds, kGiftStatusPeriodSeconds, [this] { updateGiftStatus(); });
    UpdateNinjaWeapon();
    UpdateHighStageText();
    UpdateNinjaWeapon();
    SetupBackgroundSkin();
    UpdateDailyButton();
    invokeRepeating("UpdateDailyButton", kGiftStatusPeriodSeconds, kGiftStatusPeriodSeconds, [this] { UpdateDailyButton(); });
    // UpdateLoadingBar later writes the load progress straight into this fill.
    if (LoadingBar) LoadingBar->fillAmount = 0;
    GameManager::LogFirebaseEvent(GameManager::LogEventType::main_entry);
    if (GeneralFunction* front = GeneralFunction::instance.get()) front->CheckAgreement();
    // The advert may end after the menu is gone, hence the Ref in the callback. DecGiftTimeHour
    // only moves the stored time, so the label is redrawn right after it.
    if (RewardedVideoButton* video = DecTimeButton ? DecTimeButton->getComponent<RewardedVideoButton>() : nullptr)
        video->OnAdRewarded = [self = engine::Ref<MainMenu>(this)] {
            if (MainMenu* menu = self.get()) {
                menu->DecGiftTimeHour(1);
                menu->updateGiftStatus();
            }
        };
}

// ---- the gift ----

std::string MainMenu::GiftTimeText(TimeSpan remaining) {
    using namespace std::chrono;
    // Fractions of a second are cut off, then each unit wraps on its own: 28,799 s gives 07:59:59,
    // and 90,061 s (25 h 1 min 1 s) gives 01:01:01.
    const auto total = duration_cast<seconds>(remaining).count();
    const long long hours = (total / 3600) % 24;
    const long long minutes = (total / 60) % 60;
    const long long secs = total % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, secs);
    return text;
}

// Switches between two states: gift ready, with the claim button on and the video button off, or
// still waiting, with the reverse and a countdown. Called by the timer and directly after a
// change, so it must be cheap to repeat.
void MainMenu::updateGiftStatus() {
    if (GameManager::GiftAvalible()) {
        if (giftButton) giftButton->interactable = true;
        if (DecTimeButtonComp) DecTimeButtonComp->interactable = false;
        if (engine::CanvasGroup* group = giftLableCanvasGroup.get()) {
            auto get = [g = engine::Ref<engine::CanvasGroup>(group)] { return g ? g->alpha : 0.0f; };
            auto set = [g = engine::Ref<engine::CanvasGroup>(group)](float a) {
                if (g) g->alpha = a;
            };
            // Fading out and back takes 0.4 + 0.4 = 0.8 s, which fits in the one-second timer
            // period, so one blink ends before the next tick starts another. The second fade runs
            // even if the gift is claimed in between, which brings the label back to full alpha.
            engine::tween::fade(group->gameObject(), get, set, 0.0f, kBlinkHalfSeconds).onComplete([group = engine::Ref<engine::CanvasGroup>(group), get, set] {
                if (group) engine::tween::fade(group->gameObject(), get, set, 1.0f, kBlinkHalfSeconds);
            });
        }
        if (giftLable) giftLable->text = kGiftReadyText;
        return;
    }
    if (giftButton) giftButton->interactable = false;
    if (DecTimeButtonComp) DecTimeButtonComp->interactable = true;
    if (giftLable) giftLable->text = GiftTimeText(GameManager::RemendingTimeSpanForGift());
}

void MainMenu::OnGiftClick() {
    // The upper bound is exclusive: 100 and 150 give 100 to 149 coins.
    const int amount = engine::Random::shared().range(minGiftApple, maxGiftApple);
    {
        // The gift and the next gift's time go together: a gift paid is never paid again.
        engine::Preferences::Batch claim;
        GameManager::SetCoin(SaturatingAdd(GameManager::Coin(), amount));
        // The wait counts from the claim, not from when the gift became ready, so a late claim
        // moves the next one back too.
        GameManager::SetNextGiftTime(LocalClock::Now() + std::chrono::minutes(timeForNextGift));
    }
    updateGiftStatus();
    if (GeneralFunction* front = GeneralFunction::instance.get()) front->ShowCoinAni(amount);
}

void MainMenu::DecGiftTimeHour(int Hour) {
    // The first read of the gift time writes it too.
    engine::Preferences::Batch shorten;
    // There is no lower limit: with 40 minutes left, one hour off stores a time 20 minutes in the
    // past.
    GameManager::SetNextGiftTime(GameManager::NextGiftTime() - std::chrono::hours(Hour));
}

// ---- buttons ----

void MainMenu::OnPlayClick() {
    // dailyRun() outlives the scene, so a date left by an earlier daily run must be emptied before
    // an ordinary one.
    dailyRun().date.clear();
    dailyRun().watching = false;
    GameManager::LogFirebaseEvent(GameManager::LogEventType::gameplay_button_click);
    if (LoadingScreen) LoadingScreen->setActive(true);
    GameManager::LogFirebaseEvent(GameManager::LogEventType::load_start);
    if (GeneralFunction* front = GeneralFunction::instance.get()) front->LoadSceneByNameAsync("GameScene");
}

void MainMenu::OnDailyClick() {
    if (LoadingScreen) LoadingScreen->setActive(true);
    // The date is taken now and kept for the whole run, across midnight too.
    dailyRun().date = localDateText();
    dailyRun().watching = false;  // the player's own run, whatever was watched before
    if (GeneralFunction* front = GeneralFunction::instance.get()) front->LoadSceneByNameAsync("GameScene");
}

void MainMenu::OpenShopUI() {
    if (KnifeShop* shop = KnifeShop::instance.get()) shop->ShowShop();
}

void MainMenu::OpenSettingUI() {
    if (SettingUI* settings = SettingUI::instance.get()) settings->ShowUI();
}

void MainMenu::RateGame() {
    GameConfig* config = GameConfig::instance.get();
    if (!config) return;
    // The two parts are joined with nothing between them, so the prefix must end exactly where the
    // package ID begins.
    engine::AppServices::openURL(config->storeDetailsURLPrefix + config->androidPackageID);
}

// ---- labels and looks ----

void MainMenu::UpdateHighStageText() {
    if (HighStageText) HighStageText->text = std::to_string(GameManager::HighStage());
}

std::string MainMenu::DailyBestLine(int bestStage) {
    return bestStage > 0 ? "TODAY'S BEST " + std::to_string(bestStage) : "NOT PLAYED YET";
}

void MainMenu::UpdateDailyButton() {
    const std::string today = localDateText();
    const DailyRecord record = loadDailyRecord();
    if (DailyDateText) DailyDateText->text = "DAILY " + today;
    // A record from another day counts as stage 0: yesterday's best of 12 shows as NOT PLAYED YET
    // today.
    if (DailyBestText) DailyBestText->text = DailyBestLine(record.date == today ? record.bestStage : 0);
}

void MainMenu::UpdateLoadingBar(float progress) {
    if (LoadingBar) LoadingBar->fillAmount = progress;
}

// Also called by the shop through refreshHomeWeapons. An index beyond a skin list shows that
// list's last skin.
void MainMenu::UpdateNinjaWeapon() {
    showSkin(NinjaDaggerGraphic.get(), DaggerSkinNames, GameManager::SelectedKnifeIndex());
    showSkin(NinjaSwordGraphic.get(), SwordSkinNames, GameManager::SelectedMeleeWeaponIndex());
}

void MainMenu::SetupBackgroundSkin() {
    if (BackgroundSkinNames.empty()) return;
    // The upper bound is exclusive, so size() itself is not drawn; the check above keeps the range
    // from being empty.
    const int i = engine::Random::look().range(0, int(BackgroundSkinNames.size()));
    showSkin(BackgroundGraphic.get(), BackgroundSkinNames, i);
}
