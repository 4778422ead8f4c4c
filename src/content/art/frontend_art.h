#pragma once
// The art of the front end: the Ringblade logo, the home backgrounds and character, and the UI
// looks of the home screen, settings, quit popup, agreement window and loading screen. Same
// style as the game scene (flat inked shapes, the shared palette). UI skeletons use skeleton
// units (1 = 100 canvas units, origin at the rect's pivot); UI looks fill their image's rect.
#include <string>
#include <vector>

#include "content/art/art.h"

namespace engine {
class GameObject;
class SkeletonGraphic;
}  // namespace engine

namespace art {

/// The logo, "animation", kLogoSeconds: a ring spins in, a knife strikes it, the word
/// RINGBLADE pops up with a shine; holds its last frame.
inline constexpr double kLogoSeconds = 2.4;
EffectArt attachLogoArt(engine::GameObject& uiObject);
/// The logo's still (its last frame) as a look, for the home screen's title.
int logoLookId();

/// Home background skins, one per season ("home_spring" …), and its looping "animation".
std::vector<std::string> homeBackgroundSkinNames();
inline constexpr const char* kHomeBackgroundAnimation = "animation";
/// A full-screen background (make the rect the whole canvas).
engine::SkeletonGraphic& attachHomeBackgroundArt(engine::GameObject& uiObject);

/// The home character: the ninja holding the dagger of its skin (knifeSkinNames()), looping
/// "idle"; and the longsword on its back (longswordSkinNames()), looping "idle", drawn behind
/// it in the same rect. Both made for a rect of kNinjaRectSize.
inline constexpr engine::Vec2 kNinjaRectSize{640, 820};
inline constexpr const char* kNinjaIdleAnimation = "idle";
engine::SkeletonGraphic& attachNinjaDaggerArt(engine::GameObject& uiObject);
engine::SkeletonGraphic& attachNinjaSwordArt(engine::GameObject& uiObject);

/// Small icons drawn on buttons (fitted to the rect, tinted by the image's colour).
enum class FrontIcon { Gift, Gear, Star, Shop, Video, Music, Sound, Vibration, Home, Trophy, Share, Cart, PointingHand, Spinner };
int frontIconLookId(FrontIcon icon);
/// A switch's track: off (grey, knob left) and on (green, knob right).
int switchLookId(bool on);
/// A check box: the empty box and the tick drawn over it.
int checkBoxLookId();
int checkMarkLookId();
/// The loading bar: its groove and its fill (use the fill with ImageFill::Horizontal).
int loadingBarBackLookId();
int loadingBarFillLookId();
/// A light card (agreement window texts, the quit popup's inner box).
int cardLookId();

}  // namespace art
