// The game's own trigonometry (engine/FloatMath.h) against the C library: within
// one unit in the last place of a float over the angles and ratios the game
// meets, and the C library's answers at zeros, infinities and NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/FloatMath.h"


namespace {

// Distance between two floats in representable steps. Reading the bits as integers already orders
// positive floats. Negative ones run backwards, so they are mirrored below zero: -0.0 (0x80000000)
// becomes 0, the same as +0.0, and the smallest negative float becomes -1, two steps from the
// smallest positive one.
int64_t UlpsApart(float a, float b) {
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    if (ia < 0) ia = int32_t(0x80000000u - uint32_t(ia));
    if (ib < 0) ib = int32_t(0x80000000u - uint32_t(ib));
    // Widened to 64 bits because the difference between a large positive and a large negative
    // float does not fit in 32.
    return std::llabs(int64_t(ia) - int64_t(ib));
}

}  // namespace

TEST(FloatMath, WithinOneUlpOfTheCLibraryOverTheGamesRanges) {
    int64_t worst = 0;
    for (int i = -200000; i <= 200000; ++i) {
        float x = float(i) * 0.000731f;  // about -146 .. 146 radians
        worst = std::max({worst, UlpsApart(eng::fmath::Sin(x), std::sin(x)), UlpsApart(eng::fmath::Cos(x), std::cos(x))});
        float c = float(i) / 200000.0f;  // -1 .. 1
        worst = std::max(worst, UlpsApart(eng::fmath::Acos(c), std::acos(c)));
        // The last sample is 200000 * 0.0000077 = 1.54, just under pi/2 at about 1.571, where the
        // tangent runs off to infinity.
        float t = float(i) * 0.0000077f;  // about -1.5 .. 1.5, short of the poles
        worst = std::max(worst, UlpsApart(eng::fmath::Tan(t), std::tan(t)));
        // Divisors of both signs, with x running through both signs, reach all four quadrants.
        for (float x2 : {-3.3f, -0.01f, 0.5f, 7.0f}) worst = std::max(worst, UlpsApart(eng::fmath::Atan2(x, x2), std::atan2(x, x2)));
    }
    EXPECT_LE(worst, 1);
}

TEST(FloatMath, EdgeValuesAnswerAsTheCLibrary) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // Each pair is y, then x, in the argument order of atan2.
    const double cases[][2] = {{0.0, 0.0},  {-0.0, 0.0}, {0.0, -0.0}, {-0.0, -0.0}, {1, 0.0},   {-1, -0.0},
                               {0.0, -2},   {-0.0, -2},  {inf, 1},    {-inf, 1},    {1, inf},   {1, -inf},
                               {-1, -inf},  {inf, inf},  {inf, -inf}, {-inf, -inf}, {nan, 1},   {1, nan}};
    for (auto& c : cases) {
        double want = std::atan2(c[0], c[1]), got = eng::fmath::Atan2(c[0], c[1]);
        // NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << c[0] << ", " << c[1];
        } else {
            EXPECT_NEAR(got, want, 1e-15) << c[0] << ", " << c[1];
            // The near comparison cannot tell -0.0 from 0.0; the sign bit can, as for atan2(-0.0,
            // 0.0), which is -0.0.
            EXPECT_EQ(std::signbit(got), std::signbit(want)) << c[0] << ", " << c[1];
        }
    }
    for (double x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(eng::fmath::Sin(x)));
        EXPECT_TRUE(std::isnan(eng::fmath::Cos(x)));
    }
    EXPECT_TRUE(std::signbit(eng::fmath::Sin(-0.0)));
    EXPECT_TRUE(std::isnan(eng::fmath::Acos(1.0001)));
    EXPECT_EQ(eng::fmath::Acos(1.0), 0.0);
}
