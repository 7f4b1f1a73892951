// Base of every scene component and the callbacks the world drives.
//
// Callback contract (all on the main thread, in this order within a frame):
//   Awake       once, when the object is instantiated or its scene loads while the
//               object is active in the hierarchy, else on its first activation.
//   OnEnable    after Awake, and each time the component becomes enabled while its
//               object is active in the hierarchy.
//   Start       once, before the first FixedUpdate/Update of the component, only
//               while it is enabled and active.
//   FixedUpdate on every physics step (fixed delta of scaled time; none at scale 0).
//   OnTriggerEnter  after the physics step that found a new trigger overlap.
//   Update, then routines and tweens, then LateUpdate, then OnGUI, each frame.
//   OnDisable   when it stops being enabled-and-active (also before OnDestroy).
//   OnDestroy   when its destruction is carried out (end of the frame).
// No callback runs for a component that is disabled or whose object is inactive,
// except OnDisable/OnDestroy as stated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
class World;
struct ComponentType;

// Which per-frame callbacks a component type overrides; the world lists a
// component only in the dispatch lists it needs.
enum CallbackBits : uint32_t {
    kUpdate = 1u << 0,
    kFixedUpdate = 1u << 1,
    kLateUpdate = 1u << 2,
    kOnGUI = 1u << 3,
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnDestroy() {}
    // Editor markers: shapes a debug view may draw (see Gizmos).
    virtual void OnDrawGizmos() {}

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;
    bool Started() const { return started; }
    // True once the component is being destroyed (GetComponent and friends skip it).
    bool Destroying() const { return destroying; }
    const ComponentType& Type() const { return *type; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Routines. A started routine runs to its first wait at once. It dies with
    // this component and stops when the object is deactivated. A routine cannot
    // start while the object is inactive (logged, nothing runs).
    RoutineHandle StartCoroutine(Routine routine);
    RoutineHandle StartCoroutine(const std::string& name, Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopCoroutine(const std::string& name);  // every routine started under that name
    void StopAllCoroutines();

    // Calls a member after a delay of game time (the engine's delayed call).
    void Invoke(std::function<void()> fn, float delaySeconds);

protected:
    // Assigning a component's fields from another (the world resetting a reused
    // instance from its template) takes the derived type's fields only: the base's
    // owner, type and lifecycle state stay the world's to set. A type whose copy
    // constructor is written by hand writes its assignment to match, or deletes it
    // (its instances are then never reused).
    Component& operator=(const Component&) { return *this; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner = nullptr;
    const ComponentType* type = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran and OnDisable has not
    bool destroying = false;
    bool pendingStart = false;
    int32_t listSlot[4] = {-1, -1, -1, -1};
};

// `c` as a T, or nullptr when it is none: dynamic_cast's answer, remembered per
// concrete type. Component look-ups (GetComponent, FindObjectsOfType, the physics
// walk over colliders) ask this for every component they pass, and a failing
// dynamic_cast walks the class tree comparing type names; a complete type's base
// sits at the same offset in every object, so one answer per type serves all.
// The answers sit in a small table per thread (each world runs on one), indexed
// by the type's address; two types that meet in a slot only cost a new cast.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    static thread_local Known known[64];
    const std::type_info* type = &typeid(*c);
    // Fibonacci hashing: the type records sit close together, a few bytes apart,
    // and a multiply spreads such neighbours over the whole table.
    const auto at = std::uint64_t(reinterpret_cast<std::uintptr_t>(type));
    Known& k = known[(at * 0x9E3779B97F4A7C15ull) >> 58];
    if (k.type != type) {
        T* t = dynamic_cast<T*>(c);
        k.type = type;
        k.is = t != nullptr;
        k.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
    }
    return k.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset) : nullptr;
}

}  // namespace eng
