#pragma once
#include <vector>

namespace engine {

/// One key of an AnimationCurve. Tangents are slopes (value per unit of time); an infinite
/// tangent makes the segment on that side a step (the value holds until the next key).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

/// A keyframed curve of one value over time, as the scene editor draws them: cubic Hermite
/// between neighbouring keys, flat (the end key's value) before the first and after the last key.
/// Used as an easing (elapsed fraction 0 … 1 to progress; values may leave 0 … 1 and overshoot)
/// and by the ring's turn patterns. A plain value type: copy it freely.
class AnimationCurve {
public:
    /// An empty curve; it evaluates to 0 everywhere.
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time (keys of equal time keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (startTime, startValue) to (endTime, endValue).
    static AnimationCurve linear(float startTime = 0, float startValue = 0, float endTime = 1, float endValue = 1);
    /// A smooth S from (startTime, startValue) to (endTime, endValue): flat tangents at both keys.
    static AnimationCurve easeInOut(float startTime = 0, float startValue = 0, float endTime = 1, float endValue = 1);

    /// The value at time (any time; clamped to the first and last keys' values outside them).
    float evaluate(float time) const;

    /// Inserts a key in time order.
    void addKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace engine
