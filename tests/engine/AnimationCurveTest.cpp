// Tests of animation curves: Hermite segments with interval-scaled tangents, holding outside
// the keys, and the edge cases of few or bad keys. Depends on engine/AnimationCurve.h, engine/Log.h.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/AnimationCurve.h"
#include "engine/Log.h"

using namespace eng;

// Each key is time, value, incoming tangent, outgoing tangent. At 0.3 the first fade segment is
// halfway: 0.5 * (1 + 0.7) - 0.125 * 0.6 * -1.8 = 0.985. At 0.8 the second gives 0.35 + 0.125 *
// 0.4 * -1.2 = 0.29.
TEST(AnimationCurve, HermiteValuesBetweenKeys) {
    // The overlay fade of a level start: three keys with uneven tangents.
    const AnimationCurve fade({{0, 1, 0, 0}, {0.6f, 0.7f, -1.8f, -1.2f}, {1, 0, 0, 0}});
    // Tangents scaled by a 2 s interval: 0.125 * 2 * 1 - 0.125 * 2 * -1.
    const AnimationCurve bump({{0, 0, 0, 1}, {2, 0, -1, 0}});
    struct Case {
        const AnimationCurve* curve;
        float t, value;
    } cases[] = {
        {&fade, 0.3f, 0.985f},  {&fade, 0.8f, 0.29f}, {&fade, 0.6f, 0.7f}, {&fade, 0.0f, 1.0f},
        {&fade, 1.0f, 0.0f},    {&bump, 1.0f, 0.5f},  {&bump, 0.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-5f) << c.t;

    const AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
    for (float t : {1.0f, 1.5f, 2.0f, 2.75f, 3.0f}) EXPECT_NEAR(line.Evaluate(t), 2 + 2 * (t - 1), 1e-5f) << t;
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    // With flat tangents the curve is 3s² - 2s³, so a quarter of the way gives 0.1875 - 0.03125 =
    // 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    const AnimationCurve flat = AnimationCurve::Constant(0, 4, 3.5f);
    EXPECT_EQ(flat.Evaluate(2.2f), 3.5f);
}

TEST(AnimationCurve, HoldsOutsideAndHandlesFewKeys) {
    const AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
    EXPECT_EQ(line.Evaluate(-10.0f), 2.0f);
    EXPECT_EQ(line.Evaluate(3.5f), 6.0f);
    // A NaN time must still give a definite value, here that of the first key.
    EXPECT_EQ(line.Evaluate(std::nanf("")), 2.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
    // A lone key has no segment, so its tangents of 5 must not tilt the held value.
    const AnimationCurve one({{2, 7, 5, 5}});
    for (float t : {-1.0f, 2.0f, 9.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f);
    // Both ends at time 1 would make a segment of zero length, so a single key is left.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 6).Length(), 1u);
}

TEST(AnimationCurve, KeysAreSortedAndBadKeysRefused) {
    const AnimationCurve unsorted({{1, 10, 0, 0}, {0, 0, 0, 0}, {0.5f, 5, 0, 0}});
    ASSERT_EQ(unsorted.Length(), 3u);
    EXPECT_EQ(unsorted.Keys()[0].time, 0.0f);
    EXPECT_EQ(unsorted.Keys()[2].time, 1.0f);
    EXPECT_EQ(unsorted.Evaluate(0.5f), 5.0f);

    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 1), 0);
    // The result is the index at which the key lands: time 0 goes before the key at 1 and gets 0.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(Keyframe{2, 4, 0, 0}), 2);
    EXPECT_EQ(c.AddKey(1, 9), -1);  // a key at that time already exists
    EXPECT_EQ(c.AddKey(std::nanf(""), 9), -1);
    EXPECT_EQ(c.Length(), 3u);
    c.RemoveKey(1);
    // An index past the end is ignored, so only the removal at index 1 shortens the curve from 3
    // to 2.
    c.RemoveKey(10);
    EXPECT_EQ(c.Length(), 2u);

    Log::SetEcho(false);
    // The log is shared by the whole program, so it is emptied first to make the count of exactly
    // 1 mean this curve's warning.
    Log::Clear();
    const AnimationCurve bad({{std::nanf(""), 1, 0, 0}, {0, 2, 0, 0}});
    EXPECT_EQ(bad.Length(), 1u);
    EXPECT_EQ(Log::Count("AnimationCurve: dropped 1 key(s) whose time is not a finite number", LogLevel::Warning), 1);
    Log::SetEcho(true);

    // An infinite tangent makes a step.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({{0, 1, 0, inf}, {1, 3, inf, 0}});
    // The earlier value holds right up to the later key's time, with no blending just before it.
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 3.0f);
}
