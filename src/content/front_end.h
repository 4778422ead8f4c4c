#pragma once
// The front end's scenes and the pieces every scene shares with it.
//
// Object paths (for scripted clicks and tests), among others:
//   SplashScene: Canvas/Logo (LogoAni).
//   HomeScene: Canvas/Background, Canvas/Title, Canvas/BestStage/HighStageText,
//              Canvas/Ninja/NinjaSwordGraphic, Canvas/Ninja/NinjaDaggerGraphic,
//              Canvas/giftButton (giftLable), Canvas/DecTimeButton, Canvas/ShopButton,
//              Canvas/SettingButton, Canvas/RateButton, Canvas/PlayButton,
//              Canvas/DailyButton (DateLabel, BestLabel),
//              Canvas/LoadingScreen (LoadingBar), Canvas/SettingUI, Canvas/Toast, MainMenu,
//              Canvas/KnifeShop (the weapon shop, as in the game scene: content/knife_shop_ui.h).
//   HomeScene and GameScene: Canvas/SettingUI/bg, Canvas/SettingUI/UIParent (BGMToggle,
//              soundToggle, vibrationToggle, TermsButton, PrivacyButton, CloseButton).
//   Every scene (persistent): GeneralFunction/CoinCounter/appleLbl, GeneralFunction/HitGetCoinText,
//              GeneralFunction/GiftOverlay, GeneralFunction/AgreementWindow (TermToggle,
//              PersonalInfoToggle, ConfirmButton), GeneralFunction/InputBlock,
//              GeneralFunction/QuitGamePopup (BannerBackImg, ContinueButton, QuitButton).
#include "platform/audio/audio.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kSplashSceneName = "SplashScene";
inline constexpr const char* kHomeSceneName = "HomeScene";

/// Registers the splash and the home scene.
void registerFrontEndScenes();

/// Creates the persistent front-end object unless one exists (every scene calls this, so that a
/// run started in any scene has one).
void buildGeneralFunction();
/// Where the persistent coin counter sits below the top right corner, canvas units: each scene
/// places it clear of its own top row.
inline constexpr float kCoinCounterTopInset = 34;
inline constexpr float kGameCoinCounterTopInset = 102;
void placeCoinCounter(float topInset);
/// The sound manager (kept across loads; a later one removes itself) and the scene's music player.
void buildSceneAudio();
/// The settings panel under a canvas (hidden until opened).
void buildSettingsPanel(engine::GameObject& canvas);

/// The splash's jingle.
engine::AudioClipPtr logoJingleClip();

}  // namespace content
