/*
 * Evaluates a keyed curve by finding the two keys around a time with a binary search and blending
 * them with a cubic. The search depends on keys_ being sorted, which the constructor and addKey
 * both maintain.
 */
#include "platform/tween/curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {
bool keyBefore(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Cubic Hermite on one segment; tangents are slopes, so they are scaled by the segment's length.
float hermite(const Keyframe& from, const Keyframe& to, float time) {
    const float span = to.time - from.time;
    // Keeps a segment without length from dividing by zero.
    if (span <= 0) return to.value;
    if (std::isinf(from.outTangent) || std::isinf(to.inTangent)) return from.value;
    const float s = (time - from.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // From value 0 to 10 over one unit with flat tangents, time 0.25 gives h01 = 0.15625 and so
    // 1.5625.
    return h00 * from.value + h10 * span * from.outTangent + h01 * to.value + h11 * span * to.inTangent;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), keyBefore);
}

AnimationCurve AnimationCurve::linear(float startTime, float startValue, float endTime, float endValue) {
    const float span = endTime - startTime;
    // With this slope at both ends the cubic becomes a straight line.
    const float slope = span != 0 ? (endValue - startValue) / span : 0;
    return AnimationCurve({{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}});
}

AnimationCurve AnimationCurve::easeInOut(float startTime, float startValue, float endTime, float endValue) {
    return AnimationCurve({{startTime, startValue, 0, 0}, {endTime, endValue, 0, 0}});
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    // These two checks also ensure that the search below finds a key with another before it.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The first key later than time ends the segment; the one before it starts it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    return hermite(*(next - 1), *next, time);
}

// A key whose time is already taken goes after the existing ones, matching the constructor's
// stable order.
void AnimationCurve::addKey(Keyframe key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key, keyBefore);
    keys_.insert(at, key);
}

}  // namespace engine
