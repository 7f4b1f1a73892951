// Physics queries of the engine: colliders (sphere, box, capsule) with a trigger
// flag, ray casts and overlaps filtered by layer, trigger entry/exit on the fixed
// step, a character capsule that slides along static colliders, and simple rigid
// bodies. Not a full solver: enough for a shooter's movement, aiming and pickups.
// Colliders take part while enabled and active; the world's physics service
// (World::Service<PhysicsWorld>()) holds them.
#pragma once
#include <limits>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace eng {

class Rigidbody;
class PhysicsWorld;

constexpr int kAllLayers = ~0;

enum class QueryTriggers { Ignore, Collide };

struct Bounds {
    Vector3 center, extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Intersects(const Bounds& o) const;
    bool Contains(const Vector3& p) const;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center;  // local offset of the shape

    void OnEnable() override;
    void OnDisable() override;
    Rigidbody* attachedRigidbody() const;
    virtual Bounds bounds() const = 0;
    // Closest point of the shape to `p` (world space); `p` itself when inside.
    virtual Vector3 ClosestPoint(const Vector3& p) const = 0;
    // Nearest entry of a ray into the shape within maxDistance.
    virtual bool RayIntersect(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                              Vector3& normal) const = 0;

    template <class F>
    static void Describe(F& f) {
        f.Add("isTrigger", &Collider::isTrigger);
        f.Add("center", &Collider::center);
    }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;
    bool RayIntersect(const Vector3& o, const Vector3& d, float maxD, float& dist, Vector3& n) const override;
    static void Describe(Fields<SphereCollider>& f) {
        Collider::Describe(f);
        f.Add("radius", &SphereCollider::radius);
    }
};

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::One();
    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;
    bool RayIntersect(const Vector3& o, const Vector3& d, float maxD, float& dist, Vector3& n) const override;
    static void Describe(Fields<BoxCollider>& f) {
        Collider::Describe(f);
        f.Add("size", &BoxCollider::size);
    }
};

// Capsule along the local Y axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;
    bool RayIntersect(const Vector3& o, const Vector3& d, float maxD, float& dist, Vector3& n) const override;
    static void Describe(Fields<CapsuleCollider>& f) {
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
};

enum CollisionFlags : int { kCollisionNone = 0, kCollisionSides = 1, kCollisionAbove = 2, kCollisionBelow = 4 };

// Upright capsule moved by Move(): collides with and slides along non-trigger
// colliders (other than its own object's), steps up small ledges, reports grounded.
class CharacterController : public CapsuleCollider {
public:
    float stepOffset = 0.3f;
    float slopeLimit = 45;
    float skinWidth = 0.02f;

    int Move(const Vector3& motion);  // CollisionFlags
    bool isGrounded() const { return grounded; }
    Vector3 velocity() const { return lastVelocity; }
    static void Describe(Fields<CharacterController>& f) {
        CapsuleCollider::Describe(f);
        f.Add("stepOffset", &CharacterController::stepOffset);
        f.Add("slopeLimit", &CharacterController::slopeLimit);
    }

private:
    bool grounded = false;
    Vector3 lastVelocity;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class ForceMode2D { Force, Impulse };

// A body integrated on the fixed step (gravity, drag, forces); kinematic bodies
// are moved only by code. Collides with static colliders as a sphere of its
// bounds (enough for falling bodies and thrown objects).
class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity;
    Vector3 angularVelocity;  // degrees per second

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<Rigidbody>& f) {
        f.Add("mass", &Rigidbody::mass);
        f.Add("drag", &Rigidbody::drag);
        f.Add("useGravity", &Rigidbody::useGravity);
        f.Add("isKinematic", &Rigidbody::isKinematic);
    }

private:
    friend class PhysicsWorld;
    Vector3 pendingForce, pendingTorque;
};

class Rigidbody2D : public Component {
public:
    float mass = 1;
    float gravityScale = 1;
    bool isKinematic = false;
    Vector2 velocity;
    void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<Rigidbody2D>& f) {
        f.Add("mass", &Rigidbody2D::mass);
        f.Add("gravityScale", &Rigidbody2D::gravityScale);
        f.Add("isKinematic", &Rigidbody2D::isKinematic);
    }

private:
    friend class PhysicsWorld;
    Vector2 pendingForce;
};

// Names of the 32 layers, and masks built from them.
namespace LayerMask {
int NameToLayer(const std::string& name);  // -1 when unknown
std::string LayerToName(int layer);
void SetLayerName(int layer, const std::string& name);
int GetMask(std::initializer_list<std::string> names);
}  // namespace LayerMask

namespace Physics {
extern Vector3 gravity;  // (0, -9.81, 0)
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers,
             QueryTriggers triggers = QueryTriggers::Ignore);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = kAllLayers);
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                   float maxDistance = std::numeric_limits<float>::infinity(),
                                   int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
bool Linecast(const Vector3& from, const Vector3& to, RaycastHit& hit, int layerMask = kAllLayers);
}  // namespace Physics

// The physics service of a world: registered colliders and bodies, the fixed
// step (bodies, then trigger entry/exit callbacks on both objects involved).
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& w);
    ~PhysicsWorld();
    const std::vector<Collider*>& Colliders() const { return colliders; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Rigidbody2D;
    friend class CharacterController;
    void Step();
    World& world;
    int hook = 0;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<Rigidbody2D*> bodies2d;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> touching;  // trigger pairs of the last step
};

}  // namespace eng
