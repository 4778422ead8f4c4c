#pragma once
// The first minute's lesson: until the player has thrown a knife once, stage 1 shows
// "TAP TO THROW" with a tapping hand near the bottom. Learnt once per player (kept in the store).
namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kTapToThrowText = "TAP TO THROW";
/// The store's once-marker: 1 once the first knife of the player's life has been thrown.
inline constexpr const char* kTapToThrowLearntKey = "TapToThrowLearnt";

/// The hint under the HUD (Canvas/HUD/FirstThrowHint/Hint with Label and Hand), hidden until it
/// is due.
void buildFirstThrowHint(engine::GameObject& hud);

}  // namespace content
