#pragma once
#include <vector>

#include "foundation/game_object_template.h"
#include "platform/core/object.h"
#include "platform/ui/ui_widgets.h"

/// The HUD row of knife icons: one icon a knife, coloured as still to come or already used.
/// One per scene: the first registers as intance, a later one in the same scene destroys its own
/// object (a counter of an unloaded scene counts as none).
class KnifeCounter : public engine::Component {
public:
    /// Canvas units between the bottoms of two neighbouring icons, beyond the icon's height.
    static constexpr float kIconGap = 10.0f;

    static engine::Ref<KnifeCounter> intance;

    /// Editor: one knife icon (an object with an Image, and a RectTransform to be laid out).
    GameObjectTemplate knifeIcon;
    /// Editor: an icon for a knife still to come, and for one already used.
    engine::Rgba activeColor{1, 1, 1, 1};
    engine::Rgba deactiveColor{0.3f, 0.3f, 0.3f, 1};
    /// The icons created, in order (bottom first); empty at creation.
    std::vector<engine::Ref<engine::GameObject>> iconList;

    void onCreated() override;

    /// Rebuilds the row with totalKnife icons, all in activeColor (none for 0 or less).
    void setUpCounter(int totalKnife);
    /// Icons at index < val in deactiveColor, the others in activeColor.
    void setHitedKnife(int val);

private:
    /// Stacks the icons upwards from the bottom of the counter.
    void layOut();
};
