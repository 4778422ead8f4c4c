#include "frontend/knife_shop.h"
#include "frontend/setting_ui.h"

engine::Ref<KnifeShop> KnifeShop::instance;
engine::Ref<SettingUI> SettingUI::instance;

// The shop and the settings overlays are built with the home screen; the game scene holds
// none of them yet, so these are only reached once they exist.
void KnifeShop::ShowShop() {}
void SettingUI::ShowUI() {}
