// The HUD column of knife icons.
#include "gameplay/knife_counter.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui_canvas.h"

// Builds a column of knife icons and recolours it as knives are used up. setUpCounter replaces the
// whole iconList and has layOut place it; setHitedKnife then only recolours the icons already
// there, so it has no effect before the column is built.
engine::Ref<KnifeCounter> KnifeCounter::intance;

namespace {

void setIconColour(const engine::Ref<engine::GameObject>& icon, engine::Rgba colour) {
    if (!icon) return;
    if (auto* image = icon->getComponentInChildren<engine::Image>()) image->color = colour;
}

}  // namespace

void KnifeCounter::onCreated() {
    if (intance && intance.get() != this) {
        engine::destroy(&gameObject());  // the scene's first counter stays
        return;
    }
    intance = this;
    iconList.clear();
}

void KnifeCounter::setUpCounter(int totalKnife) {
    for (const engine::Ref<engine::GameObject>& icon : iconList) engine::destroy(icon.get());
    iconList.clear();
    if (totalKnife > 0 && !knifeIcon) {
        engine::DebugLog::error("KnifeCounter has no knifeIcon: the row stays empty");
        return;
    }
    for (int i = 0; i < totalKnife; ++i) {
        engine::GameObject& icon = knifeIcon(&gameObject());
        iconList.emplace_back(&icon);
        setIconColour(iconList.back(), activeColor);
    }
    layOut();
}

void KnifeCounter::setHitedKnife(int val) {
    // Needs no range check: a val of 0 or less leaves all icons active, and one past the end
    // darkens them all.
    for (size_t i = 0; i < iconList.size(); ++i) setIconColour(iconList[i], int(i) < val ? deactiveColor : activeColor);
}

void KnifeCounter::layOut() {
    float bottom = 0;
    for (const engine::Ref<engine::GameObject>& icon : iconList) {
        auto* rect = icon ? icon->getComponent<engine::RectTransform>() : nullptr;
        // An icon without a RectTransform takes no room. Two icons 40 units high sit at 0 and 50.
        if (!rect) continue;
        rect->anchorMin = rect->anchorMax = {0.5f, 0};
        rect->pivot = {0.5f, 0};
        rect->anchoredPosition = {0, bottom};
        bottom += rect->sizeDelta.y + kIconGap;
    }
}
