#pragma once
// The home screen: music, best stage, the character with the equipped weapons, the free-gift
// timer, and the way into play, the shop and the settings.
#include <string>
#include <vector>

#include "foundation/local_time.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class SkeletonGraphic;
class Text;
}  // namespace engine

class MainMenu : public engine::Component {
public:
    static engine::Ref<MainMenu> instance;
    /// Minutes between gifts (also the first wait of a fresh install).
    static constexpr int timeForNextGift = 480;
    static constexpr const char* kGiftReadyText = "READY!!";

    int minGiftApple = 100;
    int maxGiftApple = 150;  // exclusive

    engine::Ref<engine::Button> giftButton;
    engine::Ref<engine::Text> giftLable;
    engine::Ref<engine::CanvasGroup> giftLableCanvasGroup;
    /// The rewarded-video button of the gift; its advert and reward come with the advert service.
    engine::Ref<engine::GameObject> DecTimeButton;
    engine::Ref<engine::Button> DecTimeButtonComp;
    engine::Ref<engine::Text> HighStageText;
    engine::Ref<engine::SkeletonGraphic> NinjaDaggerGraphic;
    std::vector<std::string> DaggerSkinNames;
    engine::Ref<engine::SkeletonGraphic> NinjaSwordGraphic;
    std::vector<std::string> SwordSkinNames;
    engine::Ref<engine::SkeletonGraphic> BackgroundGraphic;
    std::vector<std::string> BackgroundSkinNames;
    /// The daily run's button: today's date, and today's best once there is one.
    engine::Ref<engine::Button> DailyButton;
    engine::Ref<engine::Text> DailyDateText;
    engine::Ref<engine::Text> DailyBestText;
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::Image> LoadingBar;

    /// The gift label for a remaining time: hours (0 … 23, whole days dropped), minutes and
    /// seconds, each at least two digits, joined by ":".
    static std::string GiftTimeText(TimeSpan remaining);

    void OnPlayClick();
    /// Starts today's daily run: the game scene with the date's stages, no continue offer.
    void OnDailyClick();
    /// The daily button's date and today's best (a line saying what the run is until today has a
    /// finished daily run). Runs
    /// every second, so that the button turns to the new day at midnight.
    void UpdateDailyButton();
    /// The daily button's lower line for today's best stage (0: none yet).
    static std::string DailyBestLine(int bestStage);
    void OnGiftClick();
    void OpenShopUI();
    void OpenSettingUI();
    void RateGame();

    void UpdateHighStageText();
    void UpdateLoadingBar(float progress);
    void UpdateNinjaWeapon();
    void OnUpperWindowClosed() {}
    void updateGiftStatus();
    void DecGiftTimeHour(int Hour);

    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    void SetupBackgroundSkin();
};
