#pragma once
#include "platform/core/object.h"

/// Settings kept alive across scene loads: the first one stays, later ones remove themselves.
class BattleSetting : public engine::Component {
public:
    static engine::Ref<BattleSetting> instance;
    void onCreated() override;
};
