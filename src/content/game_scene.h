#pragma once
// The game scene: the camera, the controller with every field it reads, the target maker, the
// hand, the effects, the background and scenery, and the UI canvas with the HUD, the continue
// popup, the result screen, the coin overlay, the boss overlays and the toast.
//
// Object paths (for scripted clicks and tests), among others:
//   Canvas/HUD/StageLabel, Canvas/HUD/StageIcons/Icon1 … Icon5 (children NoProgress, Progress),
//   Canvas/HUD/HPBar, Canvas/HUD/ComboText, Canvas/HUD/KnifeCounter,
//   Canvas/ContinuePopup (TimerGraphic, ContinueAdFreeContButton, NoThanksButton),
//   Canvas/ResultView (StageLabel, BestStageText, RestartButton, HomeButton, ShopButton,
//                      SettingButton, ShareButton, FreeCoinButtonRoot),
//   Canvas/GiftOverlay/GiftBlackScreen/FreeGiftCoinCount, Canvas/GiftOverlay/GiftCoinAnimation,
//   Canvas/BossFightStart, Canvas/BossFightEnd, Canvas/Toast,
//   GamePlayManager, TargetMaker, CircleSpawnPoint, CircleReachPoint, KnifeSpawnPoint, Hand.
#include "platform/core/math.h"

namespace engine {
class Scene;
}

namespace content {

/// The scene's name.
inline constexpr const char* kGameSceneName = "GameScene";

/// Half the visible height of the main camera, world units (16 units are visible, 9 across).
inline constexpr float kGameCameraOrthographicSize = 8.0f;
/// How far down from the top of the screen the HUD's rows reach (the stage label, its icons,
/// the HP bar and the coin counter beside the icons), canvas units of the 1080 x 1920 canvas.
inline constexpr float kHudDepthCanvasUnits = 250;
inline constexpr float kCanvasUnitsPerWorldUnit = 1920.0f / (2 * kGameCameraOrthographicSize);
/// How far from a ring's centre the knives in it reach, world units: a knife stuck in a marble
/// (which stands out of the rim) reaches farthest, a thrown one in a segment about 3.7, a built-in
/// one 3.6. And the room kept between them and the HUD.
inline constexpr float kRingReachWithKnives = 3.92f;
inline constexpr float kRoomBelowHud = 0.02f;
/// Where targets are created (above the top of the screen) and where they settle: low enough
/// that the knives on a ring turned to the top stay clear of the HUD.
inline constexpr engine::Vec3 kCircleSpawnPoint{0, 11, 0};
inline constexpr engine::Vec3 kCircleReachPoint{
    0, kGameCameraOrthographicSize - kHudDepthCanvasUnits / kCanvasUnitsPerWorldUnit - kRingReachWithKnives - kRoomBelowHud,
    0};
/// Where the readied knife waits, and the hand holds it.
inline constexpr engine::Vec3 kKnifeSpawnPoint{0, -5.5f, 0};

/// A debug start for practice and tests: every game scene built from now on starts its run at
/// stage (the controller's isDebug and cLevel); 0 goes back to starting at stage 1.
void setDebugStartStage(int stage);

/// Registers the game scene's builder with the engine under kGameSceneName.
void registerGameScene();

/// Builds the game scene into scene (the registered builder; runs between frames).
void buildGameScene(engine::Scene& scene);

}  // namespace content
