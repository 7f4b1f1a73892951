// Seeding, ranges and geometric samples of the engine's random generator. Samples use rejection
// on exact grid values plus +, *, / and sqrt only, so they match on every platform.
// Depends on Random.h and Math.h.
#include "engine/Random.h"

#include <cmath>

namespace eng {

namespace {
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix64(x);
    const uint64_t b = SplitMix64(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // The all-zero state would only ever produce zeros.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

void Rng::SetState(const State& state) {
    for (int i = 0; i < 4; ++i) s_[i] = state.s[i];
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

int Rng::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift with rejection of the few low products that would bias the result (Lemire).
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float Rng::Range(float min, float max) {
    const float t = Value();
    if (t == 1.0f) return max;
    const float r = min + (max - min) * t;
    // Rounding must not step outside the bounds.
    const float lo = min < max ? min : max, hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

// Draws are made one statement at a time: the order in which a call's arguments are evaluated
// differs between compilers (x first natively, z first elsewhere), which would change the samples.
Vector3 Rng::UnitCubePoint() {
    Vector3 p;
    p.x = Range(-1.0f, 1.0f);
    p.y = Range(-1.0f, 1.0f);
    p.z = Range(-1.0f, 1.0f);
    return p;
}

Vector3 Rng::InsideUnitSphere() {
    for (;;) {
        const Vector3 p = UnitCubePoint();
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Rng::OnUnitSphere() {
    for (;;) {
        const Vector3 p = UnitCubePoint();
        const float sq = p.SqrMagnitude();
        // Points near the centre are dropped: their direction would be too coarse.
        if (sq <= 1.0f && sq > 1e-4f) return p / std::sqrt(sq);
    }
}

Vector2 Rng::InsideUnitCircle() {
    for (;;) {
        Vector2 p;
        p.x = Range(-1.0f, 1.0f);
        p.y = Range(-1.0f, 1.0f);
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Quaternion Rng::RotationUniform() {
    // A uniform direction in 4D is a uniform rotation; no sine or cosine needed.
    for (;;) {
        const Vector3 v = UnitCubePoint();
        const Quaternion q(v.x, v.y, v.z, Range(-1.0f, 1.0f));
        const float sq = Quaternion::Dot(q, q);
        if (sq <= 1.0f && sq > 1e-4f) {
            const float n = std::sqrt(sq);
            return {q.x / n, q.y / n, q.z / n, q.w / n};
        }
    }
}

namespace Random {
Rng& Current() {
    thread_local Rng rng(1);
    return rng;
}

void InitState(uint64_t seed) { Current().Seed(seed); }
}  // namespace Random

}  // namespace eng
