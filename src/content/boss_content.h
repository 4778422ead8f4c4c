#pragma once
// The boss fight's part of the game scene: the longsword with its swings and hit effect, the
// second target (the timing target of the second battle), the countdown labels and the first
// boss's touch hint, with the controller fields that point at them. (The boss intro and defeat
// overlays are made with the scene's other overlays.)
//
// Objects made (for scripted runs and tests):
//   LongSword, LongSwordHitEffect, SecondTarget (ExternalWallRoot/ExternalWallOrg,
//   ExternalWallRoot/ExternalWall, InternalWall, InternalMark, InnerHitAnimation) in the world;
//   <hud>/SecondFightRemainSeconds/Remain5 … Remain1, <hud>/SecondTargetTouchText on the HUD.
#include <string>
#include <vector>

#include "foundation/game_object_template.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/math.h"

namespace engine {
class GameObject;
}

namespace content {

/// Length of one second battle, seconds: long enough that most bosses fall in one or two (every
/// return to the knives throws at a ring that already holds the knives of the last battle).
inline constexpr float kMaxSecondBattleSeconds = 15.0f;
/// The last share of every wall cycle in which a blow is an inner hit, percent.
inline constexpr int kSecondTargetPerfectTimePercent = 30;
/// The first boss's touch hint.
inline constexpr const char* kSecondTargetTouchText = "TAP NOW!";
/// Where the second target and the blows' hit effect sit when the scene has no reach point: on
/// a boss face settled at (0, 1.98), as the game scene's targets settle. (The boss face object sits lower in its target, but its look
/// is lifted back onto the target's centre.)
inline constexpr engine::Vec3 kBossFaceCentre{0, 1.98f, 0};

/// The swing events that land a blow, one per swing of the longsword art, with the angle of the
/// hit effect's slash for each.
std::vector<LongSwordHitEventInfo> longSwordHitEventInfos();
/// The swing animations, in the order the second battle uses them.
std::vector<std::string> longSwordAniNames();
/// The countdown label texts, index 0 for five seconds left.
std::vector<std::string> secondFightRemainTexts();

/// The second target: its outer ring (outline and shrinking ring under ExternalWallRoot), the
/// inner circle and mark, and the inner-hit effect; created hidden.
GameObjectTemplate secondTargetTemplate();

/// The longsword (hidden, at the controller's KnifeSpawnPoint), its hit effect and the second
/// target (hidden, on the boss face settled at circleReachPoint) as world roots, plus the
/// longsword tables and MaxSecondBattleTime. Call after the spawn and reach points are set.
void buildBossWorld(GamePlayManager& controller);
/// The countdown labels and the touch hint under hud (a canvas element), all hidden.
void buildBossHud(GamePlayManager& controller, engine::GameObject& hud);
/// Both: the world parts, then the HUD parts under hud.
void buildBossParts(GamePlayManager& controller, engine::GameObject& hud);

}  // namespace content
