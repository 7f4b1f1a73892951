// The engine instance: its objects, clocks, input, routines, scenes and the
// frame. Several worlds may exist (one per thread, e.g. parallel simulations);
// game code reaches the one running on its thread through World::Current().
//
// One Step(dt) is one frame, in this order:
//   1. input latched; frame-start hooks
//   2. due scene changes applied (old scene destroyed, new one built and woken);
//      pending Start callbacks
//   3. fixed steps owed by the scaled time (none at time scale 0): FixedUpdate,
//      physics-step hooks (queries, triggers)
//   4. Update, routines that are due, tween hooks, LateUpdate, OnGUI
//   5. end-of-frame hooks; destruction requested during the frame carried out
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace eng {

enum class Phase { FrameStart, PhysicsStep, Tweens, EndOfFrame };

struct Runner {
    Routine::Handle top;
    coro::coroutine_handle<> current;
    Ref<Component> owner;
    std::string name;
    uint32_t generation = 0;
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    int64_t armedFrame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool stopRequested = false;
    bool free = true;
    uint32_t index = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world on this thread: the one most recently made current, else a
    // default one created on first use.
    static World& Current();
    static bool HasCurrent();
    void MakeCurrent();

    // ---- objects ----
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // Copy of a template tree (with components and their fields), references
    // inside the tree remapped to the copy, woken at once.
    //
    // A destroyed instance of a template is kept (deactivated, dead to every
    // reference) when its tree still has the template's shape (the same objects and
    // component types, each type assignable), and the next Instantiate of that
    // template resets it from the template instead of allocating a new one: fields
    // copy-assigned (strings and lists keep their buffers), a new identity for each
    // object and component, and the same order of creation, Awake, OnEnable and
    // Start as a new copy; listeners and routines of the old instance are gone with
    // it. The kept instances of a template never outnumber the most that were alive
    // at once; they are freed when a scene is unloaded.
    GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
    // Makes ready up to `count` kept instances of a template (a level about to spawn
    // that many at once), so that its spawns allocate nothing even the first time.
    // Nothing of them shows (no callbacks, never found); a template whose instances
    // cannot be reused prepares none.
    void PrepareInstances(const GameObject* original, int count);
    // Destruction is carried out at the end of the frame (after `delay` seconds of game time if given).
    void Destroy(Object* target, float delay = 0);
    void DestroyImmediate(Object* target);

    // First active object's component of a type, in the loaded scenes.
    template <class T>
    T* FindObjectOfType() const {
        for (auto& o : objects)
            if (o && o->activeInTree && IsSearchable(*o))
                if (auto* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects)
            if (o && o->activeInTree && IsSearchable(*o))
                for (auto* c : o->GetComponents<T>()) out.push_back(c);
        return out;
    }
    GameObject* Find(const std::string& name) const;  // first active object with that name
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    std::vector<GameObject*> AllObjects() const;  // live objects in the loaded scenes, in creation order

    // Object construction in batches: objects created between Begin and End are
    // woken (Awake/OnEnable) together at End, after their fields and references
    // are filled. Used by scene loading and the data loader.
    void BeginBatch();
    void EndBatch();
    bool InBatch() const { return batchDepth > 0; }

    // ---- frame ----
    void Step(double unscaledDelta);
    Clock clock;
    InputState input;
    SceneManager scenes;

    // Counts changes of transforms in this world (see Transform::ChangeStamp).
    uint64_t transformChanges = 0;
    // Counts changes of what the world holds and how it is arranged: an object made,
    // asked to be destroyed or destroyed, a batch woken, a component added, enabled,
    // disabled or removed, an object activated or deactivated (itself or through its
    // parent), re-parented or moved to another scene. Values (poses, fields, names,
    // tags) do not count. Lists of components kept between frames (eng::ComponentIndex)
    // are made again when it moved.
    uint64_t structureChanges = 0;
    // Transforms whose local pose or parent changed, each listed once until the one
    // consumer (the physics service, which sets trackMovedTransforms) takes the list
    // and clears each one's listedAsMoved flag. A listed transform that is destroyed
    // leaves a null in its place (plain pointers: listing costs a move no more).
    bool trackMovedTransforms = false;
    std::vector<Transform*> movedTransforms;
    // Takes the live transforms of movedTransforms, oldest first, and empties it.
    template <class F>
    void DrainMovedTransforms(F&& each) {
        for (Transform* t : movedTransforms)
            if (t) {
                t->listedAsMoved = false;
                each(t);
            }
        movedTransforms.clear();
    }

    int AddHook(Phase phase, std::function<void()> fn);
    void RemoveHook(int id);

    // Per-world services of the kits (physics, tweens, screens...), made on first use.
    template <class T>
    T& Service() {
        auto key = std::type_index(typeid(T));
        auto it = services.find(key);
        if (it == services.end()) {
            auto holder = std::make_shared<ServiceHolder<T>>(*this);
            T& ref = holder->value;
            services.emplace(key, holder);
            serviceOrder.push_back(holder);
            return ref;
        }
        return static_cast<ServiceHolder<T>*>(it->second.get())->value;
    }
    template <class T>
    T* FindService() {
        auto it = services.find(std::type_index(typeid(T)));
        return it == services.end() ? nullptr : &static_cast<ServiceHolder<T>*>(it->second.get())->value;
    }

    // ---- routines (Component's StartCoroutine etc. forward here) ----
    RoutineHandle Start(Component* owner, const std::string& name, Routine routine);
    void Stop(const RoutineHandle& h);
    void StopNamed(const Component* owner, const std::string& name);
    void StopAllOf(const Component* owner);
    bool IsRunning(const RoutineHandle& h) const;
    size_t RunningRoutines() const;
    void Arm(Runner* r, const Wait& w);
    void SetCurrentHandle(Runner* r, coro::coroutine_handle<> h) { r->current = h; }

    // Used by GameObject/Component.
    void OnComponentAdded(Component* c);
    void OnActiveChanged(GameObject* go, bool nowActive);
    void OnEnabledChanged(Component* c, bool nowEnabled);
    bool IsSearchable(const GameObject& o) const;
    int CreationScene() const { return creationScene; }
    void SetCreationScene(int handle) { creationScene = handle; }
    void MoveToScene(GameObject* root, int sceneHandle);
    void DestroySceneObjects(int sceneHandle);  // at once, for unloading

private:
    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <class T>
    struct ServiceHolder : ServiceBase {
        explicit ServiceHolder(World& w) : value(w) {}
        T value;
    };
    struct Hook {
        int id;
        Phase phase;
        std::function<void()> fn;
    };
    struct TimedEntry {
        double time;
        uint64_t seq;
        uint32_t index, generation;
    };
    struct DelayedDestroy {
        double time;
        Ref<Object> target;
    };

    void Wake(GameObject* go);
    void CallEnable(Component* c);
    void CallDisable(Component* c);
    void List(Component* c);
    void Unlist(Component* c);
    void RunStarts();
    void Dispatch(int list, void (Component::*fn)());
    void RunRoutines();
    void Resume(uint32_t index);
    void FreeRunner(uint32_t index);
    void RunHooks(Phase p);
    void CarryOutDestruction();
    void DestroyNow(GameObject* go);
    void DestroyTree(GameObject* go, bool insideKept);
    // Destroyed instances of one template, kept for reuse (see Instantiate).
    struct InstancePool {
        const GameObject* key = nullptr;
        Ref<GameObject> original;  // reads none once the template is gone: the pool is then dropped
        // Each kept instance: its objects in order of creation (the tree's pre-order).
        std::vector<std::vector<std::unique_ptr<GameObject>>> kept;
        std::vector<std::vector<std::unique_ptr<GameObject>>> spare;  // emptied lists, reused
    };
    InstancePool* PoolOf(const GameObject* original, bool make);
    // Whether `copy` (live, or just destroyed whole) has the shape of `original`.
    bool SameShape(const GameObject* copy, const GameObject* original, bool destroyed) const;
    void TakeTree(GameObject* go, std::vector<std::unique_ptr<GameObject>>& out);
    void KeepInstance(GameObject* root, InstancePool& pool);
    GameObject* CopyTree(const GameObject* src, Transform* into);
    GameObject* ResetTree(const GameObject* src, Transform* into, std::unique_ptr<GameObject>*& next, bool root);
    void ResetComponent(Component* c, bool enabled);
    void ClearPools();
    void DestroyComponentNow(Component* c);
    void Compact();
    void PushTimed(std::vector<TimedEntry>& heap, double t, uint32_t index, uint32_t gen);

    std::vector<InstancePool> pools;
    bool pooling = true;  // off while a scene is unloaded and the world is torn down
    int waking = 0;       // EndBatch is waking objects (they are held by plain pointers)
    // Buffers kept between frames, so that spawning and destroying reuse them.
    RemapTable remap;
    std::vector<Component*> copies;
    std::vector<GameObject*> made;      // EndBatch's objects (nested calls stack theirs above)
    std::vector<Transform*> dyingKids;  // DestroyNow's children of the moment (likewise)
    std::vector<Component*> startsNow;
    std::vector<Ref<Object>> destroyNow;

    std::vector<std::unique_ptr<GameObject>> objects;
    size_t deadObjects = 0;
    std::vector<Component*> lists[4];
    size_t listHoles[4] = {0, 0, 0, 0};
    std::vector<Component*> pendingStarts;
    std::vector<Ref<Object>> pendingDestroy;
    std::vector<DelayedDestroy> delayedDestroy;
    std::vector<Ref<GameObject>> batch;
    int batchDepth = 0;
    int creationScene = 1;
    std::vector<Hook> hooks;
    int nextHook = 1;
    std::unordered_map<std::type_index, std::shared_ptr<ServiceBase>> services;
    std::vector<std::shared_ptr<ServiceBase>> serviceOrder;

    std::deque<Runner> runners;  // stable addresses: promises keep pointers to their runner
    std::vector<uint32_t> freeRunners;
    std::vector<TimedEntry> scaledHeap, realtimeHeap;
    std::vector<uint32_t> frameWaiters, frameWaitersNext;
    uint64_t timedSeq = 0;
    bool inRoutinePhase = false;
    World* previous = nullptr;
};

// Shorthands for game code: the current world's operations.
inline void Destroy(Object* target, float delay = 0) { World::Current().Destroy(target, delay); }
template <class T>
T* FindObjectOfType() {
    return World::Current().FindObjectOfType<T>();
}
inline GameObject* Instantiate(const GameObject* original, const Vector3& p, const Quaternion& r,
                               Transform* parent = nullptr) {
    return World::Current().Instantiate(original, p, r, parent);
}

}  // namespace eng
