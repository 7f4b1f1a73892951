// The heavier math of the engine: rotations (Euler, look, from-to, slerp), matrix products and
// inverse, smoothing and gradient noise. Depends on Math.h only.
#include "engine/Math.h"

#include <algorithm>
#include <cstdint>

#include "engine/FloatMath.h"

namespace eng {

// ---------------------------------------------------------------- Mathf

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // Written as a negated test so that a NaN deltaTime also returns here, with velocity
    // unchanged.
    if (!(deltaTime > 0.0f)) return current;
    // Critically damped spring, integrated with a rational approximation of exp(-omega dt).
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float k = omega * deltaTime;
    // With smoothTime 0.5 and deltaTime 0.1, omega is 4, k is 0.4 and decay is about 0.6703, very
    // close to exp(-0.4).
    float decay = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    float change = current - target;
    float goal = target;
    // Following a target at steady speed v, this spring lags by 2v / omega = v * smoothTime, so
    // limiting the gap to this length limits the speed.
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the goal.
    if ((goal - current > 0.0f) == (out > goal)) {
        // Clearing the velocity as well keeps the next call from being carried past the goal.
        out = goal;
        velocity = 0.0f;
    }
    return out;
}

namespace {
// Ken Perlin's reference permutation of 0..255 (public domain), repeated to avoid wrapping.
constexpr uint8_t kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Both indexes are masked, so a neighbour cell ix + 1 = 256 reads entry 0 and the pattern joins up
// at the edge of its period.
inline int Hash(int i, int j) { return kPerm[(kPerm[i & 255] + j) & 255]; }

// Dot product of one of eight gradient directions with the offset (dx, dy).
inline float Grad(int h, float dx, float dy) {
    // The low three bits pick the direction: four diagonals, then the four axis directions.
    switch (h & 7) {
        case 0: return dx + dy;
        case 1: return -dx + dy;
        case 2: return dx - dy;
        case 3: return -dx - dy;
        case 4: return dx;
        case 5: return -dx;
        case 6: return dy;
        default: return -dy;
    }
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero first and second derivatives at both ends, so
// neighbouring cells meet without a crease.
inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
}  // namespace

float Mathf::PerlinNoise(float x, float y) {
    // Infinity or NaN has no lattice cell, so the middle of the output range is returned.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    // Lattice cell, wrapped to the 256-period of the table (wrap in 64 bits: no overflow for huge inputs).
    int ix = static_cast<int>(static_cast<int64_t>(std::fmod(fx, 256.0f)) & 255);
    // fmod keeps the sign of its input and the mask then maps -1 to 255, so cells continue evenly
    // below zero.
    int iy = static_cast<int>(static_cast<int64_t>(std::fmod(fy, 256.0f)) & 255);
    float dx = x - fx, dy = y - fy;
    float u = Fade(dx), v = Fade(dy);
    // Each corner's gradient is dotted with the offset from that corner. At whole x and y the
    // offsets and weights are zero, so n is 0 and the result is 0.5.
    float n00 = Grad(Hash(ix, iy), dx, dy);
    float n10 = Grad(Hash(ix + 1, iy), dx - 1.0f, dy);
    float n01 = Grad(Hash(ix, iy + 1), dx, dy - 1.0f);
    float n11 = Grad(Hash(ix + 1, iy + 1), dx - 1.0f, dy - 1.0f);
    float nx0 = n00 + (n10 - n00) * u;
    float nx1 = n01 + (n11 - n01) * u;
    float n = nx0 + (nx1 - nx0) * v;  // within [-1, 1] for these gradients
    return Clamp01(0.5f * (n + 1.0f));
}

// ---------------------------------------------------------------- vectors

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float dist = d.Magnitude();
    // Returning target itself makes the arrival exact. The zero test still matters for a negative
    // maxDelta, which passes the first test and would divide by zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    // From (0, 0) towards (3, 4) with maxDelta 2, dist is 5 and the step is (1.2, 1.6). A negative
    // maxDelta moves away from the target.
    return current + d * (maxDelta / dist);
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.SqrMagnitude();
    // Comparing squares saves the root for vectors already short enough. For (3, 4) and a limit of
    // 2, 25 > 4, so v is scaled by 0.4.
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}

float Vector2::Angle(Vector2 from, Vector2 to) { return Mathf::Abs(SignedAngle(from, to)); }

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // A zero vector has no direction; its angle to anything is taken as 0.
    if (from.SqrMagnitude() == 0.0f || to.SqrMagnitude() == 0.0f) return 0.0f;
    // atan2 keeps small angles accurate where acos of a dot product would not.
    return fmath::Atan2(Cross(from, to), Dot(from, to)) * Mathf::Rad2Deg;
}

// The normal must have unit length, as its square is not divided out. Direction (1, -1) on normal
// (0, 1) has dot -1 and gives (1, 1).
Vector2 Vector2::Reflect(Vector2 direction, Vector2 normal) {
    return direction - normal * (2.0f * Dot(normal, direction));
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.Magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d * (maxDelta / dist);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    if (from.SqrMagnitude() == 0.0f || to.SqrMagnitude() == 0.0f) return 0.0f;
    // The cross length and the dot both grow with the product of the two lengths, so the inputs
    // need not be unit. The cross length is not negative, which keeps the result within 0 to 180.
    return fmath::Atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // Only the sign of the dot counts, so axis may have any length. When the dot is zero, as for
    // parallel vectors, the angle stays positive.
    return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sq = onNormal.SqrMagnitude();
    // A vector shorter than 1e-6 is treated as having no direction, which avoids dividing by a
    // tiny square.
    if (sq < 1e-12f) return Zero();
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) is 6
    // / 4 = 1.5 times it, or (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

// For a near-zero normal Project returns zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - normal * (2.0f * Dot(normal, direction));
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    // The scalar spring on the whole vector, so that maxSpeed limits the speed, not each axis.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float k = omega * deltaTime;
    float decay = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 limited = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 out = limited + (change + temp) * decay;
    // The dot is positive when out lies beyond the target as seen from current; the motion then
    // ends on the target, at rest.
    if (Dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = Zero();
    }
    return out;
}

// ---------------------------------------------------------------- quaternions

Quaternion Quaternion::Euler(float x, float y, float z) {
    // A quaternion holds the sine and cosine of half the angle, so Euler(90, 0, 0) uses 45 degrees
    // and gives about (0.707, 0, 0, 0.707). On a vector, z turns first, then x, then y.
    float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
    float sx = fmath::Sin(hx), cx = fmath::Cos(hx);
    float sy = fmath::Sin(hy), cy = fmath::Cos(hy);
    float sz = fmath::Sin(hz), cz = fmath::Cos(hz);
    // Expanded product qY * qX * qZ.
    return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

namespace {
// Degrees in [0, 360); values within float noise of 360 read as 0.
float WrapDegrees(double deg) {
    double r = std::fmod(deg, 360.0);
    // fmod keeps the sign, so -90 is still -90 here and becomes 270.
    if (r < 0.0) r += 360.0;
    // Without this, a tiny negative angle such as -0.00001 would read as nearly 360 instead of 0.
    if (r >= 360.0 - 1e-4) r = 0.0;
    return static_cast<float>(r);
}
}  // namespace

Vector3 Quaternion::EulerAngles() const {
    // Work on the rotation matrix R = Ry * Rx * Rz, in double for accuracy near the poles.
    double qx = x, qy = y, qz = z, qw = w;
    double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n == 0.0) return Vector3::Zero();
    // Dividing by the squared length here makes the matrix a pure rotation even when the
    // quaternion is not unit.
    double s = 2.0 / n;
    double r00 = 1.0 - s * (qy * qy + qz * qz), r02 = s * (qx * qz + qw * qy);
    double r10 = s * (qx * qy + qw * qz), r11 = 1.0 - s * (qx * qx + qz * qz), r12 = s * (qy * qz - qw * qx);
    double r20 = s * (qx * qz - qw * qy), r22 = 1.0 - s * (qx * qx + qy * qy);
    // r12 = -sin(x); r02 = sin(y) cos(x); r22 = cos(y) cos(x); r10 = cos(x) sin(z); r11 = cos(x) cos(z).
    double cosX = std::sqrt(r02 * r02 + r22 * r22);
    // cosX is a root and so not negative, which keeps x between -90 and 90 degrees; WrapDegrees
    // then shows the negative half as 270 to 360.
    double ex = fmath::Atan2(-r12, cosX);
    double ey, ez;
    // Near the poles r02, r22, r10 and r11 all shrink to rounding noise, and angles read from them
    // would be meaningless.
    if (cosX > 1e-6) {
        ey = fmath::Atan2(r02, r22);
        ez = fmath::Atan2(r10, r11);
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        ez = 0.0;
        // With z at zero the matrix's first column is (cos y, 0, -sin y), which stays well defined
        // at the poles.
        ey = fmath::Atan2(-r20, r00);
    }
    constexpr double k = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(ex * k), WrapDegrees(ey * k), WrapDegrees(ez * k)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    float len = axis.Magnitude();
    if (len < 1e-12f) return Identity();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    // Dividing by the length here normalizes the axis, so callers may pass one of any length above
    // the limit.
    float s = fmath::Sin(h) / len;
    return {axis.x * s, axis.y * s, axis.z * s, fmath::Cos(h)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalized();
    // q and -q are the same rotation. Taking the one with w >= 0 keeps the angle within 0 to 180:
    // 270 degrees about an axis becomes 90 about its opposite.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // A rotation of almost nothing has no usable axis, and dividing by s would blow up noise; a
    // fixed unit axis is returned instead.
    if (s < 1e-7f) {
        degrees = 0.0f;
        axis = Vector3::Right();
        return;
    }
    degrees = 2.0f * fmath::Atan2(s, q.w) * Mathf::Rad2Deg;
    axis = {q.x / s, q.y / s, q.z / s};
}

namespace {
// Quaternion of the rotation matrix with columns (right, up, forward), all unit and orthogonal.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // For a rotation the trace equals 4w² - 1, so a positive trace means |w| is above one half.
    // Otherwise the largest diagonal entry marks the largest of x, y and z. In each branch s is
    // four times the chosen component, at least about 2, so the divisions stay accurate.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // Half a turn about x has diagonal (1, -1, -1): s is 4 and x comes out as 1.
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    // up is only a hint: it need not be unit or perpendicular to forward, since the true up is
    // rebuilt below.
    Vector3 r = Vector3::Cross(up, f);
    float rl = r.Magnitude();
    // With up parallel to forward, or zero, there is no right vector, so the shortest turn from
    // Forward is used and up is ignored.
    if (rl < 1e-6f) return FromToRotation(Vector3::Forward(), f);
    r = r / rl;
    // f and r are unit and perpendicular, so this needs no normalizing.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-7f) return Identity();
    // Here both the cross product and 1 + d are close to zero, so the general formula below would
    // have no reliable axis.
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis perpendicular to a.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        // a lies almost along Right, so that cross product is too short; Up cannot be parallel to
        // a as well.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross has length sin and the dot is cos of the angle, so normalizing (c, 1 + d) gives
    // the half-angle form without trigonometry. From (1, 0, 0) to (0, 1, 0) it yields about (0, 0,
    // 0.707, 0.707), a quarter turn about z.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).Normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n == 0.0f) return Identity();
    // Dividing the conjugate by the squared length gives the true inverse for quaternions that are
    // not unit too.
    float k = 1.0f / n;
    return {-q.x * k, -q.y * k, -q.z * k, q.w * k};
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // Angle of the relative rotation a^-1 b, via atan2 (accurate for small angles as well).
    Quaternion r = Inverse(a) * b;
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // The absolute value treats r and -r alike, so the result is the shorter way round, at most
    // 180 degrees.
    return 2.0f * fmath::Atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
    Quaternion b = b0;
    float d = Dot(a, b);
    // A negative dot means the two lie on opposite halves of the sphere; negating b keeps its
    // rotation but makes the blend take the shorter way.
    if (d < 0.0f) {
        d = -d;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa, wb;
    if (d > 0.9995f) {
        // Nearly the same rotation: linear weights avoid dividing by a tiny sine.
        wa = 1.0f - t;
        wb = t;
    } else {
        // theta is the angle between the quaternions, half that of the rotation. In this branch
        // its sine is at least about 0.03, so the divisions hold.
        float theta = fmath::Acos(Mathf::Min(d, 1.0f));
        float st = fmath::Sin(theta);
        wa = fmath::Sin((1.0f - t) * theta) / st;
        wb = fmath::Sin(t * theta) / st;
    }
    // The linear weights leave the result slightly short of unit length, so it is normalized. A t
    // outside 0 to 1 turns on past the ends.
    return Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w).Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // The sign goes on b's weight to take the shorter way, as in SlerpUnclamped. The turning speed
    // is not quite even over t, in exchange for no trigonometry.
    float sb = Dot(a, b) < 0.0f ? -t : t;
    float sa = 1.0f - t;
    return Quaternion(sa * a.x + sb * b.x, sa * a.y + sb * b.y, sa * a.z + sb * b.z, sa * a.w + sb * b.w).Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Keeps the division below from meeting a zero angle when maxDegrees is negative.
    if (angle == 0.0f) return to;
    if (maxDegrees >= angle) return to;
    // With 90 degrees between them and maxDegrees 30, t is 1/3. A negative maxDegrees gives a
    // negative t and turns away from to.
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

// ---------------------------------------------------------------- matrices

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& scale) {
    // q must be unit: its length is not divided out here, so any other length would distort the
    // axes.
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Columns: rotated X, Y and Z axes, each times its scale, then the position.
    r.m[0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
    r.m[1] = 2.0f * (xy + wz) * scale.x;
    r.m[2] = 2.0f * (xz - wy) * scale.x;
    r.m[3] = 0.0f;
    r.m[4] = 2.0f * (xy - wz) * scale.y;
    r.m[5] = (1.0f - 2.0f * (xx + zz)) * scale.y;
    r.m[6] = 2.0f * (yz + wx) * scale.y;
    r.m[7] = 0.0f;
    r.m[8] = 2.0f * (xz + wy) * scale.z;
    r.m[9] = 2.0f * (yz - wx) * scale.z;
    r.m[10] = (1.0f - 2.0f * (xx + yy)) * scale.z;
    r.m[11] = 0.0f;
    r.m[12] = pos.x;
    r.m[13] = pos.y;
    r.m[14] = pos.z;
    r.m[15] = 1.0f;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector3 r = MultiplyPoint3x4(p);
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // An affine matrix gives w = 1 and skips the division; w = 0 has no finite point, so r is
    // returned undivided.
    if (w != 1.0f && w != 0.0f) r /= w;
    return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
    const Matrix4x4& a = *this;
    // Inverse of the 3x3 part by cofactors, then the translation carried through it.
    float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    // A scale of zero on any axis makes the determinant zero, and such a matrix has no inverse;
    // callers get the zero matrix.
    if (det == 0.0f || !std::isfinite(det)) return ZeroMatrix();
    float k = 1.0f / det;
    Matrix4x4 r;
    // The cofactors go in transposed: c01, taken from row 0 and column 1, lands in row 1 and
    // column 0.
    r(0, 0) = c00 * k;
    r(1, 0) = c01 * k;
    r(2, 0) = c02 * k;
    r(0, 1) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * k;
    r(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * k;
    r(2, 1) = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * k;
    r(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * k;
    r(1, 2) = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * k;
    r(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * k;
    // Needs the finished 3x3 part. With scale 2 and position (4, 0, 0), t is (2, 0, 0) and -2 is
    // stored, so 10 maps back to 5 - 2 = 3.
    Vector3 t = r.MultiplyVector(a.GetPosition());
    r(0, 3) = -t.x;
    r(1, 3) = -t.y;
    r(2, 3) = -t.z;
    // The bottom row of the input is not read, so the result is an inverse only for affine
    // matrices.
    r(3, 0) = r(3, 1) = r(3, 2) = 0.0f;
    r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            // Elements are stored by column, m[column * 4 + row]. Applied to a point, the product
            // acts with b first and then a.
            r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] + a.m[8 + row] * b.m[c * 4 + 2] +
                               a.m[12 + row] * b.m[c * 4 + 3];
        }
    }
    return r;
}

// Exact comparison: rounding differences count, and a matrix holding NaN does not equal itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) { return std::equal(a.m, a.m + 16, b.m); }

}  // namespace eng
