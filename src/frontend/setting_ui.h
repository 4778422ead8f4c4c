#pragma once
#include "platform/core/object.h"

/// The settings overlay; the game scene opens it from the result screen.
class SettingUI : public engine::Component {
public:
    static engine::Ref<SettingUI> instance;
    void ShowUI();
};
