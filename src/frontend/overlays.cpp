#include "frontend/setting_ui.h"

engine::Ref<SettingUI> SettingUI::instance;

// The settings overlay is built with the home screen; the game scene holds none yet, so this is
// only reached once it exists.
void SettingUI::ShowUI() {}
