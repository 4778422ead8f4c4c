#pragma once
#include <vector>

#include "platform/core/object.h"

namespace engine {
class RectTransform;
class Image;
}  // namespace engine

/// The HUD's segmented hit-point bar: one frame and one fill per hit point, 53 canvas units each.
class DynamicHPBar : public engine::Component {
public:
    engine::Ref<engine::RectTransform> ThisRectTm;
    engine::Ref<engine::Image> HPBarBack;
    std::vector<engine::Ref<engine::Image>> HPBarPortions;
    std::vector<engine::Ref<engine::Image>> HPBarInners;
    engine::Ref<engine::Image> LImage;

    /// Lays the bar out for MaxHp hit points, all full.
    void Setup(int MaxHp);
    /// Shows curHp filled segments.
    void UpdateHPBar(int curHp);
};
