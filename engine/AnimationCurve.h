// Animation curves: keyed values over time joined by cubic Hermite segments, as designers set them
// for fades and other timed effects. Depends on the C++ standard library only.
#pragma once
#include <cstddef>
#include <vector>

namespace eng {

// One key: the value at a time, with the slopes (value per unit of time) arriving and leaving.
// An infinite slope makes the segment it touches hold its start value (a step).
struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (keys with equal times keep their order); keys whose time is not a
    // finite number are dropped with a warning in the log.
    AnimationCurve(std::vector<Keyframe> keys);

    // Adds a key with flat tangents and returns its index; -1 (nothing added) when a key already
    // has this time or the time is not finite.
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    int AddKey(const Keyframe& key);
    void RemoveKey(size_t index);

    // Value at time t: the cubic Hermite segment between the neighbouring keys, the tangents scaled
    // by the segment length; the first value before the first key, the last value after the last.
    // An empty curve gives 0.
    float Evaluate(float t) const;

    const std::vector<Keyframe>& Keys() const { return keys_; }
    size_t Length() const { return keys_.size(); }

    // Straight line from (t0, v0) to (t1, v1): both tangents are the slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // S-shaped ease from (t0, v0) to (t1, v1): flat tangents.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace eng
