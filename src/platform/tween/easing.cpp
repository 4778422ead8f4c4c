/*
 * Converts the elapsed fraction of a tween into its progress and translates easings to and from
 * their names. applyEase settles both ends itself, so easeInside and the curve helpers only see
 * fractions strictly between 0 and 1. Both name lookups walk the same small table, and nothing
 * here keeps state between calls.
 */
#include "platform/tween/easing.h"

#include <array>
#include <cctype>
#include <cmath>

namespace engine {
namespace {
constexpr float kPiF = 3.14159265358979323846f;
// The classic overshoot of the Back easings: about 10% past the end.
constexpr float kBackOvershoot = 1.70158f;
// The in-out Back scales the overshoot so that each half overshoots as much as a whole In/Out.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
// Punch: four half-swings, sin(4πt), damped by (1 - t)^3 so that it settles exactly at t = 1.
// The raw first swing peaks at 0.6944258 (t ≈ 0.104); dividing by that makes it reach the end.
constexpr float kPunchHalfSwings = 4;
constexpr float kPunchPeak = 0.6944258f;

float inBack(float t) { return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t; }

// Each half is stretched to a full Back curve and halved in height. Both formulas give 0.5 at t =
// 0.5, so the join has no jump; t = 0.25 gives about -0.1 and t = 0.75 about 1.1.
float inOutBack(float t) {
    const float c = kBackInOutOvershoot;
    if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((c + 1) * u - c) / 2;
    }
    const float u = 2 * t - 2;
    return (u * u * ((c + 1) * u + c) + 2) / 2;
}

float punch(float t) {
    const float rest = 1 - t;
    return std::sin(kPunchHalfSwings * kPiF * t) * rest * rest * rest / kPunchPeak;
}

float easeInside(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPiF / 2);
        case Ease::OutSine: return std::sin(t * kPiF / 2);
        case Ease::InOutSine: return (1 - std::cos(kPiF * t)) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Ease::InBack: return inBack(t);
        case Ease::OutBack: return 1 - inBack(1 - t);
        case Ease::InOutBack: return inOutBack(t);
        case Ease::Punch: return punch(t);
    }
    // Reached only by a value outside the enum, which then runs as Linear.
    return t;
}

struct NamedEase {
    Ease ease;
    std::string_view name;
};
constexpr std::array<NamedEase, 14> kEaseNames{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::Punch, "Punch"},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

float applyEase(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also catches NaN
    // Pinning the end here keeps sine and cosine rounding from leaving a tween slightly off its
    // target.
    if (t >= 1) return ease == Ease::Punch ? 0.0f : 1.0f;
    return easeInside(ease, t);
}

std::string_view easeName(Ease ease) {
    for (const NamedEase& entry : kEaseNames)
        if (entry.ease == ease) return entry.name;
    return "Linear";
}

// The exact pass comes first; only then is the prefix dropped and case ignored. "EASEoutquad"
// fails the first pass, becomes "outquad" and finds OutQuad.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const NamedEase& entry : kEaseNames)
        if (entry.name == name) return entry.ease;
    constexpr std::string_view kPrefix = "ease";
    if (name.size() > kPrefix.size() && equalsIgnoringCase(name.substr(0, kPrefix.size()), kPrefix))
        name.remove_prefix(kPrefix.size());
    for (const NamedEase& entry : kEaseNames)
        if (equalsIgnoringCase(entry.name, name)) return entry.ease;
    return std::nullopt;
}

}  // namespace engine
