#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {
class RectTransform;
}  // namespace engine

/// The exit confirmation popup; the back key toggles it in every scene.
class QuitPopup : public engine::Component {
public:
    /// The inner box sized in density-independent units, and the full-canvas size reference.
    engine::Ref<engine::RectTransform> BannerBackImg;
    engine::Ref<engine::RectTransform> RefEntireSize;

    /// 300 x 250 density-independent units in the canvas units of a reference rect of refSize
    /// on a screen of screenPixels at dpi.
    static engine::Vec2 BannerSize(float dpi, engine::Vec2 refSize, engine::Vec2 screenPixels);

    void onCreated() override;
    void Show();
    void Close();
    void OnClickContinueButton();
    void OnClickQuitButton();
};
