#pragma once
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/tween/curve.h"

namespace engine {

/// The named easings: each maps the elapsed fraction of a tween (0 … 1) to its progress.
/// Every one starts at 0; all but Punch end at 1. The Back family overshoots by 1.70158.
/// Punch rises to the tween's end value, swings back past the start and comes to rest on the
/// start: a tween eased by it ends where it began.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    Punch,
};

/// The easing a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Progress of ease at the elapsed fraction t. t is clamped to 0 … 1 first, so the ends are
/// exact: 0 at t ≤ 0, and 1 (0 for Punch) at t ≥ 1.
float applyEase(Ease ease, float t);

/// The easing's name as written in tables: "Linear", "InSine", …, "Punch".
std::string_view easeName(Ease ease);

/// An easing by name: the exact name ("OutQuad"), or the same in any letter case with an optional
/// leading "ease" ("easeOutQuad"). Empty for an unknown name.
std::optional<Ease> easeFromName(std::string_view name);

/// The easing of one tween: a named Ease or an AnimationCurve (whose values may overshoot).
/// Cheap to copy: a curve is shared, never copied per frame.
class Easing {
public:
    /// The default easing, OutQuad.
    Easing() = default;
    Easing(Ease ease) : ease_(ease) {}
    Easing(AnimationCurve curve) : curve_(std::make_shared<const AnimationCurve>(std::move(curve))) {}

    /// Progress at the elapsed fraction t (0 … 1).
    float operator()(float t) const { return curve_ ? curve_->evaluate(t) : applyEase(ease_, t); }

    bool isCurve() const { return curve_ != nullptr; }
    /// The named easing; meaningless when isCurve().
    Ease ease() const { return ease_; }
    /// The curve, or nullptr for a named easing.
    const AnimationCurve* curve() const { return curve_.get(); }

private:
    Ease ease_ = kDefaultEase;
    std::shared_ptr<const AnimationCurve> curve_;
};

}  // namespace engine
