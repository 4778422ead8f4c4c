#pragma once
#include <vector>

#include "foundation/game_object_template.h"
#include "platform/object.h"
#include "platform/ui_widgets.h"

/// The HUD row of knife icons.
class KnifeCounter : public engine::Component {
public:
    static engine::Ref<KnifeCounter> intance;

    GameObjectTemplate knifeIcon;
    engine::Rgba activeColor{1, 1, 1, 1};
    engine::Rgba deactiveColor{0.3f, 0.3f, 0.3f, 1};
    std::vector<engine::Ref<engine::GameObject>> iconList;

    void onCreated() override;

    /// Rebuilds the row with totalKnife icons.
    void setUpCounter(int totalKnife);
    /// Colours the first val icons as used.
    void setHitedKnife(int val);
};
