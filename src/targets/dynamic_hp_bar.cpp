/*
 * Sizes a segmented bar for a maximum of hit points and switches its segments on and off. Setup()
 * comes first, as it sets the widths and shows the frames; UpdateHPBar() afterwards touches only
 * the fills.
 */
#include "targets/dynamic_hp_bar.h"

#include <algorithm>

#include "foundation/helper.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

namespace {
/// Canvas units one hit point takes.
constexpr float kUnitsPerHitPoint = 53.0f;

engine::RectTransform* rectOf(const engine::Ref<engine::Image>& image) {
    return image ? image->rectTransform() : nullptr;
}

// Null past the end, so there may be fewer fills than frames.
engine::Image* imageAt(const std::vector<engine::Ref<engine::Image>>& images, size_t index) {
    return index < images.size() ? images[index].get() : nullptr;
}
}  // namespace

void DynamicHPBar::Setup(int MaxHp) {
    const int hitPoints = std::max(MaxHp, 0);  // a negative count lays out an empty bar
    const float segmentsWidth = kUnitsPerHitPoint * float(hitPoints);
    const engine::RectTransform* cap = rectOf(LImage);
    const float capWidth = cap ? cap->size().x : 0.0f;
    // Both end caps count with LImage's width: 5 hit points and a cap of 10 give 2 * 10 + 265 - 2
    // = 283. The height stays.
    if (engine::RectTransform* bar = ThisRectTm.get())
        bar->setSize({2 * capWidth + segmentsWidth - 2, bar->size().y});
    if (engine::RectTransform* back = rectOf(HPBarBack)) back->setSize({segmentsWidth, back->size().y});

    for (size_t i = 0; i < HPBarPortions.size(); ++i) {
        const bool used = int(i) < MaxHp;
        Helper::ActiveGameObject(HPBarPortions[i].get(), used);
        Helper::ActiveGameObject(imageAt(HPBarInners, i), used);
    }
}

void DynamicHPBar::UpdateHPBar(int curHp) {
    for (size_t i = 0; i < HPBarPortions.size(); ++i)
        Helper::ActiveGameObject(imageAt(HPBarInners, i), int(i) < curHp);
}
