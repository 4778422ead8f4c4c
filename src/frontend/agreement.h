#pragma once
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

/// The terms and privacy agreement window: confirm is possible once both toggles are on.
class Agreement : public engine::Component {
public:
    engine::Ref<engine::Button> ConfirmButton;
    engine::Ref<engine::Toggle> TermToggle;
    engine::Ref<engine::Toggle> PersonalInfoToggle;
    engine::Ref<engine::Text> ButtonLabel;

    /// Confirm disabled (its label in the disabled colour), both toggles off.
    void Init();
    /// Confirm is interactable exactly when both toggles are on.
    void OnToggleChanged();
    /// Stores the agreement and hides the window.
    void OnClickConfirm();
};
