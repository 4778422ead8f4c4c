/*
 * Sizes the quit popup's inner box once, on creation, from the screen density and the letterboxed
 * view, then shrinks it to fit its parent. The remaining methods show or hide the popup's own
 * object, or quit the application.
 */
#include "frontend/quit_popup.h"

#include <algorithm>

#include "foundation/helper.h"
#include "platform/app/app_services.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

// Multiplying dpi first keeps the arithmetic in floats; 300 / 160 alone would be 1. At 320 dpi the
// box is 600 x 500 pixels, which on a 1080 x 1920 screen with a 720 x 1280 reference becomes 400 x
// 333.3 units.
engine::Vec2 QuitPopup::BannerSize(float dpi, engine::Vec2 refSize, engine::Vec2 screenPixels) {
    if (screenPixels.x <= 0 || screenPixels.y <= 0) return {};
    return {dpi * 300 / 160 * refSize.x / screenPixels.x, dpi * 250 / 160 * refSize.y / screenPixels.y};
}

void QuitPopup::onCreated() {
    engine::RectTransform* banner = BannerBackImg.get();
    engine::RectTransform* reference = RefEntireSize.get();
    if (!banner || !reference) return;
    // The canvas covers the letterboxed view, not a window with bars beside or above it.
    const engine::Vec2 window{float(engine::AppServices::screenWidthPixels()), float(engine::AppServices::screenHeightPixels())};
    const engine::Vec2 view = engine::letterboxViewport(window).size();
    const float dpi = engine::AppServices::screenDpi() > 0 ? engine::AppServices::screenDpi() : engine::AppServices::kDefaultScreenDpi;
    engine::Vec2 size = BannerSize(dpi, reference->size(), view);
    // A small window on a dense screen must not push the box over the popup's buttons.
    if (engine::RectTransform* room = banner->parentRect()) {
        const engine::Vec2 most{room->size().x * 0.9f, room->size().y * 0.55f};
        // One factor for both axes keeps the proportions, and the 1 prevents enlarging. A 400 x
        // 333.3 box in a 360 x 600 parent gets min(1, 0.81, 0.99), so 324 x 270.
        const float fit = std::min({1.0f, size.x > 0 ? most.x / size.x : 1.0f, size.y > 0 ? most.y / size.y : 1.0f});
        size = size * fit;
    }
    banner->setSize(size);
}

void QuitPopup::Show() { Helper::ActiveGameObject(&gameObject(), true); }
void QuitPopup::Close() { Helper::ActiveGameObject(&gameObject(), false); }
void QuitPopup::OnClickContinueButton() { Close(); }
void QuitPopup::OnClickQuitButton() { engine::AppServices::quit(); }
