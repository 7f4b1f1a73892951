// Geometry of the physics service: world-space shapes (sphere, oriented box,
// capsule) with ray entry, closest points, overlap and contact tests, and the
// axis-aligned boxes of the broad phase. Internal to engine/physics; depends on
// engine/Math.h and the shape definitions of Physics.h only.
#pragma once
#include "engine/Math.h"
#include "engine/physics/Physics.h"

namespace eng::phys {

struct Aabb {
    Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    Vector3 hi{Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    static Aabb Of(const Vector3& c, const Vector3& e) { return {c - e, c + e}; }
    void Add(const Aabb& o) {
        lo = Vector3::Min(lo, o.lo);
        hi = Vector3::Max(hi, o.hi);
    }
    bool Overlaps(const Aabb& o) const {
        return lo.x <= o.hi.x && hi.x >= o.lo.x && lo.y <= o.hi.y && hi.y >= o.lo.y && lo.z <= o.hi.z &&
               hi.z >= o.lo.z;
    }
    bool Contains(const Aabb& o) const {
        return lo.x <= o.lo.x && lo.y <= o.lo.y && lo.z <= o.lo.z && hi.x >= o.hi.x && hi.y >= o.hi.y &&
               hi.z >= o.hi.z;
    }
    Aabb Expanded(float m) const { return {lo - Vector3(m, m, m), hi + Vector3(m, m, m)}; }
    Vector3 Center() const { return (lo + hi) * 0.5f; }
    Vector3 Extents() const { return (hi - lo) * 0.5f; }
};

// A ray prepared for many box tests: origin, unit direction and its inverse.
struct Ray {
    Vector3 o, d, inv;
    Ray(const Vector3& origin, const Vector3& dir);
    // Entry distance into the box within [0, maxT]; false when it misses. Forced
    // inline: it is the inner step of every ray walk down the tree, and a call there
    // doubles a ray's cost (GCC stops inlining in a large unit).
    [[gnu::always_inline]] bool HitsBox(const Aabb& b, float maxT, float& tEnter) const {
        float ax = (b.lo.x - o.x) * inv.x, bx = (b.hi.x - o.x) * inv.x;
        float ay = (b.lo.y - o.y) * inv.y, by = (b.hi.y - o.y) * inv.y;
        float az = (b.lo.z - o.z) * inv.z, bz = (b.hi.z - o.z) * inv.z;
        float t0 = Max3(Mathf::Min(ax, bx), Mathf::Min(ay, by), Mathf::Min(az, bz));
        float t1 = Min3(Mathf::Max(ax, bx), Mathf::Max(ay, by), Mathf::Max(az, bz));
        t0 = Mathf::Max(t0, 0.0f);
        t1 = Mathf::Min(t1, maxT);
        tEnter = t0;
        return t0 <= t1;
    }

private:
    static float Max3(float a, float b, float c) { return Mathf::Max(a, Mathf::Max(b, c)); }
    static float Min3(float a, float b, float c) { return Mathf::Min(a, Mathf::Min(b, c)); }
};

struct WorldShape {
    ShapeDef::Kind kind = ShapeDef::Sphere;
    Vector3 c;         // centre
    Vector3 ax[3];     // box axes (unit)
    Vector3 half;      // box half extents
    Vector3 a, b;      // capsule core segment
    float r = 0;       // sphere / capsule radius

    Aabb Bounds() const;
    Vector3 Closest(const Vector3& p) const;
    // Entry of a ray (unit direction) from outside the shape; a ray starting inside misses.
    bool RayEntry(const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) const;
    bool ContainsPoint(const Vector3& p) const;
};

WorldShape MakeWorldShape(const ShapeDef& def, const Transform& t);

// True when the two shapes touch or overlap.
bool Overlap(const WorldShape& x, const WorldShape& y);
bool SphereOverlaps(const Vector3& c, float r, const WorldShape& s);

// Closest points of two segments; s and t are the parameters on each.
float SegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, float& s, float& t);
float PointSegment(const Vector3& p, const Vector3& a, const Vector3& b, float& t);

// Contact of a capsule (core segment a-b, radius r) with a shape: true when the
// gap between them is below `margin`. `normal` points from the shape to the
// capsule; `depth` is how far the capsule reaches into the shape (negative while
// a gap remains); `point` is on the shape.
bool CapsuleContact(const Vector3& a, const Vector3& b, float r, float margin, const WorldShape& s, Vector3& normal,
                    float& depth, Vector3& point);

}  // namespace eng::phys
