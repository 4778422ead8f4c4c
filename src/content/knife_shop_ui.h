#pragma once
// The weapon shop overlay, for any scene that offers it (the home screen, the game scene's result
// screen). Build it on the scene's canvas after what it must cover and before the toast.
//
// Object paths under the canvas (for scripted clicks and tests):
//   KnifeShop/Backdrop, KnifeShop/Panel (the shop is open while it is shown),
//   KnifeShop/Panel/CloseButton, KnifeShop/Panel/DaggerTab, KnifeShop/Panel/SwordTab,
//   KnifeShop/Panel/KnifeContent/KnifeSnap/Content/KnifeContainer1/0 … (an entry per knife, named by index),
//   KnifeShop/Panel/KnifeContent/KnifePages/PageButton1 …, KnifeShop/Panel/KnifeContent/Preview,
//   KnifeShop/Panel/SwordContent/SwordSnap/Content/SwordContainer1/0 …, KnifeShop/Panel/SwordContent/SwordPages/…,
//   KnifeShop/Panel/BuyButton, KnifeShop/Panel/AdCoinButton, KnifeShop/Panel/NotEnoughCoins,
//   KnifeShop/Panel/NoMoreWeapons, KnifeShop/Panel/Result (OkButton, OneMoreSelectButton, KnifeRoot,
//   SwordRoot, …), KnifeShop/GiftOverlay.
namespace engine {
class GameObject;
}
class KnifeShop;

namespace content {

/// Builds the shop, closed, under canvas: every knife and longsword of the catalogue with its own
/// icon, the previews, the tabs, the purchase and its result screen. Returns the shop.
KnifeShop& buildKnifeShop(engine::GameObject& canvas);

}  // namespace content
