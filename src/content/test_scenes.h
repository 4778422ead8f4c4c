#pragma once
// The two test scenes: one kind of target over and over, for a developer to play.
//
// Object paths (for scripted clicks and tests), among others:
//   Canvas/HUD/Title, Canvas/HUD/Controls (HomeButton, ShopButton, SettingButton, ShareButton),
//   Canvas/HUD/BossHPBar/Fill and Canvas/HUD/ComboText (boss scene),
//   Canvas/ResultView (ScoreLabel, StageLabel, NewBest, HomeButton, ShopButton, SettingButton),
//   NormalGamePlayManager / BossGamePlayManager, CircleSpawnPoint, CircleReachPoint, KnifeSpawnPoint.
namespace content {

inline constexpr const char* kNormalTestSceneName = "NormalGameTestScene";
inline constexpr const char* kBossTestSceneName = "BossGameTestScene";
/// Hit points the boss faces of the boss test scene carry.
inline constexpr int kTestBossHitPoints = 12;

/// Registers both builders with the engine.
void registerTestScenes();

}  // namespace content
