// Physics queries of the engine: colliders (sphere, box, capsule) with a trigger
// flag, ray casts and overlaps filtered by layer, trigger entry/exit on the fixed
// step, a character capsule that slides along static colliders, and simple rigid
// bodies. Not a full solver: enough for a shooter's movement, aiming and pickups.
// Colliders take part while enabled and active; the world's physics service
// (World::Service<PhysicsWorld>()) holds them. Depends on the engine core only.
//
// Query rules (all queries):
//   - A ray that starts inside a shape does not hit that shape (so an agent's eye
//     ray does not hit its own capsule). Directions are normalised; a zero
//     direction, a negative or NaN distance hit nothing.
//   - The layer mask is tested against the collider's object layer; kAllLayers
//     includes every layer (also layer 2, "Ignore Raycast": pass a mask without
//     it to leave such objects out).
//   - Results are deterministic: equal distances go to the collider registered
//     first; overlap lists come in registration order, and so do the contacts a
//     character capsule or a body resolves in a move (never the broad phase's order).
//   - A root object that moves rigidly between queries (nothing under it changes)
//     costs a ray query next to nothing unless the ray passes near it: its shapes
//     are re-made only then (see PhysicsWorld.cpp).
//   - Queries see transform changes at once. Changes of shape fields made by code
//     (radius, size, height, center) are seen from the next frame, the next fixed
//     step, or at once after Physics::SyncTransforms().
#pragma once
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace eng {

class Rigidbody;
class PhysicsWorld;
class World;

constexpr int kAllLayers = ~0;

enum class QueryTriggers { Ignore, Collide };

struct Bounds {
    Vector3 center, extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Intersects(const Bounds& o) const;
    bool Contains(const Vector3& p) const;
};

// Shape of a collider in its own space, as the physics service caches it.
struct ShapeDef {
    enum Kind : uint8_t { Sphere, Box, Capsule } kind = Sphere;
    bool upright = false;  // capsule axis along world Y whatever the rotation (character capsule)
    Vector3 center;
    Vector3 size;  // box
    float radius = 0;
    float height = 0;
    bool operator==(const ShapeDef&) const = default;
};

// Internal registration state that a copy (Instantiate) must not take over.
struct PhysicsSlot {
    int index = -1;
    PhysicsSlot() = default;
    PhysicsSlot(const PhysicsSlot&) {}
    // An assigned copy (a reused instance) starts unregistered too; it is only
    // assigned once its collider or body has left the physics world.
    PhysicsSlot& operator=(const PhysicsSlot&) {
        index = -1;
        return *this;
    }
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center;  // local offset of the shape

    void OnEnable() override;
    void OnDisable() override;
    // The enabled rigid body on this object or the nearest parent that has one.
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned bounds of the shape (computed from the live transform).
    virtual Bounds bounds() const = 0;
    // Closest point of the shape to `p` (world space); `p` itself when inside.
    virtual Vector3 ClosestPoint(const Vector3& p) const = 0;
    // Nearest entry of a ray into the shape within maxDistance (direction need
    // not be normalised; distance is along the normalised direction).
    virtual bool RayIntersect(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                              Vector3& normal) const = 0;
    virtual ShapeDef Def() const = 0;
    bool Registered() const { return slot.index >= 0; }

    template <class F>
    static void Describe(F& f) {
        f.Add("isTrigger", &Collider::isTrigger);
        f.Add("center", &Collider::center);
    }

private:
    friend class PhysicsWorld;
    PhysicsSlot slot;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;
    bool RayIntersect(const Vector3& o, const Vector3& d, float maxD, float& dist, Vector3& n) const override;
    ShapeDef Def() const override;
    static void Describe(Fields<SphereCollider>& f) {
        Collider::Describe(f);
        f.Add("radius", &SphereCollider::radius);
    }
};

// Box of `size` around `center`, turned with its object (rotation and scale).
class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::One();
    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;
    bool RayIntersect(const Vector3& o, const Vector3& d, float maxD, float& dist, Vector3& n) const override;
    ShapeDef Def() const override;
    static void Describe(Fields<BoxCollider>& f) {
        Collider::Describe(f);
        f.Add("size", &BoxCollider::size);
    }
};

// Capsule along the local Y axis: total height (caps included) and radius; the
// radius scales with the larger of the X and Z scales, the height with Y.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;
    bool RayIntersect(const Vector3& o, const Vector3& d, float maxD, float& dist, Vector3& n) const override;
    ShapeDef Def() const override;
    template <class F>  // also describes the character capsule's fields
    static void Describe(F& f) {
        Collider::Describe(f);
        f.Add("radius", &CapsuleCollider::radius);
        f.Add("height", &CapsuleCollider::height);
    }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

enum CollisionFlags : int { kCollisionNone = 0, kCollisionSides = 1, kCollisionAbove = 2, kCollisionBelow = 4 };

// Upright capsule moved by Move(): collides with and slides along non-trigger
// colliders (other than those of its own object and its children), steps up
// ledges up to stepOffset high while walking on ground, and reports grounded.
//
// Move(motion) runs three passes, as common character controllers do: up by the
// rising part of the motion plus the step offset (when grounded and moving
// sideways), sideways by the horizontal part, then down by the falling part plus
// the step offset taken. Contacts steeper than slopeLimit block (sideways push
// only); walkable ones carry the capsule. Grounded means a walkable surface lies
// under the capsule within skinWidth after the move. velocity() is the last
// move's displacement over the frame time (zero when the frame time is zero).
class CharacterController : public CapsuleCollider {
public:
    float stepOffset = 0.3f;
    float slopeLimit = 45;
    float skinWidth = 0.02f;

    int Move(const Vector3& motion);  // CollisionFlags
    // Move by speed (units per second) times the frame time, plus gravity (as common engines' SimpleMove).
    bool SimpleMove(const Vector3& speed);
    bool isGrounded() const { return grounded; }
    Vector3 velocity() const { return lastVelocity; }
    int collisionFlags() const { return lastFlags; }
    ShapeDef Def() const override;
    static void Describe(Fields<CharacterController>& f) {
        CapsuleCollider::Describe(f);
        f.Add("stepOffset", &CharacterController::stepOffset);
        f.Add("slopeLimit", &CharacterController::slopeLimit);
        f.Add("skinWidth", &CharacterController::skinWidth);
    }

private:
    bool grounded = false;
    int lastFlags = 0;
    float fallSpeed = 0;  // SimpleMove's gravity
    Vector3 lastVelocity;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class ForceMode2D { Force, Impulse };

// A body integrated on the fixed step (gravity, drag, forces); kinematic bodies
// are moved only by code. Collides with non-trigger colliders of other objects
// as a sphere (centre and smallest half extent of its colliders' bounds), with
// an inelastic response and some friction: enough for falling bodies and thrown
// objects. Forces added between steps act on the next step. Angular motion takes
// the inertia as the mass (angular velocity in degrees per second).
class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    Vector3 velocity;
    Vector3 angularVelocity;  // degrees per second

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // Push away from `position`, falling off linearly to zero at `radius`; `upwardsModifier`
    // moves the explosion centre down for the direction (as common engines do).
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    Vector3 position() const;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<Rigidbody>& f) {
        f.Add("mass", &Rigidbody::mass);
        f.Add("drag", &Rigidbody::drag);
        f.Add("angularDrag", &Rigidbody::angularDrag);
        f.Add("useGravity", &Rigidbody::useGravity);
        f.Add("isKinematic", &Rigidbody::isKinematic);
        f.Add("freezeRotation", &Rigidbody::freezeRotation);
    }

private:
    friend class PhysicsWorld;
    Vector3 pendingForce, pendingTorque;        // accelerations (per second), applied over the next step
    Vector3 pendingVelocity, pendingAngular;    // changes applied at once on the next step
    PhysicsSlot slot;
};

// A body in the XY plane: gravity (PhysicsWorld::gravity2D times gravityScale),
// forces and impulses; it does not collide.
class Rigidbody2D : public Component {
public:
    float mass = 1;
    float gravityScale = 1;
    float drag = 0;
    bool isKinematic = false;
    Vector2 velocity;
    void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<Rigidbody2D>& f) {
        f.Add("mass", &Rigidbody2D::mass);
        f.Add("gravityScale", &Rigidbody2D::gravityScale);
        f.Add("drag", &Rigidbody2D::drag);
        f.Add("isKinematic", &Rigidbody2D::isKinematic);
    }

private:
    friend class PhysicsWorld;
    Vector2 pendingForce;     // acceleration over the next step
    Vector2 pendingVelocity;  // change at the next step
    PhysicsSlot slot;
};

// Names of the 32 layers, and masks built from them. The names are per world
// (the current one); every world starts with 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI".
namespace LayerMask {
int NameToLayer(const std::string& name);  // -1 when unknown
std::string LayerToName(int layer);        // "" when unnamed or out of range
void SetLayerName(int layer, const std::string& name);
// Mask of the named layers; unknown names are left out (with a warning).
int GetMask(std::initializer_list<std::string> names);
int GetMask(const std::vector<std::string>& names);
}  // namespace LayerMask

namespace Physics {
// Gravity that new worlds start with; a running world's is PhysicsWorld::gravity.
extern const Vector3 gravity;  // (0, -9.81, 0)
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers,
             QueryTriggers triggers = QueryTriggers::Ignore);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = kAllLayers);
// The nearest hit that `accept` takes (see PhysicsWorld::RaycastNearest).
bool RaycastNearest(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                    int layerMask, QueryTriggers triggers, bool (*accept)(const void* user, const Collider* collider),
                    const void* user);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                   float maxDistance = std::numeric_limits<float>::infinity(),
                                   int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
// The same list into `out` (emptied first; storage kept between calls).
void OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggers triggers,
                   std::vector<Collider*>& out);
bool CheckSphere(const Vector3& center, float radius, int layerMask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
bool Linecast(const Vector3& from, const Vector3& to, RaycastHit& hit, int layerMask = kAllLayers);
bool Linecast(const Vector3& from, const Vector3& to, int layerMask = kAllLayers);
// Makes the next query take in shape fields changed by code.
void SyncTransforms();
}  // namespace Physics

// Registers the physics component types ("SphereCollider", "BoxCollider",
// "CapsuleCollider", "CharacterController", "Rigidbody", "Rigidbody2D").
void RegisterPhysicsComponents();

// The physics service of a world: registered colliders and bodies, the queries,
// and the fixed step (bodies, then trigger exit and entry callbacks).
//
// Trigger contract: a pair of colliders takes part when at least one is a trigger,
// at least one belongs to a body (an enabled Rigidbody on its object or a parent,
// or a character capsule), and they are not on the same body or object. On the
// fixed step that first finds such a pair overlapping, OnTriggerEnter(other) runs
// on every enabled component of both objects (the trigger's object first); on the
// step that finds it apart, OnTriggerExit(other) the same way. Each fires once
// per entry/exit. A pair whose collider is disabled or destroyed is dropped
// without an exit callback, as common engines do.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& w);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Live registered colliders, in registration order.
    const std::vector<Collider*>& Colliders() const { return colliders; }
    Vector3 gravity;
    Vector2 gravity2D{0, -9.81f};

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggers triggers);
    // The nearest hit whose collider `accept(user, collider)` takes, as the first one
    // of RaycastAll's list that it takes would be (ties go to the collider registered
    // first); refused colliders are passed through. `accept` is asked only about hits
    // nearer than the best one so far; null takes every hit.
    using HitFilter = bool (*)(const void* user, const Collider* collider);
    bool RaycastNearest(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                        int layerMask, QueryTriggers triggers, HitFilter accept, const void* user);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask, QueryTriggers triggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggers triggers);
    // The same list into `out` (emptied first), which keeps its storage between calls.
    void OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggers triggers,
                       std::vector<Collider*>& out);
    void SyncTransforms() { forceFullSync = true; }

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Rigidbody2D;
    friend class CharacterController;
    void Step();
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    void Add(Rigidbody2D* b);
    void Remove(Rigidbody2D* b);
    int MoveCharacter(CharacterController& cc, const Vector3& motion, bool& grounded);
    World& world;
    int hook = 0;
    bool forceFullSync = false;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<Rigidbody2D*> bodies2d;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> touching;  // trigger pairs of the last step
    std::unique_ptr<Impl> impl;
};

}  // namespace eng
