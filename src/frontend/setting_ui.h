#pragma once
// The settings panel: music, sound-effect and vibration switches, and the terms and privacy links.
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

class SettingUI : public engine::Component {
public:
    /// The live settings panel (the first one while it lives).
    static engine::Ref<SettingUI> instance;

    engine::Ref<engine::Toggle> BGMToggle;
    engine::Ref<engine::Toggle> soundToggle;
    engine::Ref<engine::Toggle> vibrationToggle;
    /// The panel; the settings are open while it is shown.
    engine::Ref<engine::GameObject> UIParent;
    engine::Ref<engine::GameObject> bg;

    void ShowUI();
    void CloseUI();
    /// The switches show the stored settings (writes nothing: the listeners come after).
    void UpdateUI();
    /// Bound to every switch: the button sound while the panel is open.
    void PlayToggleSound(bool isOn);
    void OnClickViewTerms();
    void OnClickPrivatePolicyButton();

    void onCreated() override;
    void onStarted() override;
};
