// Deterministic random numbers: xoshiro128** seeded through splitmix64, so a seed gives the same
// sequence natively and in the browser (floats are made from integers only). Random:: is the
// generator of the engine running on this thread. Depends on engine/Math.h.
#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/Math.h"

namespace eng {

class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }

    // Restarts the sequence of this seed.
    void Seed(uint64_t seed);

    // Next 32 uniform bits.
    uint32_t NextU32() {
        const uint32_t result = Rotl(s_[1] * 5u, 7) * 9u;
        const uint32_t t = s_[1] << 9;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 11);
        return result;
    }

    // Uniform integer in [minInclusive, maxExclusive), without bias; minInclusive when
    // maxExclusive <= minInclusive (no draw is made then).
    int Range(int minInclusive, int maxExclusive);
    // Uniform float between min and max, both included (either order).
    float Range(float min, float max);
    // Mixed arguments (an int and a double, a size_t...): float when either is floating, else int.
    template <class A, class B>
        requires(std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
                 !(std::is_same_v<A, int> && std::is_same_v<B, int>) &&
                 !(std::is_same_v<A, float> && std::is_same_v<B, float>))
    auto Range(A min, B max) {
        if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B>)
            return Range(static_cast<float>(min), static_cast<float>(max));
        else
            return Range(static_cast<int>(min), static_cast<int>(max));
    }

    // Uniform float in [0,1], both included.
    float Value() { return UnitFromBits(NextU32()); }

    // Uniform point inside the unit ball (the surface included).
    Vector3 InsideUnitSphere();
    // Uniform direction (unit length).
    Vector3 OnUnitSphere();
    // Uniform point inside the unit disc (the rim included).
    Vector2 InsideUnitCircle();
    // Uniform rotation.
    Quaternion RotationUniform();

    // The generator state, to save and later resume a sequence exactly.
    struct State {
        uint32_t s[4];
    };
    State GetState() const { return {{s_[0], s_[1], s_[2], s_[3]}}; }
    void SetState(const State& state);

    // Maps 32 uniform bits onto the 2^24 + 1 floats k / 2^24 (k = 0..2^24): 0 gives 0.0 and
    // 0xFFFFFFFF gives 1.0. Exact integer arithmetic, then a power-of-two scale.
    static constexpr float UnitFromBits(uint32_t bits) {
        const uint64_t k = (static_cast<uint64_t>(bits) * ((1ull << 24) + 1ull)) >> 32;
        return static_cast<float>(k) * (1.0f / 16777216.0f);
    }

private:
    Vector3 UnitCubePoint();  // x, then y, then z, each in [-1, 1]
    static constexpr uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }
    uint32_t s_[4];
};

// The generator of the engine running on this thread (seed 1 until InitState is called).
namespace Random {
Rng& Current();
void InitState(uint64_t seed);

inline int Range(int minInclusive, int maxExclusive) { return Current().Range(minInclusive, maxExclusive); }
inline float Range(float min, float max) { return Current().Range(min, max); }
template <class A, class B>
    requires(std::is_arithmetic_v<A> && std::is_arithmetic_v<B> && !(std::is_same_v<A, int> && std::is_same_v<B, int>) &&
             !(std::is_same_v<A, float> && std::is_same_v<B, float>))
inline auto Range(A min, B max) {
    return Current().Range(min, max);
}
inline float Value() { return Current().Value(); }
inline Vector3 InsideUnitSphere() { return Current().InsideUnitSphere(); }
inline Vector3 OnUnitSphere() { return Current().OnUnitSphere(); }
inline Vector2 InsideUnitCircle() { return Current().InsideUnitCircle(); }
inline Quaternion RotationUniform() { return Current().RotationUniform(); }
}  // namespace Random

}  // namespace eng
