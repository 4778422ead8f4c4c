#pragma once
// The templates the target maker clones: the target root, the faces, the protector rings built
// from the ring table, and the rotation objects built from the pattern table.
//
// Ring frame: centred on the ring's root object, y up, degrees counter-clockwise from +x. The
// maker places the ring on the target's centre, so these radii are distances from the face's
// centre in world units.
#include "content/tables/maker_table.h"
#include "content/tables/protector_table.h"
#include "content/tables/rotation_table.h"
#include "foundation/game_object_template.h"
#include "targets/target_maker.h"

namespace content {

namespace ring {
/// The band the segments fill.
inline constexpr float kInnerRadius = 1.55f;
inline constexpr float kOuterRadius = 2.3f;
inline constexpr float kMidRadius = (kInnerRadius + kOuterRadius) / 2;
/// Seam left between neighbouring segments, degrees: visible, yet far too thin for a knife.
inline constexpr float kSeamDegrees = 1.0f;
/// Where a segment flies when sent away: farther from the face than any corner of the 9 x 16
/// view is from its place at (0, 2.5) (about 11.4 units) by more than a segment is wide,
/// whichever way the ring is turned.
inline constexpr float kEndPointRadius = 14.0f;
/// Coins sit on the rim, so that a knife collects the coin as it strikes the segment.
inline constexpr float kCoinCentreRadius = 2.4f;
/// The coin's trigger, a little larger than its look so that a grazing knife still takes it.
inline constexpr float kCoinTriggerRadius = 0.2f;
/// Marbles are set into the rim and stand out of it.
inline constexpr float kMarbleCentreRadius = 2.45f;
/// The hint label floats this far above the marble's centre on screen, clear of its glow,
/// wherever the ring has turned the marble.
inline constexpr float kHitSignalOffset = 0.72f;
/// Alpha taken off the hint per 0.1 s: ceil(255 / 32) = 8 steps, a blink of 0.8 s.
inline constexpr int kHitSignalFadeSteps = 32;
/// Height of a built-in knife (the thrown knife's height) and how deep its point sits in the band.
inline constexpr float kBuiltInKnifeHeight = 1.6f;
inline constexpr float kBuiltInKnifeEmbed = 0.3f;
}  // namespace ring

/// The maker lowers a boss face by this much under its target's centre; the boss face template
/// lifts its look and collider by the same amount, so that the face still fills its ring.
inline constexpr float kBossFaceLift = -TargetMaker::kBossFaceLocalY;

/// Centre of slot index of a ring of slotCount slots, degrees in the ring frame (slot 0 at the
/// bottom, 270 degrees, the others following counter-clockwise).
float slotCentreDegrees(int slot, int slotCount);

/// The target root: an object "Target" with the Target component.
GameObjectTemplate targetBaseTemplate();

/// A normal face: tag "Mask", TargetMask with the art's skeleton and animation names, a solid
/// circle collider of the face radius, and the shard overlay "BrokenHit" for the breaking hits.
GameObjectTemplate normalFaceTemplate(const tables::FaceDesign& face);
/// A boss face: the same parts, with the look and the collider lifted by kBossFaceLift, and the
/// table's Name (or the art's) as the face's Name.
GameObjectTemplate bossFaceTemplate(const tables::FaceDesign& face);

/// A protector ring: the Protector with the ring's No; one ProtectorNode child a slot
/// ("Node_00" …, tag "Protector"): pieces with the segment look and box colliders filling the
/// band (one kinematic body a segment), empty slots hidden, coin slots with a "Coin" child
/// (tag "Coin", Coin pickup, trigger circle), built-in knife slots with a "BuiltInKnife" child (tag "ProtectorKnife", box
/// collider); then on a boss ring one Marble child a marble slot ("Marble_0" …, tag "Marble",
/// circle collider, On / Off looks, a hidden "HitSignal" label kept upright); and an
/// "EndPoints" child holding each segment's end point, off screen.
GameObjectTemplate protectorTemplate(const tables::RingDesign& design, bool boss);

/// A rotation object "RandomRotation_<No>" with a RandomProtectRotation playing the turns.
GameObjectTemplate rotationTemplate(const tables::RotationDesign& design);

}  // namespace content
