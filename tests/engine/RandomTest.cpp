// Tests of the deterministic random generator and the per-thread engine generator.
// Depends on engine/Random.h and GoogleTest.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/Random.h"

using namespace eng;

namespace {
bool SameState(const Rng::State& a, const Rng::State& b) {
    for (int i = 0; i < 4; ++i)
        if (a.s[i] != b.s[i]) return false;
    return true;
}
// A generator whose next 32 bits are `bits` (xoshiro128** outputs rotl(s1 * 5, 7) * 9).
Rng NextBitsAre(uint32_t s1) {
    Rng rng;
    rng.SetState({{0x12345678u, s1, 0x9abcdef0u, 0x0fedcba9u}});
    return rng;
}
constexpr uint32_t kS1ForAllOnes = 0x831c71c7u;  // next output 0xFFFFFFFF
constexpr uint32_t kS1ForZero = 0u;              // next output 0
}  // namespace

TEST(Rng, KnownSequenceOfSeedOne) {
    // splitmix64(1) seeding then xoshiro128**: pins the algorithm on every platform.
    Rng rng(1);
    const uint32_t expected[] = {0x650941bau, 0x54d30301u, 0x25d2f321u, 0x3fabdca9u};
    for (uint32_t e : expected) EXPECT_EQ(rng.NextU32(), e);
    // Samples draw x, then y, then z (whatever order a compiler evaluates arguments in), and
    // make floats exactly: these bits are the same in the browser build.
    Rng s(77);
    EXPECT_EQ(s.Range(-5, 1000), 803);
    EXPECT_EQ(s.Range(-3.0f, 9.0f), 0x1.0e1f08p+1f);
    Rng v(77);
    EXPECT_EQ(v.InsideUnitSphere(), Vector3(0x1.37acdp-1f, -0x1.2fad4p-3f, 0x1.8c0b34p-1f));
}

TEST(Rng, SameSeedSameSequenceAndSeedRestarts) {
    Rng a(12345), b(12345), c(12346);
    std::vector<uint32_t> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t v = a.NextU32();
        first.push_back(v);
        EXPECT_EQ(v, b.NextU32());
        differs |= v != c.NextU32();
    }
    EXPECT_TRUE(differs);
    a.Seed(12345);
    for (uint32_t v : first) EXPECT_EQ(a.NextU32(), v);
    // Mixed draws replay too.
    Rng d(7), e(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(d.Range(0, 10), e.Range(0, 10));
        EXPECT_EQ(d.Range(-1.0f, 1.0f), e.Range(-1.0f, 1.0f));
        EXPECT_EQ(d.InsideUnitSphere(), e.InsideUnitSphere());
    }
    // A saved state resumes the sequence.
    const Rng::State saved = d.GetState();
    const uint32_t next = d.NextU32();
    d.SetState(saved);
    EXPECT_EQ(d.NextU32(), next);
}

TEST(Rng, IntRangeIsHalfOpenAndCoversEveryValue) {
    struct Case {
        int lo, hi;
    } cases[] = {{0, 1}, {0, 2}, {-3, 4}, {1, 6}, {0, 100}};
    Rng rng(99);
    for (const Case& c : cases) {
        std::vector<int> count(static_cast<size_t>(c.hi - c.lo), 0);
        const int draws = 200 * (c.hi - c.lo);
        for (int i = 0; i < draws; ++i) {
            const int v = rng.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            ++count[static_cast<size_t>(v - c.lo)];
        }
        for (int n : count) {
            EXPECT_GT(n, 120) << c.lo << ".." << c.hi;  // expected 200 each
            EXPECT_LT(n, 280) << c.lo << ".." << c.hi;
        }
    }
    // Empty or reversed ranges give the minimum and draw nothing.
    const Rng::State before = rng.GetState();
    EXPECT_EQ(rng.Range(5, 5), 5);
    EXPECT_EQ(rng.Range(5, 2), 5);
    EXPECT_TRUE(SameState(before, rng.GetState()));
    // The widest range does not overflow.
    for (int i = 0; i < 100; ++i) {
        const int v = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Rng, FloatRangeIncludesBothBounds) {
    EXPECT_EQ(Rng::UnitFromBits(0u), 0.0f);
    EXPECT_EQ(Rng::UnitFromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_LT(Rng::UnitFromBits(0xFFFFFEFFu), 1.0f);
    EXPECT_LE(Rng::UnitFromBits(0x80000000u), Rng::UnitFromBits(0x80000100u));
    EXPECT_EQ(NextBitsAre(kS1ForAllOnes).Value(), 1.0f);
    EXPECT_EQ(NextBitsAre(kS1ForZero).Value(), 0.0f);
    // The extreme draws land exactly on the bounds, whatever their order.
    const float lo = -2.3f, hi = 7.1f;
    EXPECT_EQ(NextBitsAre(kS1ForAllOnes).Range(lo, hi), hi);
    EXPECT_EQ(NextBitsAre(kS1ForZero).Range(lo, hi), lo);
    EXPECT_EQ(NextBitsAre(kS1ForAllOnes).Range(hi, lo), lo);
    EXPECT_EQ(NextBitsAre(kS1ForZero).Range(hi, lo), hi);
    Rng rng(5);
    EXPECT_EQ(rng.Range(3.0f, 3.0f), 3.0f);
    float sum = 0.0f;
    for (int i = 0; i < 4000; ++i) {
        const float v = rng.Range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        const float r = rng.Range(hi, lo);
        ASSERT_GE(r, lo);
        ASSERT_LE(r, hi);
        sum += v;
    }
    EXPECT_NEAR(sum / 4000.0f, (lo + hi) / 2.0f, 0.3f);
}

TEST(Rng, GeometricSamples) {
    Rng rng(3);
    Vector3 mean;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_LE(rng.InsideUnitSphere().SqrMagnitude(), 1.0f);
        ASSERT_LE(rng.InsideUnitCircle().SqrMagnitude(), 1.0f);
        const Vector3 d = rng.OnUnitSphere();
        ASSERT_NEAR(d.Magnitude(), 1.0f, 1e-5f);
        mean += d;
        const Quaternion q = rng.RotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // Directions are spread all round, not one-sided.
    EXPECT_LT((mean / 2000.0f).Magnitude(), 0.1f);
}

TEST(Random, OverloadPickAndPerThreadGenerator) {
    static_assert(std::is_same_v<decltype(Random::Range(1, 5)), int>);
    static_assert(std::is_same_v<decltype(Random::Range(0.f, 1.f)), float>);
    static_assert(std::is_same_v<decltype(Random::Range(0, 1.5)), float>);
    static_assert(std::is_same_v<decltype(Random::Range(0, std::size_t{3})), int>);
    Random::InitState(2024);
    Rng same(2024);
    for (int i = 0; i < 20; ++i) {
        const int v = Random::Range(1, 5);
        EXPECT_EQ(v, same.Range(1, 5));
        EXPECT_TRUE(v >= 1 && v < 5);
        EXPECT_EQ(Random::Range(0.f, 1.f), same.Range(0.f, 1.f));
    }
    // Another thread has its own generator, starting from seed 1.
    uint32_t other = 0;
    std::thread t([&] { other = Random::Current().NextU32(); });
    t.join();
    EXPECT_EQ(other, Rng(1).NextU32());
    Random::InitState(1);
}
