#pragma once
#include <string>

namespace engine {
class GameObject;
class SkeletonGraphic;
class Text;
}  // namespace engine

/// The gift-coin burst both the coin counter and the shop play: the dark screen comes up with
/// "+N" on it, the burst plays once, and the screen goes when the burst ends (at once when there
/// is no burst to wait for).
void PlayGiftCoinBurst(engine::GameObject* blackScreen, engine::Text* countLabel, engine::SkeletonGraphic* burst,
                       const std::string& animationName, int coin);
