#pragma once
// The knife templates: the thrown knife of every catalogue entry, and the knife counter's icon.
//
// A knife's local frame: point up (+y), centred on the object's origin, Knife::BigHeight local
// units from pommel to point (the stuck knife's big collider is its own length, moved 0.3 units
// towards the handle). The controller scales the object so that the knife is a tenth of the view
// high (1.6 world units), which makes one local unit about 0.70 world units.
#include "foundation/game_object_template.h"

namespace content {

namespace knife {
/// Knife length in local units (see above).
float lengthLocal();
/// Mass of the knife's body, mass units.
inline constexpr float kMass = 1.0f;
/// Speed straight after the throw, units/s: thrown from the hand (0, -5.5), the knife meets the
/// face's bottom edge (0, 0.9) 11 frames (0.18 s) later and the ring's rim (0, 0.2) 9 to 10
/// frames later, under the world's gravity (gravity scale 1, no drag).
inline constexpr float kThrowSpeedUnitsPerSecond = 35.0f;
/// How deep the point goes into what it strikes: the flying collider ends this far below the
/// point (local units), as the built-in knives sit 0.3 world units deep in their segments.
inline constexpr float kPointEmbedLocal = 0.3f;
/// The pickup reach above the collider's top, local units: more than one frame of flight
/// (35 / 60 world units = 0.83 local units), so that a coin on the rim the knife is about to
/// strike is always overlapped at the start of the frame in which it strikes.
inline constexpr float kPickupReachLocal = 1.1f;
/// How much narrower than the stuck knife's big collider its look is drawn, local units (two
/// thirds of a pixel of a 960-pixel-high screen), so that its soft edges stay inside it too.
inline constexpr float kStuckLookMarginLocal = 0.015f;
/// The half of a drawn edge's one-pixel fade that the eye counts as the knife, local units at
/// the thrown size on a 960-pixel-high screen (half a pixel).
inline constexpr float kEdgeFringeLocal = 0.012f;
}  // namespace knife

/// Knife knifeIndex of the catalogue (clamped into range): a root "Knife" tagged "Knife" with
/// the art ("Look", drawn slim enough to stay inside the stuck knife's big collider), a
/// kinematic, rotation-frozen Rigidbody2D, the solid BoxCollider2D along the knife as wide as
/// its look (disabled until thrown), the pickup reach ("PickupReach", a trigger tagged "Knife",
/// as wide, disabled until thrown) and the Knife component, its speed set for
/// kThrowSpeedUnitsPerSecond.
GameObjectTemplate knifeTemplate(int knifeIndex);

/// One icon of the knife counter: a 40 x 90 canvas-unit image with the counter icon's look,
/// tinted by the counter.
GameObjectTemplate knifeCounterIconTemplate();

}  // namespace content
