#pragma once
// The game's art: every look of the game scene drawn by our own code. Each attach function adds
// the visual components to an object the caller made (a template builder, the scene builder);
// it never adds colliders, tags or behaviour. Units are world units unless a function says
// otherwise (UI skeletons use skeleton units, 1 = 100 canvas units; UI looks use canvas units).
//
// Style: flat shapes with dark outlines (palette::kInk), a saturated palette, soft highlights;
// effects are skeletons playing one named animation, drawn by shared drawers.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render_color.h"
#include "platform/render/render_texture.h"

namespace engine {
class GameObject;
class ShapeCanvas;
class SkeletonComponent;
class SkeletonAnimation;
class SkeletonGraphic;
class SkeletonData;
class SpriteRenderer;
struct Rect;
}  // namespace engine

namespace art {

// ---------------------------------------------------------------------------------------------
// Shared palette and drawing order

namespace palette {
/// The outline ink every object is drawn with.
inline constexpr engine::Color kInk = engine::Color::hex(0x1a1030ff);
inline constexpr engine::Color kGold = engine::Color::hex(0xffc83aff);
inline constexpr engine::Color kGoldDark = engine::Color::hex(0xc9791cff);
inline constexpr engine::Color kWhite = engine::Color::hex(0xfff8eeff);
inline constexpr engine::Color kRed = engine::Color::hex(0xff4a5cff);
inline constexpr engine::Color kCyan = engine::Color::hex(0x44e0ffff);
}  // namespace palette

/// Sorting layers the looks use (Renderer::sortingLayer); higher draws on top.
namespace layer {
inline constexpr int kBackground = -100;
inline constexpr int kScenery = -50;
inline constexpr int kRing = 0;       ///< segments, marbles, coins, built-in knives
inline constexpr int kFace = 5;
inline constexpr int kKnife = 10;     ///< thrown and stuck knives
inline constexpr int kHand = 20;      ///< the hand and the longsword
inline constexpr int kEffects = 30;   ///< world effects
}  // namespace layer

/// A skeleton an attach function made and the names of what it plays.
struct EffectArt {
    engine::SkeletonComponent* skeleton = nullptr;  ///< owned by the object
    std::string animationName;                      ///< the one animation to play on track 0
    double durationSeconds = 0;
};

// ---------------------------------------------------------------------------------------------
// Faces (faces.cpp)

/// Face radius in world units (the face skeleton's local frame: centred on the object, y up).
inline constexpr float kFaceRadius = 1.6f;

/// The face skeleton made by attachFaceArt and its animation names.
struct FaceArt {
    engine::SkeletonAnimation* skeleton = nullptr;  ///< owned by the face object
    std::string Name;                               ///< display name, e.g. "Pumpkin", "Ogre King"
    std::string IdleAniName = "idle";               ///< looping breathing, 2 s
    std::string LeftHitAniName = "hit_left";        ///< recoil from a blow on the left, 0.4 s
    std::string RightHitAniName = "hit_right";      ///< recoil from a blow on the right, 0.4 s
    std::string DestroyAniName = "break";           ///< the face splits and its pieces fly apart, 0.6 s
};

/// Number of distinct normal faces and boss faces.
int normalFaceCount();
int bossFaceCount();
/// Adds the face skeleton (SkeletonAnimation + SkeletonRenderer on layer::kFace + drawer).
/// faceIndex wraps around the family's count. The skeleton's colour tints the whole face
/// (the strike flash sets it).
FaceArt attachFaceArt(engine::GameObject& face, int faceIndex, bool boss);
/// Draws a face at rest into any canvas, centred at centre, fitting diameter (canvas units).
void drawFaceIcon(engine::ShapeCanvas& canvas, engine::Vec2 centre, float diameter, int faceIndex, bool boss);
/// A UI look of a face at rest, fitted to the image's rect.
int faceIconLookId(int faceIndex, bool boss);
/// The display name of a face without making it.
std::string faceName(int faceIndex, bool boss);

/// Adds the shard overlay laid over a face: "shards", 0.5 s, a ring flash and chips bursting
/// outwards from the face's rim, mostly downwards. Drawn above the face (layer::kEffects).
/// Draws nothing before it plays and once the animation has completed.
EffectArt attachShardOverlay(engine::GameObject& overlay);

// ---------------------------------------------------------------------------------------------
// Ring parts (rings.cpp)

/// What a ring segment is made of.
enum class SegmentMaterial { Wood = 0, Stone, Metal, Ice, Crystal, Candy, Count };
int segmentMaterialCount();
const char* segmentMaterialName(SegmentMaterial material);

/// Adds a segment's look (a ShapeRenderer on layer::kRing, order 4): the band between innerRadius and
/// outerRadius, counter-clockwise from startDeg over sweepDeg, around ringCentreLocal in the
/// segment's local frame (the ring's centre when the segment sits at the ring's origin).
void attachSegmentArt(engine::GameObject& segment, SegmentMaterial material, float innerRadius, float outerRadius,
                      float startDeg, float sweepDeg, engine::Vec2 ringCentreLocal = {});
/// An empty slot: a faint groove over the same band (nothing shows when the slot is hidden).
void attachEmptySlotArt(engine::GameObject& slot, float innerRadius, float outerRadius, float startDeg,
                        float sweepDeg, engine::Vec2 ringCentreLocal = {});

/// Coin diameter in world units; the coin is centred on its object.
inline constexpr float kCoinDiameter = 0.35f;
/// Adds a gold coin (ShapeRenderer, layer::kRing, order 5).
void attachCoinArt(engine::GameObject& coin);

/// Adds a knife built into a segment: the look of knife knifeIndex (see attachKnifeArt for the
/// frame), on layer::kRing order 3, under the segments (order 4), so that its tip looks buried
/// in the segment that holds it.
void attachBuiltInKnifeArt(engine::GameObject& knife, int knifeIndex);

/// Marble radius in world units; both looks are centred on their objects.
inline constexpr float kMarbleRadius = 0.3f;
/// Adds the two looks of a marble: a glowing gem (on) and a dull cracked one (off), each a
/// ShapeRenderer on layer::kRing order 6.
void attachMarbleArt(engine::GameObject& on, engine::GameObject& off);

// ---------------------------------------------------------------------------------------------
// Knives and the hand (knives.cpp, hand.cpp)

/// One weapon of a catalogue, a knife or a longsword.
struct WeaponLook {
    std::string name;      ///< shown in the shop, e.g. "Kunai"
    std::string skinName;  ///< its skin: a knife's "Dagger_001" …, a longsword's "Sword_001" …
    /// grip: a knife's handle, a longsword's hilt; accent: a knife's wrap and rivets, a longsword's gem
    engine::Color blade, bladeEdge, grip, guard, accent;
    int silhouette = 0;    ///< which blade outline family
};

int knifeCount();
/// The look of a catalogue knife; index is clamped into range.
WeaponLook knifeLook(int index);
/// Every hand skin name, by knife index ("Dagger_001" …).
std::vector<std::string> knifeSkinNames();

/// Height of the knife art in its local units (tip to pommel). The art is centred on the
/// object's origin, point up (+y), so it spans y in [-knifeArtHeight()/2, +knifeArtHeight()/2].
float knifeArtHeight();
/// Width of the widest part (usually the guard) and of the blade, local units.
float knifeArtWidth();
float knifeBladeWidth();
/// Adds the knife look: a ShapeRenderer on layer::kKnife. A knife template scales its object
/// by (wanted height / knifeArtHeight()).
void attachKnifeArt(engine::GameObject& knife, int index);
/// Draws knife index into any canvas, point up, centred at centre, height in the canvas's units.
void drawKnife(engine::ShapeCanvas& canvas, int index, engine::Vec2 centre, float height, float rotationDeg = 0);

/// The hand skeleton made by attachHandArt.
struct HandArt {
    engine::SkeletonAnimation* skeleton = nullptr;
    std::string IdleAniName = "001_Idle";      ///< looping, 1.2 s
    std::string ThrowAniName = "002_Throwing";  ///< 0.3 s: the hand flicks up, the knife leaves at once
};
/// Height of the knife the hand holds, world units (the thrown knife's height).
inline constexpr float kHeldKnifeHeight = 1.6f;
/// Adds the thrower's hand: SkeletonAnimation + SkeletonRenderer on layer::kHand, one skin per
/// knife (knifeSkinNames()). Local frame: the held knife's centre is the origin, point up, the
/// glove grips its handle from below (place the object at the knife spawn point).
HandArt attachHandArt(engine::GameObject& hand);

// ---------------------------------------------------------------------------------------------
// Longswords (longswords.cpp)

/// One swing of the longsword: its animation, the event fired at the blow and when, and the
/// angle (degrees about the view axis) at which the hit effect's slash lies for it.
struct SwingInfo {
    std::string animationName;
    std::string eventName;
    double eventSeconds = 0;
    double durationSeconds = 0;
    float hitEffectDegrees = 0;
};

int longswordCount();
WeaponLook longswordLook(int index);
std::vector<std::string> longswordSkinNames();
/// The swings, in the order a second battle uses them ("Swing_01" …).
std::vector<SwingInfo> longswordSwings();

/// Where the blows land relative to the longsword object: place the object at the knife spawn
/// point (0, -5.5) and the face (0, 2.5) is kLongswordReach above it.
inline constexpr float kLongswordReach = 8.0f;
/// Adds the longsword: SkeletonAnimation + SkeletonRenderer (layer::kHand) with "Idle"
/// (looping, 1.6 s) and the swings of longswordSwings(), one skin per longsword.
engine::SkeletonAnimation* attachLongswordArt(engine::GameObject& longsword);
/// Adds the blow's hit effect: "Hit", 0.35 s, a slash along local +x with sparks; rotate the
/// object by SwingInfo::hitEffectDegrees and place it on the face.
EffectArt attachLongswordHitEffectArt(engine::GameObject& effect);
/// Draws longsword index, point up, centred at centre, height in canvas units.
void drawLongsword(engine::ShapeCanvas& canvas, int index, engine::Vec2 centre, float height, float rotationDeg = 0);

// ---------------------------------------------------------------------------------------------
// Effects (effects.cpp, ui_effects.cpp). Each adds a skeleton with one named animation;
// world effects get a SkeletonRenderer on layer::kEffects. An effect draws nothing while no
// animation plays and once its animation has completed (unless it says it holds its end).

/// Damage flash on a knife strike, "damage", 0.3 s: a white-hot burst around the origin
/// (place it on the face centre; radius ~1.8).
EffectArt attachDamageFlashArt(engine::GameObject& effect);
/// A knife sticking in a segment, "hit", 0.35 s: sparks and wood splinters thrown downwards
/// from the origin (place it where knives strike the ring, its bottom edge).
EffectArt attachProtectorHitArt(engine::GameObject& effect);
/// A knife striking a marble, "burst", 0.4 s: a ring of light and gem chips from the origin.
EffectArt attachMarbleHitArt(engine::GameObject& effect);
/// Praise words above the face: "NinChar" ("PERFECT!", 0.8 s) and "NotPerfect" ("GOOD", 0.8 s).
struct PraiseArt {
    engine::SkeletonAnimation* skeleton = nullptr;
    std::string NinCharAniName = "NinChar";
    std::string NotPerfectAniName = "NotPerfect";
};
PraiseArt attachPraiseArt(engine::GameObject& effect);
/// Game-over crack, "crack", 0.9 s: the screen cracks from the origin, a red vignette rises.
/// Made for an object at the view's centre, covering the 9 x 16 view; holds its last frame.
EffectArt attachGameOverArt(engine::GameObject& effect);
/// The same with the face faceOffset away from the effect's centre (the view's centre): the face
/// cracks from its foot and shatters while the view flashes red.
EffectArt attachGameOverArt(engine::GameObject& effect, engine::Vec2 faceOffset);
/// Inner-mark hit of the second battle, "inner_hit", 0.45 s: a gold star burst.
EffectArt attachInnerHitArt(engine::GameObject& effect);

/// UI skeletons (SkeletonGraphic; a RectTransform is added when missing). Skeleton units: 1 =
/// 100 canvas units, origin at the rect's pivot.
/// Boss intro banner "BOSS FIGHT", "boss_intro", 2.0 s.
EffectArt attachBossIntroArt(engine::GameObject& uiObject);
/// Boss defeat, "boss_defeat", 2.4 s: "VICTORY!" and a coin shower; fires the event
/// kSwitchBackgroundEvent at kSwitchBackgroundSeconds.
inline constexpr const char* kSwitchBackgroundEvent = "switch_background";
inline constexpr double kSwitchBackgroundSeconds = 1.2;
EffectArt attachBossDefeatArt(engine::GameObject& uiObject);
/// Coin burst of the reward overlay, "coin_burst", 1.2 s: a big coin pops with rays and small
/// coins spray out; it fades away at its end, so an overlay left shown on its last frame is empty.
EffectArt attachCoinBurstArt(engine::GameObject& uiObject);
/// Continue countdown ring, "countdown", 5.0 s: a ring emptying with the seconds left in it;
/// holds its (empty) last frame.
EffectArt attachCountdownArt(engine::GameObject& uiObject);
/// A coin flying to the counter ("animation", 0.4 s looping spin) and its arrival burst
/// ("animation", 0.35 s).
EffectArt attachFlyingCoinArt(engine::GameObject& uiObject);
EffectArt attachCoinArrivalArt(engine::GameObject& uiObject);

// ---------------------------------------------------------------------------------------------
// Second-battle timing target (second_target_art.cpp). Sprites (SpriteRenderer, layer::kEffects)
// so that their colours can be tweened; sizes in world units, centred on each object.

/// Radius of the aim ring and the lit mark, drawn around the face rather than over it.
inline constexpr float kTimingFaceRingRadius = kFaceRadius + 0.2f;
/// Where the shrinking outer ring stands, as a share of its size at scale 1, when the inner
/// window opens (0.7 of 2.2 as first drawn).
inline constexpr float kTimingWindowShare = 0.7f / 2.2f;
/// Radius of the outer ring at scale 1: it closes onto the ring around the face just as the
/// window opens, so a tap as the two rings meet lands.
inline constexpr float kTimingOuterRadius = kTimingFaceRingRadius / kTimingWindowShare;
inline constexpr float kTimingInnerRadius = 0.7f;
void attachTimingOuterRingArt(engine::GameObject& ring);
void attachTimingOutlineArt(engine::GameObject& outline);
void attachTimingInnerCircleArt(engine::GameObject& inner);
void attachTimingInnerMarkArt(engine::GameObject& mark);

// ---------------------------------------------------------------------------------------------
// The classic log target (circle_log.cpp)

/// Radius of the log's rim in world units at scale 1 (its collider's radius), and of an apple.
inline constexpr float kLogRadius = 1.9f;
inline constexpr float kAppleRadius = 0.36f;
/// The log's three looks.
enum class LogLook { Wood = 0, BlueWood = 1, Boss = 2 };
/// The log as a sprite (made once per look), centred, drawn at logSpriteSize() world units.
const engine::Texture& logTexture(LogLook look);
engine::Vec2 logSpriteSize();
/// Adds the apple (ShapeRenderer, layer::kRing): its bottom towards local -y, centred.
void attachAppleArt(engine::GameObject& apple);
/// One-shot bursts (ParticleEmitter, layer::kEffects; the object goes when they are done):
/// chips where a knife strikes, a puff, the splinters of a burst log, an apple's juice.
void attachLogHitChips(engine::GameObject& object, LogLook look);
void attachStrikePuff(engine::GameObject& object);
void attachLogSplinters(engine::GameObject& object, LogLook look);
void attachAppleJuice(engine::GameObject& object);

// ---------------------------------------------------------------------------------------------
// Scenery (scenery.cpp)

int seasonCount();
/// "Spring", "Summer", "Autumn", "Winter".
std::string seasonName(int season);
/// The scenery skin of a season ("spring", …).
std::string seasonSkinName(int season);
/// The scenery's looping animation, the same for every season.
inline constexpr const char* kSeasonAnimationName = "animation";
/// A background image per season (a deep vertical gradient with soft shapes), 270 x 480 pixels,
/// tiling vertically so that scrolling its texture offset repeats seamlessly. Made once.
engine::Texture seasonBackgroundTexture(int season);
/// The sprite name the background of a season is registered under ("bg_spring", …);
/// registerArtSprites() registers them.
std::string seasonBackgroundSpriteName(int season);
/// Size in world units of the background sprite: the whole 9 x 16 view.
inline constexpr engine::Vec2 kBackgroundSize{9.0f, 16.0f};
/// Adds the background sprite of a season (SpriteRenderer on layer::kBackground, kBackgroundSize,
/// centred on the object): place it at the camera's centre and scroll its uvOffset.y; swap its
/// texture for seasonBackgroundTexture(other) to change the season.
engine::SpriteRenderer& attachBackgroundArt(engine::GameObject& background, int season);
/// Adds the scenery skeleton (hills, trees, falling petals / leaves / snow) with a skin per
/// season and kSeasonAnimationName (looping, 6 s). Made for an object at the world origin
/// under a camera showing 9 x 16 units; SkeletonRenderer on layer::kScenery.
engine::SkeletonAnimation* attachSceneryArt(engine::GameObject& scenery);

// ---------------------------------------------------------------------------------------------
// HUD and UI looks (ui_looks.cpp): ids for Image::drawCallbackId, registered on first use,
// drawn to fill the image's rect (canvas units) and tinted by the image's colour.

enum class ButtonRole { Primary, Secondary, Reward, Danger, Neutral };
int buttonLookId(ButtonRole role);
/// A dark rounded panel with a light rim.
int panelLookId();
/// HP bar: the strip behind the segments, a segment frame, a segment fill, and the end cap.
int hpBarBackLookId();
int hpBarPortionLookId();
int hpBarInnerLookId();
int hpBarCapLookId();
/// Stage progress icons.
enum class StageIcon { NotReached, Reached, Current, Boss, BossReached };
int stageIconLookId(StageIcon icon);
/// Knife counter icon: a knife still to throw, or one thrown (dimmed).
int knifeCounterIconLookId(bool thrown);
/// Coin icon for counters.
int coinIconLookId();
/// Shop icons of a knife and of a longsword (drawn upright, fitted to the rect).
int knifeIconLookId(int knifeIndex);
int longswordIconLookId(int longswordIndex);
void drawKnifeIcon(engine::ShapeCanvas& canvas, const engine::Rect& rect, int knifeIndex, engine::Color tint);
void drawLongswordIcon(engine::ShapeCanvas& canvas, const engine::Rect& rect, int longswordIndex,
                       engine::Color tint);

/// Weapon shop looks (shop_looks.cpp): a grid cell, the selected entry's gold frame, a padlock, a page dot (tinted by the image's colour), a tab (on and off), the glow
/// behind a drawn weapon, and a longsword's large preview (a tall rect fits it best).
int shopCellLookId();
int shopSelectionLookId();
/// The equipped weapon's badge (a green tick), apart from the preview's selection frame.
int shopEquippedBadgeLookId();
int padlockLookId();
int pageDotLookId();
int shopTabLookId(bool on);
int rewardGlowLookId();
int longswordPreviewLookId(int longswordIndex);
/// The shop's icons of a knife and of a longsword: the icons above, drawn once into a texture.
int shopKnifeIconLookId(int knifeIndex);
int shopLongswordIconLookId(int longswordIndex);

/// Registers the sprites images name by sprite: the season backgrounds. Safe to call again.
void registerArtSprites();

}  // namespace art
