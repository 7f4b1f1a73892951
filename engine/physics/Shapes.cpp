// Geometry of the physics service; see Shapes.h. Closed-form tests throughout
// (slab test for boxes, quadratic entries for spheres and capsules, exact
// segment-box distance by its piecewise quadratic), so results do not depend on
// iteration counts.
#include "engine/physics/Shapes.h"

#include <algorithm>

#include "engine/Transform.h"

namespace eng::phys {

namespace {
// Below this, a direction component counts as parallel to a pair of box faces; SegmentBox and the
// box case of RayEntry then skip the division by it.
constexpr float kParallel = 1e-9f;

float AbsF(float v) { return v < 0 ? -v : v; }

// Distance from a segment to an oriented box (0 when they meet); `t` the segment
// parameter of the closest point, `onBox` the box's closest point.
float SegmentBox(const Vector3& a, const Vector3& b, const WorldShape& box, float& tBest, Vector3& onBox) {
    // Work in the box's own frame: p0 and d are the segment's start and direction along the box
    // axes, so each face plane is simply a coordinate equal to plus or minus h.
    Vector3 rel = a - box.c, seg = b - a;
    float p0[3], d[3], h[3] = {box.half.x, box.half.y, box.half.z};
    for (int i = 0; i < 3; ++i) {
        p0[i] = Vector3::Dot(rel, box.ax[i]);
        d[i] = Vector3::Dot(seg, box.ax[i]);
    }
    // The squared distance is a convex piecewise quadratic in t, with pieces
    // separated where a coordinate crosses a face plane.
    float ts[8];
    // The two ends plus at most two face crossings on each of three axes fill the 8 slots exactly.
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i)
        if (AbsF(d[i]) > kParallel)
            for (float s : {-h[i], h[i]}) {
                float t = (s - p0[i]) / d[i];
                // Crossings at or outside the ends are dropped, so the sorted list still starts at
                // 0 and ends at 1.
                if (t > 0 && t < 1) ts[n++] = t;
            }
    for (int i = 1; i < n; ++i)  // insertion sort: at most 8 values
        for (int j = i; j > 0 && ts[j - 1] > ts[j]; --j) std::swap(ts[j - 1], ts[j]);
    float best = Mathf::Infinity;
    tBest = 0;
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = ts[k], t1 = ts[k + 1];
        // No face plane is crossed within a piece, so the side on which its midpoint lies holds
        // for the whole piece.
        float tm = 0.5f * (t0 + t1);
        float A = 0, B = 0, C = 0;
        for (int i = 0; i < 3; ++i) {
            float v = p0[i] + d[i] * tm;
            float k0;
            // Only axes on which the piece lies outside the box add to the squared distance; k0 is
            // the start's signed offset from the nearer face.
            if (v > h[i])
                k0 = p0[i] - h[i];
            else if (v < -h[i])
                k0 = p0[i] + h[i];
            else
                continue;
            A += d[i] * d[i];
            B += 2 * d[i] * k0;
            C += k0 * k0;
        }
        // The parabola's vertex is clamped to the piece. With h = 1 on every axis and a segment
        // from x = -3 to x = 3 along the box's centre line, the first piece is 0 to 1/3 with A =
        // 36, B = -24, C = 4, so t = 1/3 and f = 0. When A vanishes the distance is constant over
        // the piece and its start serves.
        float t = A > 1e-12f ? Mathf::Clamp(-B / (2 * A), t0, t1) : t0;
        float f = (A * t + B) * t + C;
        // The strict comparison keeps the earliest t among equal pieces, so a segment that passes
        // through the box reports about where it enters.
        if (f < best) {
            best = f;
            tBest = t;
        }
    }
    Vector3 p = a + seg * tBest;
    onBox = box.Closest(p);
    // Rounding can leave the quadratic slightly below zero, which would turn the root into NaN.
    return std::sqrt(Mathf::Max(best, 0.0f));
}

bool BoxBox(const WorldShape& A, const WorldShape& B) {
    // Separating axis test over the 15 candidate axes.
    float R[3][3], AR[3][3];
    float ea[3] = {A.half.x, A.half.y, A.half.z}, eb[3] = {B.half.x, B.half.y, B.half.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vector3::Dot(A.ax[i], B.ax[j]);
            // Nearly parallel edges give a cross product near zero, where both sides of the edge
            // tests are mostly rounding noise. The small addition widens the radii so that such an
            // axis does not report a false separation.
            AR[i][j] = AbsF(R[i][j]) + 1e-6f;
        }
    Vector3 tw = B.c - A.c;
    float t[3] = {Vector3::Dot(tw, A.ax[0]), Vector3::Dot(tw, A.ax[1]), Vector3::Dot(tw, A.ax[2])};
    float ra, rb;
    for (int i = 0; i < 3; ++i) {
        ra = ea[i];
        rb = eb[0] * AR[i][0] + eb[1] * AR[i][1] + eb[2] * AR[i][2];
        // A's face axes. The boxes are apart if the centre distance along the axis exceeds the sum
        // of both projected half extents; the strict comparison makes touching boxes overlap.
        // Aligned boxes with half extents of 1 and centres 2.5 apart give 2.5 > 2, hence no
        // overlap.
        if (AbsF(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        ra = ea[0] * AR[0][j] + ea[1] * AR[1][j] + ea[2] * AR[2][j];
        rb = eb[j];
        // B's face axes, with the centre offset turned from A's frame into B's through R.
        if (AbsF(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            ra = ea[i1] * AR[i2][j] + ea[i2] * AR[i1][j];
            rb = eb[j1] * AR[i][j2] + eb[j2] * AR[i][j1];
            // Edge against edge: the axis is the cross product of A's axis i and B's axis j. It is
            // never normalised, because both sides of the comparison scale by the same length.
            if (AbsF(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// First hit of a ray on a sphere. The quadratic has no leading coefficient, so d must have unit
// length. For a centre 5 ahead and r = 1, cc = 24, bq = -5 and disc = 1, giving t = 4. On false, t
// is left untouched.
bool SphereEntry(const Vector3& c, float r, const Vector3& o, const Vector3& d, float& t) {
    Vector3 m = o - c;
    float cc = Vector3::Dot(m, m) - r * r;
    if (cc <= 0) return false;  // starts inside
    float bq = Vector3::Dot(m, d);
    if (bq > 0) return false;  // points away
    float disc = bq * bq - cc;
    if (disc < 0) return false;
    t = Mathf::Max(-bq - std::sqrt(disc), 0.0f);
    return true;
}
}  // namespace

Ray::Ray(const Vector3& origin, const Vector3& dir) : o(origin), d(dir) {
    // A near-zero component is replaced by a tiny one of the same sign: its slab
    // then spans all distances from inside and none from outside, with no NaN.
    auto inverse = [](float v) { return 1.0f / (AbsF(v) > 1e-20f ? v : (v < 0 ? -1e-20f : 1e-20f)); };
    inv = {inverse(d.x), inverse(d.y), inverse(d.z)};
}

WorldShape MakeWorldShape(const ShapeDef& def, const Transform& t) {
    WorldShape s;
    s.kind = def.kind;
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    Vector3 sc = t.lossyScale();
    // Signs of the scale are dropped here, so a mirrored transform gives the same extents and
    // centre offset as the unmirrored one.
    sc = {AbsF(sc.x), AbsF(sc.y), AbsF(sc.z)};
    s.c = pos + rot * Vector3::Scale(def.center, sc);
    switch (def.kind) {
        case ShapeDef::Sphere:
            // A sphere stays a sphere under uneven scale by taking the largest factor.
            s.r = AbsF(def.radius) * Mathf::Max(sc.x, Mathf::Max(sc.y, sc.z));
            // A sphere is stored as a capsule whose segment has zero length, which lets the
            // segment-based tests below treat both kinds alike.
            s.a = s.b = s.c;
            break;
        case ShapeDef::Box: {
            s.ax[0] = rot * Vector3::Right();
            s.ax[1] = rot * Vector3::Up();
            s.ax[2] = rot * Vector3::Forward();
            Vector3 sz = Vector3::Scale(def.size, sc) * 0.5f;
            s.half = {AbsF(sz.x), AbsF(sz.y), AbsF(sz.z)};
            break;
        }
        case ShapeDef::Capsule: {
            // An upright capsule ignores the rotation for its axis, though its centre offset above
            // is still rotated.
            Vector3 axis = def.upright ? Vector3::Up() : rot * Vector3::Up();
            s.r = AbsF(def.radius) * Mathf::Max(sc.x, sc.z);
            float h = AbsF(def.height) * sc.y;
            // The height includes both round ends. At unit scale, height 2 and radius 0.5 give a
            // half segment of 0.5; a height below twice the radius gives 0, which leaves a sphere.
            float halfSeg = Mathf::Max(0.0f, h * 0.5f - s.r);
            s.a = s.c - axis * halfSeg;
            s.b = s.c + axis * halfSeg;
            break;
        }
    }
    return s;
}

Aabb WorldShape::Bounds() const {
    switch (kind) {
        case ShapeDef::Box: {
            Vector3 e;
            // Each world extent sums the box axes' absolute shares in that direction. A box with
            // half extents of 1 turned 45 degrees about one axis reaches about 1.414 along the
            // other two.
            e.x = AbsF(ax[0].x) * half.x + AbsF(ax[1].x) * half.y + AbsF(ax[2].x) * half.z;
            e.y = AbsF(ax[0].y) * half.x + AbsF(ax[1].y) * half.y + AbsF(ax[2].y) * half.z;
            e.z = AbsF(ax[0].z) * half.x + AbsF(ax[1].z) * half.y + AbsF(ax[2].z) * half.z;
            return Aabb::Of(c, e);
        }
        case ShapeDef::Capsule:
        case ShapeDef::Sphere:
        default: {
            Vector3 rr(r, r, r);
            return {Vector3::Min(a, b) - rr, Vector3::Max(a, b) + rr};
        }
    }
}

Vector3 WorldShape::Closest(const Vector3& p) const {
    switch (kind) {
        case ShapeDef::Box: {
            Vector3 d = p - c, out = c;
            float h[3] = {half.x, half.y, half.z};
            // Clamping each local coordinate to its half extent gives the nearest point; a point
            // already inside comes back as itself, up to rounding.
            for (int i = 0; i < 3; ++i) out += ax[i] * Mathf::Clamp(Vector3::Dot(d, ax[i]), -h[i], h[i]);
            return out;
        }
        default: {
            float t;
            PointSegment(p, a, b, t);
            Vector3 q = a + (b - a) * t;
            Vector3 d = p - q;
            float m = d.Magnitude();
            // Points inside are their own closest point. With a non-negative r this also catches m
            // = 0 before the division below.
            if (m <= r) return p;
            return q + d * (r / m);
        }
    }
}

bool WorldShape::ContainsPoint(const Vector3& p) const {
    if (kind == ShapeDef::Box) {
        Vector3 d = p - c;
        return AbsF(Vector3::Dot(d, ax[0])) <= half.x && AbsF(Vector3::Dot(d, ax[1])) <= half.y &&
               AbsF(Vector3::Dot(d, ax[2])) <= half.z;
    }
    float t;
    return PointSegment(p, a, b, t) <= r;
}

// Finds where a ray enters the shape from outside, at a distance of at most maxT; d must have unit
// length for the round shapes, which go through SphereEntry. A ray that starts inside reports no
// hit. Read t and n only on true, since t may already hold a distance beyond maxT when false is
// returned.
bool WorldShape::RayEntry(const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) const {
    switch (kind) {
        case ShapeDef::Sphere:
            if (!SphereEntry(c, r, o, d, t) || t > maxT) return false;
            n = ((o + d * t) - c).Normalized();
            return true;
        case ShapeDef::Box: {
            Vector3 rel = o - c;
            float h[3] = {half.x, half.y, half.z};
            float tmin = Mathf::NegativeInfinity, tmax = Mathf::Infinity;
            int axis = -1;
            float sign = 1;
            for (int i = 0; i < 3; ++i) {
                float oi = Vector3::Dot(rel, ax[i]), di = Vector3::Dot(d, ax[i]);
                if (AbsF(di) < kParallel) {
                    // A ray parallel to this slab never crosses its faces: it misses if it starts
                    // outside them, otherwise the axis sets no limit.
                    if (AbsF(oi) > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - oi) / di, t2 = (h[i] - oi) / di;
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                    // The ray enters through the face that looks against it, so moving along +axis
                    // gives a normal along -axis.
                    sign = di > 0 ? -1.0f : 1.0f;
                }
                if (t2 < tmax) tmax = t2;
                // The ray is inside the box only while it is inside all three slabs, so the last
                // entry must come before the first exit.
                if (tmin > tmax) return false;
            }
            if (axis < 0 || tmin < 0 || tmin > maxT) return false;  // inside, behind, or too far
            t = tmin;
            n = ax[axis] * sign;
            return true;
        }
        case ShapeDef::Capsule: {
            Vector3 ba = b - a;
            float len = ba.Magnitude();
            // A segment this short has no usable axis, and the division by len further down needs
            // one; the capsule is treated as a sphere.
            if (len < 1e-6f) {
                if (!SphereEntry(c, r, o, d, t) || t > maxT) return false;
                n = ((o + d * t) - c).Normalized();
                return true;
            }
            float st;
            if (PointSegment(o, a, b, st) <= r) return false;  // starts inside
            float best = Mathf::Infinity;
            Vector3 u = ba / len, oa = o - a;
            float dpar = Vector3::Dot(d, u), opar = Vector3::Dot(oa, u);
            // With the parts along the axis removed, the side surface becomes a circle test in the
            // plane across the axis.
            Vector3 dperp = d - u * dpar, operp = oa - u * opar;
            float A = Vector3::Dot(dperp, dperp), B = Vector3::Dot(operp, dperp),
                  C = Vector3::Dot(operp, operp) - r * r;
            // A ray running along the axis cannot enter through the side, so only the end spheres
            // are left to test.
            if (A > 1e-12f) {
                float disc = B * B - A * C;
                if (disc >= 0) {
                    float tc = (-B - std::sqrt(disc)) / A;
                    float y = opar + tc * dpar;
                    // The side counts only between the segment's ends. If the origin is within the
                    // infinite cylinder but beyond an end, C is negative, tc comes out negative,
                    // and the end spheres decide.
                    if (tc >= 0 && y >= 0 && y <= len) best = tc;
                }
            }
            float ts;
            // The end spheres are tested whole. Their inner halves lie within the capsule, so a
            // ray from outside reaches the capsule's real surface no later than those parts, and
            // the smallest t is right.
            if (SphereEntry(a, r, o, d, ts) && ts < best) best = ts;
            if (SphereEntry(b, r, o, d, ts) && ts < best) best = ts;
            if (best == Mathf::Infinity || best > maxT) return false;
            t = best;
            Vector3 p = o + d * t;
            PointSegment(p, a, b, st);
            // The normal points away from the nearest point of the core segment, which is right
            // for the side and the round ends alike.
            n = (p - (a + ba * st)).Normalized();
            return true;
        }
    }
    return false;
}

// Returns the distance, not its square, and sets t to the closest point's parameter from a to b. A
// segment of almost no length gives t = 0, that is a, and avoids dividing by zero.
float PointSegment(const Vector3& p, const Vector3& a, const Vector3& b, float& t) {
    Vector3 ab = b - a;
    float l2 = Vector3::Dot(ab, ab);
    t = l2 > 1e-12f ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / l2) : 0.0f;
    return (p - (a + ab * t)).Magnitude();
}

// Closest points of two segments, with s and t as their parameters in 0 to 1. Either segment may
// shrink to a point, as spheres do; those cases come first because a and e are divisors below.
float SegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, float& s, float& t) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    const float eps = 1e-12f;
    if (a <= eps && e <= eps) {
        s = t = 0;
        return r.Magnitude();
    }
    if (a <= eps) {
        s = 0;
        t = Mathf::Clamp01(f / e);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= eps) {
            t = 0;
            s = Mathf::Clamp01(-c / a);
        } else {
            float b = Vector3::Dot(d1, d2);
            float denom = a * e - b * b;
            // Solves for the closest point on the infinite lines, then clamps s. Parallel lines
            // have no single answer, so s starts at 0 and the steps below correct it.
            s = denom > eps ? Mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // If t leaves the second segment, it is pinned to that end and s is found again for
            // it. Take x from 0 to 4 against x from 6 to 10 at y = 1: s = 0 gives t = -1.5, so t =
            // 0, and s = 24 / 16 is clamped to 1, pairing the two near ends.
            if (t < 0) {
                t = 0;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).Magnitude();
}

bool SphereOverlaps(const Vector3& c, float r, const WorldShape& s) {
    switch (s.kind) {
        case ShapeDef::Box:
            // A centre inside the box is its own closest point, so the distance is zero and the
            // test passes. Touching counts as overlap, here and in the round case.
            return (s.Closest(c) - c).SqrMagnitude() <= r * r;
        default: {
            float t;
            return PointSegment(c, s.a, s.b, t) <= r + s.r;
        }
    }
}

bool Overlap(const WorldShape& x, const WorldShape& y) {
    bool xb = x.kind == ShapeDef::Box, yb = y.kind == ShapeDef::Box;
    if (xb && yb) return BoxBox(x, y);
    if (xb || yb) {
        const WorldShape& box = xb ? x : y;
        const WorldShape& round = xb ? y : x;
        float t;
        Vector3 q;
        // The round shape is its core segment grown by its radius, so comparing the segment's
        // distance with that radius covers both spheres and capsules.
        return SegmentBox(round.a, round.b, box, t, q) <= round.r;
    }
    float s, t;
    return SegmentSegment(x.a, x.b, y.a, y.b, s, t) <= x.r + y.r;
}

// Contact of a capsule, given by segment ab and radius r, with a shape. The normal points from the
// shape towards the capsule and point lies on the shape's surface. Gaps smaller than margin are
// reported too, with negative depth: r = 0.5 at distance 0.52 with margin 0.05 gives depth -0.02.
// The outputs are not written on false.
bool CapsuleContact(const Vector3& a, const Vector3& b, float r, float margin, const WorldShape& s, Vector3& normal,
                    float& depth, Vector3& point) {
    if (s.kind != ShapeDef::Box) {
        float ts, tt;
        SegmentSegment(a, b, s.a, s.b, ts, tt);
        Vector3 p = a + (b - a) * ts, q = s.a + (s.b - s.a) * tt;
        Vector3 dv = p - q;
        float dc = dv.Magnitude();
        float gap = dc - r - s.r;
        if (gap >= margin) return false;
        // When the core segments meet there is no direction between them, so up is used in place
        // of a division by zero.
        normal = dc > 1e-6f ? dv / dc : Vector3::Up();
        depth = -gap;
        point = q + normal * s.r;
        return true;
    }
    float t;
    Vector3 onBox;
    float dist = SegmentBox(a, b, s, t, onBox);
    Vector3 p = a + (b - a) * t;
    // Above this distance the offset from the box gives a usable normal; at or below it the
    // direction would be lost in rounding, and a face normal is used instead.
    if (dist > 1e-6f) {
        float gap = dist - r;
        if (gap >= margin) return false;
        normal = (p - onBox) / dist;
        depth = -gap;
        point = onBox;
        return true;
    }
    // The core segment reaches into the box: leave through the nearest face.
    Vector3 rel = p - s.c;
    float h[3] = {s.half.x, s.half.y, s.half.z};
    int best = 0;
    float bestEscape = Mathf::Infinity, bestSign = 1;
    for (int i = 0; i < 3; ++i) {
        float li = Vector3::Dot(rel, s.ax[i]);
        // Distance from p to the nearer face on this axis; on a tie the lower axis wins.
        float escape = h[i] - AbsF(li);
        if (escape < bestEscape) {
            bestEscape = escape;
            best = i;
            bestSign = li >= 0 ? 1.0f : -1.0f;
        }
    }
    normal = s.ax[best] * bestSign;
    // The core point must reach the face and then clear it by the radius: with h = 1, li = 0.7 and
    // r = 0.5, the escape is 0.3 and the depth 0.8. The margin plays no part here.
    depth = bestEscape + r;
    point = p + normal * bestEscape;
    return true;
}

}  // namespace eng::phys
