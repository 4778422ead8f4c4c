#pragma once
// The front end's colours: the screens, panels and popups of every scene tint their images and
// texts from here.
#include "platform/ui/ui_widgets.h"

namespace FrontEndPalette {
/// Titles, prices and the selected page button.
inline constexpr engine::Rgba kGoldText{1.0f, 0.78f, 0.23f, 1};
/// Secondary lines on the home screen, the settings and the popups.
inline constexpr engine::Rgba kSoftText{0.85f, 0.82f, 0.95f, 1};
/// Secondary lines in the weapon shop, a shade darker against its card backs.
inline constexpr engine::Rgba kShopSoftText{0.78f, 0.74f, 0.93f, 1};
/// The veil behind a popup or a panel.
inline constexpr engine::Rgba kDim{0.02f, 0.01f, 0.06f, 0.75f};
/// The weapon shop's veil, a little heavier: the scene behind it keeps moving.
inline constexpr engine::Rgba kShopDim{0.02f, 0.01f, 0.06f, 0.8f};
/// A locked weapon's preview: its shape in the panel's darkest ink.
inline constexpr engine::Rgba kSilhouette{0.07f, 0.05f, 0.16f, 1};
/// What covers a locked shop entry's icon, and the same cover once the weapon is unlocked.
inline constexpr engine::Rgba kLockedCover{0.05f, 0.03f, 0.12f, 0.92f};
inline constexpr engine::Rgba kUnlockedCover{1, 1, 1, 0};
/// The home screen's night sky behind its art.
inline constexpr engine::Rgba kHomeBackdrop{0.105f, 0.078f, 0.2f, 1};
inline constexpr engine::Rgba kWhite{1, 1, 1, 1};
inline constexpr engine::Rgba kClear{0, 0, 0, 0};
}  // namespace FrontEndPalette
