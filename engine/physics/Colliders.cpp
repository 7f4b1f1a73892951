// Colliders, character capsule, rigid bodies, layer names and the static query
// functions of the physics layer; see Physics.h. The heavy work is in
// PhysicsWorld.cpp (cached queries) and Shapes.cpp (geometry).
#include <array>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace eng {

// ---------------------------------------------------------------- bounds

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    // The test is on closed ranges, so boxes that only touch count as intersecting: x ranges 0..1
    // and 1..2 meet at 1. A NaN in either box makes a comparison false and gives no intersection.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}
bool Bounds::Contains(const Vector3& p) const {
    Vector3 a0 = min(), a1 = max();
    return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y && p.z >= a0.z && p.z <= a1.z;
}

// ---------------------------------------------------------------- colliders

namespace {
// Builds the shape from the collider's present fields and transform, not from the physics world's
// cache. A direct call such as bounds() therefore sees a changed radius at once, while world
// queries see it after their next sync.
phys::WorldShape LiveShape(const Collider& c) { return phys::MakeWorldShape(c.Def(), *c.transform()); }

Bounds ToBounds(const phys::Aabb& b) { return {b.Center(), b.Extents()}; }

bool LiveRay(const Collider& c, const Vector3& o, const Vector3& d, float maxD, float& dist, Vector3& n) {
    Vector3 dir = d.Normalized();
    // A usable direction has squared length about 1 after normalising and a zero one stays near 0,
    // so 0.5 separates the two. The negated comparison also turns away a NaN distance. On this
    // return dist and n are not written.
    if (dir.SqrMagnitude() < 0.5f || !(maxD >= 0)) return false;
    return LiveShape(c).RayEntry(o, dir, maxD, dist, n);
}
}  // namespace

void Collider::OnEnable() { gameObject()->world().Service<PhysicsWorld>().Add(this); }

void Collider::OnDisable() {
    // The world may have no physics service at this point, hence the lookup that can return null;
    // there is then nothing to leave.
    if (auto* pw = gameObject()->world().FindService<PhysicsWorld>()) pw->Remove(this);
}

// The walk starts at the collider's own object. A disabled body does not end it: the search goes
// on to the parents, so an enabled body higher up can still be returned.
Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
            if (rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

// Only the fields this kind uses are filled in; the rest keep their defaults. The physics world
// compares this result with its cached copy to decide whether the shape must be made again, so a
// field that affects the shape has to be set here.
ShapeDef SphereCollider::Def() const {
    ShapeDef d;
    d.kind = ShapeDef::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}
Bounds SphereCollider::bounds() const { return ToBounds(LiveShape(*this).Bounds()); }
Vector3 SphereCollider::ClosestPoint(const Vector3& p) const { return LiveShape(*this).Closest(p); }
bool SphereCollider::RayIntersect(const Vector3& o, const Vector3& d, float maxD, float& dist, Vector3& n) const {
    return LiveRay(*this, o, d, maxD, dist, n);
}

ShapeDef BoxCollider::Def() const {
    ShapeDef d;
    d.kind = ShapeDef::Box;
    d.center = center;
    d.size = size;
    return d;
}
Bounds BoxCollider::bounds() const { return ToBounds(LiveShape(*this).Bounds()); }
Vector3 BoxCollider::ClosestPoint(const Vector3& p) const { return LiveShape(*this).Closest(p); }
bool BoxCollider::RayIntersect(const Vector3& o, const Vector3& d, float maxD, float& dist, Vector3& n) const {
    return LiveRay(*this, o, d, maxD, dist, n);
}

ShapeDef CapsuleCollider::Def() const {
    ShapeDef d;
    d.kind = ShapeDef::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    return d;
}
Bounds CapsuleCollider::bounds() const { return ToBounds(LiveShape(*this).Bounds()); }
Vector3 CapsuleCollider::ClosestPoint(const Vector3& p) const { return LiveShape(*this).Closest(p); }
bool CapsuleCollider::RayIntersect(const Vector3& o, const Vector3& d, float maxD, float& dist, Vector3& n) const {
    return LiveRay(*this, o, d, maxD, dist, n);
}

// ---------------------------------------------------------------- character capsule

ShapeDef CharacterController::Def() const {
    // The qualified call runs the base version; a plain Def() would call itself. The inherited
    // bounds, ClosestPoint and RayIntersect reach this override through LiveShape, so they see the
    // upright capsule too.
    ShapeDef d = CapsuleCollider::Def();
    d.upright = true;
    return d;
}

int CharacterController::Move(const Vector3& motion) {
    // A NaN or infinity would end up in the transform's position. The early return leaves the
    // position, grounded state, last flags and last velocity as the previous move set them.
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        Log::Warning("CharacterController.Move: motion is not a finite vector on " + gameObject()->name);
        return kCollisionNone;
    }
    World& w = gameObject()->world();
    Vector3 before = transform()->position();
    // grounded goes in as the last move's result, which decides whether the step offset applies,
    // and comes back as this move's result.
    lastFlags = w.Service<PhysicsWorld>().MoveCharacter(*this, motion, grounded);
    float dt = w.clock.inFixedStep ? w.clock.fixedDeltaTime : w.clock.deltaTime;
    // Velocity comes from the distance really covered, not the motion asked for: 0.1 requested but
    // stopped after 0.04 in 0.02 s gives 2 units per second, not 5.
    lastVelocity = dt > 0 ? (transform()->position() - before) / dt : Vector3::Zero();
    return lastFlags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    World& w = gameObject()->world();
    float dt = w.clock.inFixedStep ? w.clock.fixedDeltaTime : w.clock.deltaTime;
    float g = w.Service<PhysicsWorld>().gravity.y;
    // On the ground the fall speed restarts at one frame's worth of gravity instead of building
    // up. With g = -9.81 and dt = 0.02 it is -0.196, a downward motion of about 0.004, which keeps
    // the capsule pressed to the floor; in the air the next frame reaches -0.392.
    fallSpeed = grounded ? g * dt : fallSpeed + g * dt;
    // speed.y is ignored: vertical motion comes from fallSpeed alone.
    Move(Vector3(speed.x * dt, fallSpeed * dt, speed.z * dt));
    return grounded;
}

// ---------------------------------------------------------------- rigid bodies

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    // The floor keeps the divisions below finite for a zero mass, and also replaces a negative or
    // NaN one.
    float m = mass > 1e-6f ? mass : 1e-6f;
    // Force and Acceleration gather in pendingForce, which the step multiplies by its time;
    // Impulse and VelocityChange are added to the velocity whole. For mass 2 and f = 10, Force
    // adds 5 * 0.02 = 0.1 over a 0.02 s step, Impulse adds 5. A kinematic body's pending sums are
    // cleared by the step without effect.
    switch (mode) {
        case ForceMode::Force: pendingForce += f / m; break;
        case ForceMode::Acceleration: pendingForce += f; break;
        case ForceMode::Impulse: pendingVelocity += f / m; break;
        case ForceMode::VelocityChange: pendingVelocity += f; break;
    }
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    float m = mass > 1e-6f ? mass : 1e-6f;
    // The sums are in radians; the step converts them to degrees when it adds them to
    // angularVelocity.
    switch (mode) {
        case ForceMode::Force: pendingTorque += t / m; break;
        case ForceMode::Acceleration: pendingTorque += t; break;
        case ForceMode::Impulse: pendingAngular += t / m; break;
        case ForceMode::VelocityChange: pendingAngular += t; break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& at, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm is measured from the transform's position, which serves as the centre of mass.
    // A force whose line passes through it gives no torque.
    AddTorque(Vector3::Cross(at - transform()->position(), force), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& at, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Vector3 p = transform()->position();
    Vector3 from = at - Vector3(0, upwardsModifier, 0);
    Vector3 d = p - from;
    // Distance is taken from the real centre, while the direction uses the lowered one, so
    // upwardsModifier tilts the push without changing its strength.
    float dist = (p - at).Magnitude();
    if (radius > 0 && dist > radius) return;
    // With force 50, radius 10 and distance 4 the factor is 0.6 and the push 30; at the radius it
    // is 0. A radius of zero or less means no range limit and full force.
    float falloff = radius > 0 ? 1 - dist / radius : 1;
    // A body right at the lowered centre has no direction of its own, so it is pushed straight up.
    Vector3 dir = d.SqrMagnitude() > 1e-12f ? d.Normalized() : Vector3::Up();
    AddForce(dir * (force * falloff), mode);
}

// Writes the transform at once, with no sweep for obstacles in between and no change to velocity.
void Rigidbody::MovePosition(const Vector3& p) { transform()->SetPosition(p); }
void Rigidbody::MoveRotation(const Quaternion& r) { transform()->SetRotation(r); }
Vector3 Rigidbody::position() const { return transform()->position(); }

void Rigidbody::OnEnable() { gameObject()->world().Service<PhysicsWorld>().Add(this); }
void Rigidbody::OnDisable() {
    if (auto* pw = gameObject()->world().FindService<PhysicsWorld>()) pw->Remove(this);
}

void Rigidbody2D::AddForce(const Vector2& f, ForceMode2D mode) {
    float m = mass > 1e-6f ? mass : 1e-6f;
    if (mode == ForceMode2D::Force)
        pendingForce += f / m;
    else
        pendingVelocity += f / m;
}
void Rigidbody2D::OnEnable() { gameObject()->world().Service<PhysicsWorld>().Add(this); }
void Rigidbody2D::OnDisable() {
    if (auto* pw = gameObject()->world().FindService<PhysicsWorld>()) pw->Remove(this);
}

// ---------------------------------------------------------------- layers

namespace {
struct LayerNames {
    std::array<std::string, 32> names;
    explicit LayerNames(World&) {
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
    }
};
LayerNames& Layers() { return World::Current().Service<LayerNames>(); }
}  // namespace

namespace LayerMask {
int NameToLayer(const std::string& name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them, layer 3 at the start. If two layers share a name, the lower index is returned.
    if (name.empty()) return -1;
    auto& n = Layers().names;
    for (int i = 0; i < 32; ++i)
        if (n[size_t(i)] == name) return i;
    return -1;
}
std::string LayerToName(int layer) { return layer >= 0 && layer < 32 ? Layers().names[size_t(layer)] : ""; }
void SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= 32) {
        Log::Warning("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    Layers().names[size_t(layer)] = name;
}
int GetMask(const std::vector<std::string>& names) {
    // Unsigned, so that layer 31 can be shifted into the top bit. "Water" and "UI" give 16 | 32 =
    // 48; if no name is known the mask is 0, which passes no layer.
    unsigned mask = 0;
    for (auto& n : names) {
        int l = NameToLayer(n);
        if (l < 0)
            Log::Warning("LayerMask.GetMask: no layer is named \"" + n + "\"");
        else
            mask |= 1u << l;
    }
    return int(mask);
}
int GetMask(std::initializer_list<std::string> names) { return GetMask(std::vector<std::string>(names)); }
}  // namespace LayerMask

// ---------------------------------------------------------------- static queries

namespace Physics {
namespace {
// Looks the service up without creating it. In a world without physics the queries below report no
// hit or an empty list, and a RaycastHit passed in stays as it was.
PhysicsWorld* Current() { return World::Current().FindService<PhysicsWorld>(); }
}  // namespace

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggers triggers) {
    PhysicsWorld* pw = Current();
    return pw && pw->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
bool RaycastNearest(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                    int layerMask, QueryTriggers triggers, bool (*accept)(const void*, const Collider*),
                    const void* user) {
    PhysicsWorld* pw = Current();
    return pw && pw->RaycastNearest(origin, direction, hit, maxDistance, layerMask, triggers, accept, user);
}
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, layerMask, QueryTriggers::Ignore);
}
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                   QueryTriggers triggers) {
    PhysicsWorld* pw = Current();
    return pw ? pw->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggers triggers) {
    PhysicsWorld* pw = Current();
    return pw ? pw->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}
void OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggers triggers,
                   std::vector<Collider*>& out) {
    // Cleared here as well, since without a physics service the call below does not run and old
    // results would remain.
    out.clear();
    if (PhysicsWorld* pw = Current()) pw->OverlapSphere(center, radius, layerMask, triggers, out);
}
bool CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggers triggers) {
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}
bool Linecast(const Vector3& from, const Vector3& to, RaycastHit& hit, int layerMask) {
    Vector3 d = to - from;
    float len = d.Magnitude();
    // Points this close give no dependable direction. Otherwise d goes on unnormalised, because
    // the ray cast normalises it, and len limits the reach: (0,0,0) to (3,0,4) casts at most 5
    // units.
    if (len < 1e-7f) return false;
    return Raycast(from, d, hit, len, layerMask, QueryTriggers::Ignore);
}
bool Linecast(const Vector3& from, const Vector3& to, int layerMask) {
    RaycastHit h;
    return Linecast(from, to, h, layerMask);
}
void SyncTransforms() {
    // Only sets a flag; the next query does the work of reading every collider's fields again.
    if (PhysicsWorld* pw = Current()) pw->SyncTransforms();
}
}  // namespace Physics

void RegisterPhysicsComponents() {
    // Collider itself has no entry: it is abstract and cannot be created.
    ComponentRegistry::Add<SphereCollider>("SphereCollider");
    ComponentRegistry::Add<BoxCollider>("BoxCollider");
    ComponentRegistry::Add<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Add<CharacterController>("CharacterController");
    ComponentRegistry::Add<Rigidbody>("Rigidbody");
    ComponentRegistry::Add<Rigidbody2D>("Rigidbody2D");
}

}  // namespace eng
