#pragma once
#include "platform/tween/curve.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace engine {
class SpriteRenderer;
}

/// One pulse of a boss HP wall: each half (shrinking, then growing back) takes `time` seconds
/// and is eased by `curve`; the smallest scale is minScale.
struct ScaleVariation {
    float time = 1;
    float minScale = 0.9f;
    engine::AnimationCurve curve = engine::AnimationCurve::easeInOut();
};

/// A decorative wall that pulses its object's size, shrinking to ScaleTest.minScale and growing
/// back to full size, forever, from 3 s after its first frame. Nothing reads hit points from it.
class ExternalBossHPWall : public engine::Component {
public:
    /// Seconds from the first frame to the first pulse.
    static constexpr double kStartDelaySeconds = 3.0;

    ScaleVariation ScaleTest;
    /// The wall's sprite; its world size is logged at start.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    void onStarted() override;

    /// Starts pulsing (the first half shrinks).
    void StartMove();
    /// Scales to full size (inverse) or to minScale over ScaleTest.time, then the other way.
    void ApplyScaling(bool inverse);
};
