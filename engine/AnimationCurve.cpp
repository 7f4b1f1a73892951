// Evaluation and editing of animation curves (cubic Hermite between keys).
// Depends on AnimationCurve.h and the engine log (for dropped keys).
#include "engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace eng {

namespace {
bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

// Establishes the time order that AddKey and Evaluate rely on for their binary searches. Keys with
// equal times are kept here, although AddKey refuses to create them.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Non-finite times cannot be ordered: drop them before sorting.
    const size_t before = keys_.size();
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), [](const Keyframe& k) { return !std::isfinite(k.time); }),
                keys_.end());
    if (keys_.size() != before) {
        Log::Warning("AnimationCurve: dropped " + std::to_string(before - keys_.size()) +
                     " key(s) whose time is not a finite number");
    }
    std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) return -1;
    // Finds the first key not earlier than the new one. It is the only place a duplicate needs
    // looking for, and also the insertion point that keeps the order: adding time 2 to 0, 1, 3
    // returns index 2, and the key at 3 moves to index 3.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(size_t index) {
    // An index past the end is ignored; a valid one shifts the later keys down by one.
    if (index < keys_.size()) keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    if (!(t > first.time)) return first.value;  // also a NaN time
    // Past this line t lies strictly between the first and last times, so the search below finds a
    // key that has another before it. A single-key curve has already returned.
    if (t >= last.time) return last.value;
    // First key strictly after t; the one before it is at or before t, so the segment is not empty.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    // Where several keys share a time, the search passes them all, so the segment starts from the
    // last of them and the curve jumps there.
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float m0 = k0.outTangent, m1 = k1.inTangent;
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Hermite weights for s in 0..1; h00 and h01 add up to 1. With flat tangents from (0, 0) to
    // (2, 10), t = 0.5 gives s = 0.25, h01 = 0.15625 and the value 1.5625.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would make the slope divide by zero; the single key gives v1 at every time.
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v1, 0.0f, 0.0f}});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v1, 0.0f, 0.0f}});
    // With zero tangents only the value weights count, so halfway in time the curve is halfway
    // between v0 and v1.
    return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v, 0.0f, 0.0f}});
    return AnimationCurve({Keyframe{t0, v, 0.0f, 0.0f}, Keyframe{t1, v, 0.0f, 0.0f}});
}

}  // namespace eng
