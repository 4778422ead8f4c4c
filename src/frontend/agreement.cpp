/*
 * Keeps the confirm button locked until both consent toggles are on, then records the consent and
 * hides the window; Init starts again with both toggles off.
 */
#include "frontend/agreement.h"

#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "platform/ui/ui_widgets.h"

void Agreement::Init() {
    if (engine::Button* confirm = ConfirmButton.get()) {
        confirm->interactable = false;
        if (ButtonLabel) ButtonLabel->color = confirm->disabledColor;
    }
    if (TermToggle) TermToggle->setIsOn(false);
    if (PersonalInfoToggle) PersonalInfoToggle->setIsOn(false);
}

void Agreement::OnToggleChanged() {
    engine::Button* confirm = ConfirmButton.get();
    if (!confirm) return;
    // A toggle that is not assigned counts as off, so confirm then stays disabled.
    confirm->interactable = TermToggle && PersonalInfoToggle && TermToggle->isOn() && PersonalInfoToggle->isOn();
    if (ButtonLabel) ButtonLabel->color = confirm->interactable ? confirm->normalColor : confirm->disabledColor;
}

void Agreement::OnClickConfirm() {
    GameManager::SetAgreementConfirm(true);
    Helper::ActiveGameObject(&gameObject(), false);
}
