// Tests of the engine math: scalar helpers, vectors, rotations in the left-handed Y-up frame,
// matrices and gradient noise. Depends on engine/Math.h and GoogleTest.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <type_traits>

#include "engine/Math.h"
#include "engine/Random.h"

using namespace eng;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
// Same rotation, allowing a small angle between the two.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.01f) {
    // Compares by angle and not by component, because q and -q are the same rotation with opposite
    // signs.
    EXPECT_LT(Quaternion::Angle(a, b), degrees) << "(" << a.x << "," << a.y << "," << a.z << "," << a.w << ") vs ("
                                                << b.x << "," << b.y << "," << b.z << "," << b.w << ")";
}
}  // namespace

TEST(Mathf, RoundHalvesToEven) {
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. At 8388609 floats are already 1
    // apart, so rounding by adding 0.5 and taking the floor would give 8388610.
    struct Case {
        float in;
        int out;
    } cases[] = {{2.5f, 2},  {3.5f, 4},   {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0},   {1.5f, 2},
                 {-0.5f, 0}, {2.49f, 2},  {2.51f, 3},  {-2.51f, -3}, {0.0f, 0},  {7.0f, 7},
                 {8388609.0f, 8388609}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
    }
    // Out of the int range or not a number: saturated, never undefined.
    EXPECT_EQ(Mathf::RoundToInt(1e10f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-1e10f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
    // Floor goes towards minus infinity; a plain cast to int would cut -0.5 to 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
}

TEST(Mathf, ScalarHelpers) {
    // Zero counts as positive, so the sign is never 0.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    // The result stays within [0, length) for negative input too: -1 + 3 = 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 2.5f), 0.0f);
    // Runs up to 3 and back down: 4 is one past the top and gives 2, and 7 is one into the next
    // cycle of 6 and gives 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(7.0f, 3.0f), 1.0f);
    // Takes the short way round: 10 - 350 = -340, plus a full turn gives 20. An exact half turn
    // comes out as +180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1.0f, 1.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1.0f, -5.0f, 2.0f), -1.0f);
    // An empty range would divide by zero, so it gives 0.
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    // Needs an absolute margin besides the relative one: relative to zero the tolerance is zero,
    // and a strict less-than would fail.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Mathf, OverloadsPickByArgumentType) {
    // These are checked when compiling. One float argument is enough for a float result, mixed
    // integer types come back as int, and doubles come back as float.
    static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0, 3)), int>);
    static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
    static_assert(std::is_same_v<decltype(Mathf::Max(std::size_t{2}, 1)), int>);
    static_assert(std::is_same_v<decltype(Mathf::Min(1.0, 2.0f)), float>);
    static_assert(std::is_same_v<decltype(Mathf::Abs(-2.0)), float>);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::Clamp(1.5f, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.25f, 0, 1), 0.25f);
}

TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
    float x = 0.0f, v = 0.0f, prev = 0.0f;
    // 200 steps of 0.02 s are 4 s, more than 13 times the smoothing time of 0.3 s. The speed v is
    // handed in by reference and must be carried from step to step.
    for (int i = 0; i < 200; ++i) {
        x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, 0.02f);
        ASSERT_GE(x, prev);
        ASSERT_LE(x, 10.0f);
        prev = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    // The speed limit holds.
    x = 0.0f;
    v = 0.0f;
    float next = Mathf::SmoothDamp(x, 100.0f, v, 0.1f, 0.1f, 5.0f);
    // The speed limit of 5 over a step of 0.1 s allows at most 0.5 of movement.
    EXPECT_LE(next, 0.5f + 1e-5f);
    // No time passing changes nothing (and divides by nothing).
    v = 3.0f;
    EXPECT_EQ(Mathf::SmoothDamp(2.0f, 10.0f, v, 0.3f, 0.0f), 2.0f);
    EXPECT_EQ(v, 3.0f);
}

TEST(Vector, BasicsAndEdgeCases) {
    // Too short to have a reliable direction, so the answer is zero instead of a scaled-up
    // rounding error.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector2(0, 0).Normalized(), Vector2::Zero());
    ExpectNear(Vector3(3, 0, 4).Normalized(), Vector3(0.6f, 0, 0.8f));
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Right(), Vector3::Left()), 180.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Right(), Vector3::Forward()), 90.0f);
    // A zero vector has no direction, and the angle is defined as 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Forward()), 0.0f);
    // The cosine of 0.05 degrees is only about 4e-7 below 1, a handful of float steps, so the arc
    // cosine of a float dot product could miss by more than this tolerance.
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Quaternion::AngleAxis(0.05f, Vector3::Up()) * Vector3::Forward()),
                0.05f, 1e-3f);
    // Seen about the up axis, turning from forward to right is positive. In 2D the positive way is
    // from right to up.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f);
    // The normal has length 5 on purpose: the result must not depend on its length.
    ExpectNear(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3(0, 5, 0)), Vector3(1, 0, 3));
    ExpectNear(Vector3::Project(Vector3(1, 2, 3), Vector3(0, 5, 0)), Vector3(0, 2, 0));
    EXPECT_EQ(Vector3::Project(Vector3(1, 2, 3), Vector3::Zero()), Vector3::Zero());
    // v - 2(v·n)n: the dot product is -1, so (0, 2, 0) is added to (1, -1, 0).
    ExpectNear(Vector3::Reflect(Vector3(1, -1, 0), Vector3::Up()), Vector3(1, 1, 0));
    ExpectNear(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2.0f), Vector3(0, 0, 2));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2.0f), Vector3(0, 1, 0));
    // A step longer than the distance left ends exactly on the target.
    EXPECT_EQ(Vector3::MoveTowards(Vector3(0, 0, 0), Vector3(0, 0, 1), 5.0f), Vector3(0, 0, 1));
    ExpectNear(Vector3::MoveTowards(Vector3(0, 0, 0), Vector3(0, 0, 10), 2.5f), Vector3(0, 0, 2.5f));
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
    EXPECT_EQ(2.0f * Vector3(1, 2, 3), Vector3(1, 2, 3) * 2.0f);
    EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
    EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
    // XZ puts z into the second component, (1, 3), and FromXZ puts it back with y set to 0.
    EXPECT_EQ(Vector3::FromXZ(Vector3(1, 2, 3).XZ()), Vector3(1, 0, 3));
}

TEST(Vector, SmoothDampStopsAtTarget) {
    Vector3 p, v;
    const Vector3 target(3, -4, 12);
    for (int i = 0; i < 300; ++i) p = Vector3::SmoothDamp(p, target, v, 0.2f, 0.02f);
    ExpectNear(p, target, 1e-3f);
    p = Vector3::Zero();
    v = Vector3::Zero();
    p = Vector3::SmoothDamp(p, Vector3(0, 0, 100), v, 0.1f, 0.1f, 5.0f);
    // The limit holds for the length of the movement: 5 * 0.1 s = 0.5.
    EXPECT_LE(p.Magnitude(), 0.5f + 1e-5f);
}

TEST(Quaternion, RotatesAxesInTheLeftHandedFrame) {
    struct Case {
        Quaternion q;
        Vector3 in, out;
    } cases[] = {
        {Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Forward(), Vector3::Right()},
        {Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Right(), Vector3::Back()},
        {Quaternion::AngleAxis(90, Vector3::Right()), Vector3::Forward(), Vector3::Down()},
        {Quaternion::AngleAxis(90, Vector3::Forward()), Vector3::Right(), Vector3::Up()},
        {Quaternion::Euler(0, 90, 0), Vector3::Forward(), Vector3::Right()},
        {Quaternion::Euler(-90, 0, 0), Vector3::Forward(), Vector3::Up()},
        {Quaternion::Euler(0, 0, 90), Vector3::Up(), Vector3::Left()},
        // z first, then x, then y: roll takes right to up, pitch up to forward, yaw forward to right.
        {Quaternion::Euler(90, 90, 90), Vector3::Right(), Vector3::Right()},
        {Quaternion::Euler(90, 90, 90), Vector3::Forward(), Vector3::Down()},
        {Quaternion::Euler(90, 90, 0), Vector3::Up(), Vector3::Right()},
        {Quaternion::AngleAxis(180, Vector3::Up()), Vector3::Forward(), Vector3::Back()},
        {Quaternion::AngleAxis(90, Vector3::Zero()), Vector3::Forward(), Vector3::Forward()},
    };
    // Each case turns one axis into another, which shows a wrong handedness or order at once. A
    // zero axis has no direction to turn about and must leave the vector as it is.
    for (const Case& c : cases) ExpectNear(c.q * c.in, c.out);
}

TEST(Quaternion, EulerIsYawTimesPitchTimesRoll) {
    const Vector3 angles[] = {{10, 20, 30}, {-45, 170, 5}, {89, -30, 200}, {0, 0, 0}, {120, 45, -60}};
    for (const Vector3& e : angles) {
        // In a product the right-hand rotation acts first, so this is roll, then pitch, then yaw.
        Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::Up()) * Quaternion::AngleAxis(e.x, Vector3::Right()) *
                              Quaternion::AngleAxis(e.z, Vector3::Forward());
        ExpectSameRotation(Quaternion::Euler(e), expected);
    }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    // Angles come back wrapped into one turn, -30 as 330 and 370 as 10. The pitches stay short of
    // 90 degrees either way, where the same three angles can be expected back.
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},        {{30, 60, 90}, {30, 60, 90}},      {{-30, 370, 0}, {330, 10, 0}},
        {{10, -20, -30}, {10, 340, 330}}, {{0, 359.5f, 0}, {0, 359.5f, 0}}, {{45, 180, 0}, {45, 180, 0}},
        {{80, 10, 20}, {80, 10, 20}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        ExpectNear(e, c.out, 2e-3f);
        ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in));
    }
    // Straight up or down: the angles differ but must give back the same rotation.
    const Vector3 poles[] = {{90, 30, 0}, {-90, 10, 40}, {90, 0, 75}};
    // At these pitches yaw and roll turn about the same line, so only their combination is fixed
    // and the rotations are compared instead of the angles.
    for (const Vector3& p : poles) {
        Vector3 e = Quaternion::Euler(p).EulerAngles();
        ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(p), 0.05f);
    }
    // Any rotation, each angle in [0, 360).
    Rng rng(42);
    for (int i = 0; i < 500; ++i) {
        Quaternion q = rng.RotationUniform();
        Vector3 e = q.EulerAngles();
        for (float a : {e.x, e.y, e.z}) {
            ASSERT_GE(a, 0.0f);
            // The upper bound is strict: adding 360 to a tiny negative angle such as -1e-6 rounds
            // to exactly 360 in a float, which must become 0.
            ASSERT_LT(a, 360.0f);
        }
        ExpectSameRotation(Quaternion::Euler(e), q, 0.05f);
    }
}

TEST(Quaternion, LookRotation) {
    // Includes forward vectors that are not of unit length, ups that are not at right angles to
    // them, and two pairs where forward and up lie on one line.
    struct Case {
        Vector3 forward, up;
    } cases[] = {{{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},    {{0, 0, -1}, {0, 1, 0}},
                 {{1, 2, 3}, {0, 1, 0}},  {{0, -1, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 0, 1}},
                 {{0, 1, 0}, {0, 1, 0}},  {{0, -5, 0}, {0, 1, 0}},   {{-3, 1, -2}, {1, 1, 0}}};
    for (const Case& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        ExpectNear(q * Vector3::Forward(), c.forward.Normalized());
        Vector3 up = q * Vector3::Up();
        EXPECT_NEAR(Vector3::Dot(up, c.forward.Normalized()), 0.0f, 1e-5f);
        // With forward and up on one line there is no plane to check against, so those cases only
        // need a unit rotation with the right forward and an up at right angles to it.
        if (Vector3::Cross(c.forward, c.up).Magnitude() > 1e-3f) {
            // The new up lies in the plane of forward and up, on up's side.
            EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.forward, c.up).Normalized()), 0.0f, 1e-5f);
            EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
        }
    }
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::AngleAxis(90, Vector3::Up()));
    // No direction to look in gives no rotation.
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(Quaternion, FromToInverseAndAngles) {
    // Two pairs are exactly opposite: their cross product is zero, so it gives no axis and one at
    // right angles has to be chosen. The last pair differs only in length and needs no turn.
    const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}},
                                {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 3, 0}, {0, 1, 0}}};
    for (const auto& p : pairs) {
        Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        ExpectNear(q * p[0].Normalized(), p[1].Normalized());
        ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::Identity());
    }
    const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), yaw90), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.1f, Vector3::Up())), 0.1f, 1e-3f);
    // q and -q are the same rotation.
    const Quaternion neg(-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w);
    // Equality goes by rotation, so the negated quaternion has to compare equal.
    EXPECT_TRUE(neg == yaw90);
    EXPECT_NEAR(Quaternion::Angle(neg, yaw90), 0.0f, 1e-3f);
    EXPECT_TRUE(Quaternion::AngleAxis(1, Vector3::Up()) != Quaternion::Identity());
    float deg;
    Vector3 axis;
    // The angle comes back positive, so -30 about right is reported as 30 about left.
    Quaternion::AngleAxis(-30, Vector3::Right()).ToAngleAxis(deg, axis);
    EXPECT_NEAR(deg, 30.0f, 1e-3f);
    ExpectNear(axis, Vector3::Left());
}

TEST(Quaternion, InterpolationTakesTheShortWay) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion bNeg(-b.x, -b.y, -b.z, -b.w);
    const Quaternion half = Quaternion::AngleAxis(45, Vector3::Up());
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), half);
    // The negated end must be flipped before blending; halfway along the long arc would be a yaw
    // of -135 degrees instead of 45.
    ExpectSameRotation(Quaternion::Slerp(a, bNeg, 0.5f), half);
    ExpectSameRotation(Quaternion::Lerp(a, bNeg, 0.5f), half);
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
    // Without the clamp, 2 goes on past the end to twice the 90 degrees.
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::Up()));
    // The two ends almost coincide, where the usual formula would divide by the sine of an angle
    // close to zero.
    ExpectSameRotation(Quaternion::Slerp(b, Quaternion::AngleAxis(90.001f, Vector3::Up()), 0.5f),
                       Quaternion::AngleAxis(90.0005f, Vector3::Up()));
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 10)), 10.0f, 1e-3f);
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 10), Quaternion::AngleAxis(10, Vector3::Up()));
    // A step larger than the angle left stops at the target.
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 500), b);
}

TEST(Matrix4x4, TrsInverseAndProduct) {
    const Vector3 pos(1, 2, 3), scale(2, 3, 0.5f);
    const Quaternion rot = Quaternion::Euler(20, 40, 60);
    const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    const Vector3 p(0.5f, -1, 4);
    // The order is scale, rotate, then move. The uneven scale makes a swap of the first two show.
    ExpectNear(m.MultiplyPoint(p), pos + rot * Vector3::Scale(scale, p));
    ExpectNear(m.MultiplyPoint3x4(p), pos + rot * Vector3::Scale(scale, p));
    // A vector is a direction and not a place, so the position is left out.
    ExpectNear(m.MultiplyVector(p), rot * Vector3::Scale(scale, p));
    ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-4f);
    const Matrix4x4 parent = Matrix4x4::TRS({-4, 0, 1}, Quaternion::Euler(0, 90, 0), {1, 1, 1});
    // The right-hand matrix acts first, so a child's matrix goes on the right of its parent's.
    ExpectNear((parent * m).MultiplyPoint(p), parent.MultiplyPoint(m.MultiplyPoint(p)), 1e-4f);
    const Matrix4x4 id = m * m.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
    // A scale of 0 on one axis flattens space and cannot be undone; the inverse is then the zero
    // matrix, without a division by zero.
    EXPECT_EQ(Matrix4x4::TRS(pos, rot, {1, 0, 1}).Inverse(), Matrix4x4::ZeroMatrix());
    EXPECT_EQ(Matrix4x4::Identity() * m, m);
    EXPECT_EQ(m.GetPosition(), pos);
}

TEST(Mathf, PerlinNoiseIsSmoothBoundedAndDeterministic) {
    // Both start at the opposite end of the range, so the samples pull them apart.
    float lo = 1.0f, hi = 0.0f;
    // Samples x from about -27 to 27 and y from about -5.8 to 5.5, so negative cells are covered
    // too.
    for (int i = -200; i < 200; ++i) {
        for (int j = -20; j < 20; ++j) {
            const float x = i * 0.137f, y = j * 0.291f;
            const float n = Mathf::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            ASSERT_EQ(n, Mathf::PerlinNoise(x, y));
            // Continuous: a tiny step moves the value a little.
            ASSERT_NEAR(n, Mathf::PerlinNoise(x + 1e-3f, y), 0.01f);
            lo = Mathf::Min(lo, n);
            hi = Mathf::Max(hi, n);
        }
    }
    // A constant 0.5 would pass the checks above; this asks for a real spread of values.
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
    // At whole-number points gradient noise is zero, which is 0.5 once mapped to the range 0 to 1.
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3, -7), 0.5f);
    EXPECT_NE(Mathf::PerlinNoise(0.5f, 0.5f), Mathf::PerlinNoise(1.5f, 0.5f));
    EXPECT_EQ(Mathf::PerlinNoise(std::nanf(""), 1.0f), 0.5f);
    // -3e9 is beyond the range of a 32-bit int, so the cell index cannot be had by a plain cast,
    // and the result must still be in range.
    const float far = Mathf::PerlinNoise(1e9f, -3e9f);
    EXPECT_TRUE(far >= 0.0f && far <= 1.0f);
}

TEST(Color, LerpAndNames) {
    // Alpha is blended like the other channels; it is 1 at both ends and so stays 1.
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // The factor of 2 is clamped to 1, giving exactly the end colour.
    EXPECT_EQ(Color::Lerp(Color::Clear(), Color::Red(), 2.0f), Color::Red());
    EXPECT_EQ(Color::Gray(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Green(), Color(0, 1, 0, 1));
    EXPECT_EQ(Color::Clear().a, 0.0f);
}
