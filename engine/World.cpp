// The frame, object lifecycle and routine scheduler of a world; see World.h.
#include "engine/World.h"

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"

namespace eng {

namespace {
// Keeps a world's objects, components and routines and runs them frame by frame. Step sets the
// order: scene changes, starts, fixed steps, updates, routines, late callbacks and last the queued
// destruction. Creation inside a batch only stages objects; the outermost EndBatch settles their
// activity and wakes them. Instances of templates are taken out of the world as whole trees when
// destroyed, and Instantiate resets such a tree instead of copying again. Routines live in runner
// slots named by index and generation, so a stale handle or heap entry is told from the slot's
// present user.
thread_local World* current = nullptr;
thread_local std::unique_ptr<World> fallback;
}  // namespace

World::World() : scenes(*this) {
    // Worlds on one thread nest: each remembers the one that was current, and the destructor hands
    // that back.
    previous = current;
    current = this;
    // Room for what a level's frames list (timers, starts, destructions, spawns), so
    // that play seldom has to grow these lists; each keeps what it grows to.
    for (auto* v : {&scaledHeap, &realtimeHeap}) v->reserve(256);
    for (auto* v : {&frameWaiters, &frameWaitersNext, &freeRunners}) v->reserve(256);
    for (auto* v : {&pendingStarts, &startsNow, &copies}) v->reserve(256);
    for (auto* v : {&pendingDestroy, &destroyNow}) v->reserve(64);
    delayedDestroy.reserve(64);
    batch.reserve(256);
    made.reserve(256);
    dyingKids.reserve(256);
}

World::~World() {
    // Tear down every object with its callbacks, as an unload would; nothing is kept.
    pooling = false;
    // Trees in the pools are already dead, so freeing them runs no component callbacks.
    ClearPools();
    for (auto& o : objects)
        if (o && !o->xform->parentT) DestroyNow(o.get());
    objects.clear();
    // Routines started without an owner are not stopped by any object's teardown, so what is left
    // is freed here.
    for (uint32_t i = 0; i < runners.size(); ++i)
        if (!runners[i].free) FreeRunner(i);
    // Services go in reverse order of creation (later ones may use earlier ones).
    services.clear();
    while (!serviceOrder.empty()) serviceOrder.pop_back();
    // Comes last, so that callbacks and service destructors above that ask for World::Current()
    // still find this world if it was current.
    if (current == this) current = previous;
}

World& World::Current() {
    if (!current) {
        // With no world current, the thread gets one of its own on first use, so the function can
        // return a reference.
        fallback = std::make_unique<World>();
        current = fallback.get();
    }
    return *current;
}
bool World::HasCurrent() { return current != nullptr; }
void World::MakeCurrent() { current = this; }

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(const std::string& name, Transform* parent) {
    ++structureChanges;
    auto go = std::unique_ptr<GameObject>(new GameObject());
    go->name = name;
    go->ownerWorld = this;
    // A child takes its parent's scene; creationScene only decides for roots.
    go->sceneHandle = parent ? parent->gameObject()->sceneHandle : creationScene;
    GameObject* raw = go.get();
    raw->objectSlot = objects.size();
    objects.push_back(std::move(go));
    auto* t = new Transform();
    t->owner = raw;
    t->type = &ComponentTypeOf<Transform>();
    // Marked as woken so that Wake neither lists it for frame callbacks nor calls its Awake.
    t->awoken = true;
    raw->xform = t;
    // The transform is component 0, which is why the loops that copy, reset or compare components
    // start at 1.
    raw->components.emplace_back(t);
    if (parent) {
        t->parentT = parent;
        parent->children.push_back(t);
    }
    bool parentActive = !parent || parent->gameObject()->activeInTree;
    if (batchDepth > 0 || raw->sceneHandle == kTemplateScene) {
        // A template object made outside a batch stays staged, because no EndBatch picks it up;
        // that keeps it out of searches and unwoken.
        raw->staged = true;
        if (batchDepth > 0) batch.emplace_back(raw);
        return raw;
    }
    // No wake is needed here: the object has only its transform, and components added later wake
    // through OnComponentAdded.
    raw->activeInTree = parentActive && raw->active;
    return raw;
}

bool World::IsSearchable(const GameObject& o) const {
    return !o.staged && !o.destroyRequested && o.sceneHandle != kTemplateScene;
}

void World::BeginBatch() { ++batchDepth; }

void World::EndBatch() {
    // Only the outermost call does the work, and a call with no open batch is ignored.
    if (batchDepth == 0 || --batchDepth > 0) return;
    ++structureChanges;
    // This call's objects sit at [from, to) of `made`; a nested batch (an Awake that
    // instantiates) stacks its own above them and takes them off again.
    const size_t from = made.size();
    for (auto& r : batch)
        if (r) made.push_back(r.Get());
    // Emptied before any callback runs, so that a batch opened by an Awake collects its own
    // objects and not these again.
    batch.clear();
    const size_t to = made.size();
    // Hierarchy activation first, then callbacks in creation order.
    for (size_t i = from; i < to; ++i) {
        GameObject* go = made[i];
        // Objects destroyed while the batch was open, such as those of a scene that failed to
        // build, are dead by now and must not wake.
        if (!go->IsAlive() || go->sceneHandle == kTemplateScene) continue;
        go->staged = false;
    }
    for (size_t i = from; i < to; ++i) {
        GameObject* go = made[i];
        if (!go->IsAlive() || go->sceneHandle == kTemplateScene) continue;
        Transform* p = go->xform->parentT;
        // CopyTree and ResetTree make parents before children, so in this order a parent's flag is
        // settled when its child reads it. All flags are set before the first Awake, which may
        // therefore look at any part of the tree.
        go->activeInTree = go->active && (!p || p->gameObject()->activeInTree);
    }
    // While this is above zero DestroyTree frees instances instead of keeping them for reuse.
    ++waking;
    for (size_t i = from; i < to; ++i) {
        GameObject* go = made[i];
        if (go->IsAlive() && go->sceneHandle != kTemplateScene && go->activeInTree) Wake(go);
    }
    --waking;
    made.resize(from);
}

void World::Wake(GameObject* go) {
    // Index loop: Awake may add components.
    for (size_t i = 0; i < go->components.size(); ++i) {
        Component* c = go->components[i].get();
        // Tested for each component, because an earlier Awake may have deactivated the object or
        // destroyed this one.
        if (c->destroying || !go->activeInTree) continue;
        if (!c->awoken) {
            // Set before the call, so an Awake that toggles its own object and so reaches Wake
            // again is not run twice.
            c->awoken = true;
            List(c);
            c->Awake();
        }
        if (c->enabled && go->activeInTree && !c->enabledCalled && !c->destroying) CallEnable(c);
    }
}

void World::OnComponentAdded(Component* c) {
    ++structureChanges;
    GameObject* go = c->owner;
    // A staged object is woken by EndBatch and an inactive one on activation, and both go through
    // Wake, which catches this component then.
    if (go->staged || batchDepth > 0 || !go->activeInTree) return;
    c->awoken = true;
    List(c);
    c->Awake();
    if (c->enabled && go->activeInTree && !c->destroying) CallEnable(c);
}

void World::CallEnable(Component* c) {
    c->enabledCalled = true;
    // Start runs once in a component's life, while OnEnable can run many times. The pending flag
    // keeps a component that is switched off and on before its Start from being queued twice.
    if (!c->started && !c->pendingStart) {
        c->pendingStart = true;
        pendingStarts.push_back(c);
    }
    c->OnEnable();
}

void World::CallDisable(Component* c) {
    // Keeps the callbacks paired: a component that never got OnEnable gets no OnDisable.
    if (!c->enabledCalled) return;
    c->enabledCalled = false;
    c->OnDisable();
}

void World::OnActiveChanged(GameObject* go, bool nowActive) {
    ++structureChanges;
    if (go->staged) return;
    if (nowActive) {
        Wake(go);
    } else {
        for (size_t i = 0; i < go->components.size(); ++i) {
            Component* c = go->components[i].get();
            StopAllOf(c);  // routines stop when their object is deactivated
            CallDisable(c);
        }
    }
}

void World::OnEnabledChanged(Component* c, bool nowEnabled) {
    ++structureChanges;
    // The changed flag is enough here; Wake reads `enabled` when the component comes to life.
    if (!c->owner->activeInTree || c->owner->staged || !c->awoken) return;
    if (nowEnabled)
        CallEnable(c);
    else
        CallDisable(c);
}

void World::List(Component* c) {
    // Bit l puts the component in list l, with the numbering Step uses: 0 Update, 1 FixedUpdate, 2
    // LateUpdate, 3 OnGUI. A mask of 5 means lists 0 and 2.
    uint32_t mask = c->type ? c->type->callbacks : 0;
    for (int l = 0; l < 4; ++l)
        if (mask & (1u << l)) {
            c->listSlot[l] = int32_t(lists[l].size());
            lists[l].push_back(c);
        }
}

void World::Unlist(Component* c) {
    for (int l = 0; l < 4; ++l)
        if (c->listSlot[l] >= 0) {
            // Leaves a hole instead of erasing: Dispatch may be walking this list by index, and
            // erasing would shift components it has not reached. Compact closes the holes later.
            lists[l][size_t(c->listSlot[l])] = nullptr;
            c->listSlot[l] = -1;
            ++listHoles[l];
        }
    if (c->pendingStart) {
        auto it = std::find(pendingStarts.begin(), pendingStarts.end(), c);
        if (it != pendingStarts.end()) *it = nullptr;
        c->pendingStart = false;
    }
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to instantiate is none");
        return nullptr;
    }
    return Instantiate(original, original->xform->position(), original->xform->rotation(), parent);
}

GameObject* World::Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to instantiate is none");
        return nullptr;
    }
    // The table and the list are shared by all calls, so they must be finished with before
    // EndBatch, whose Awake calls may instantiate again.
    remap.Clear();
    copies.clear();
    BeginBatch();
    int savedScene = creationScene;
    // While templates are being built, a copy without a parent would become a template itself; it
    // goes to the active scene instead.
    if (creationScene == kTemplateScene) creationScene = scenes.GetActiveScene().handle;
    InstancePool* pool = PoolOf(original, true);
    GameObject* root;
    if (pool && !pool->kept.empty()) {
        auto objectsOfTree = std::move(pool->kept.back());
        pool->kept.pop_back();
        std::unique_ptr<GameObject>* next = objectsOfTree.data();
        root = ResetTree(original, parent, next, true);
        objectsOfTree.clear();
        // The emptied list goes back with its capacity, and KeepInstance fills it again.
        pool->spare.push_back(std::move(objectsOfTree));
    } else {
        root = CopyTree(original, parent);
    }
    // Only the root carries the mark; DestroyTree reads it to find the pool the tree returns to.
    if (pool) root->instanceOf = original;
    remap.Seal();
    // Done after the whole tree exists, since a field may refer to an object that is copied later
    // than its holder.
    for (Component* c : copies)
        if (c->type->fields && c->type->fields->hasRefs) RemapRecord(*c->type->fields, c->type->self(c), remap);
    copies.clear();
    if (parent) {
        root->xform->SetPosition(position);
        root->xform->SetRotation(rotation);
    } else {
        // Without a parent local and world pose are the same, so the values are written directly.
        root->xform->lpos = position;
        root->xform->lrot = rotation;
        root->xform->InvalidateWorld();
    }
    // Restored before EndBatch, so that parentless objects made by an Awake go to the caller's
    // scene.
    creationScene = savedScene;
    EndBatch();
    return root;
}

void World::PrepareInstances(const GameObject* original, int count) {
    InstancePool* pool = original ? PoolOf(original, true) : nullptr;
    if (!pool || !pool->original) return;
    pool->kept.reserve(size_t(std::max(count, 0)));
    pool->spare.reserve(size_t(std::max(count, 0)));
    while (int(pool->kept.size()) < count) {
        // A copy made as Instantiate makes one, then taken out of the world unseen:
        // dead before its batch ends, so nothing of it wakes.
        remap.Clear();
        copies.clear();
        BeginBatch();
        int savedScene = creationScene;
        if (creationScene == kTemplateScene) creationScene = scenes.GetActiveScene().handle;
        GameObject* root = CopyTree(original, nullptr);
        creationScene = savedScene;
        copies.clear();
        // Fails when a component could not be cloned or has no `assign`, since such a tree could
        // not be reset later.
        bool whole = SameShape(root, original, false);
        std::vector<std::unique_ptr<GameObject>> list;
        TakeTree(root, list);
        for (auto& go : list) {
            for (auto& c : go->components) c->MarkDead();
            go->MarkDead();
        }
        EndBatch();
        if (!whole) return;              // `list` frees it; this template is not reused
        pool = PoolOf(original, false);  // fetched again after the batch, to be safe
        if (!pool) return;
        pool->kept.push_back(std::move(list));
    }
}

// Copies the tree, object by object, components in order.
GameObject* World::CopyTree(const GameObject* src, Transform* into) {
    GameObject* dst = CreateObject(src->name, into);
    dst->tag = src->tag;
    dst->layer = src->layer;
    dst->active = src->active;
    Transform* st = src->xform;
    dst->xform->lpos = st->lpos;
    dst->xform->lrot = st->lrot;
    dst->xform->lscale = st->lscale;
    dst->xform->InvalidateWorld();
    // Object and transform are entered separately, because a reference may name either one.
    remap.Add(src, dst);
    remap.Add(st, dst->xform);
    for (size_t i = 1; i < src->components.size(); ++i) {
        const Component* sc = src->components[i].get();
        // ResetTree and SameShape skip the same components, which keeps their positions in the
        // copy in step with the template.
        if (sc->destroying) continue;
        if (!sc->type || !sc->type->clone) {
            Log::Error("Instantiate: component " + (sc->type ? sc->type->name : std::string("?")) + " on " + src->name +
                       " cannot be copied");
            continue;
        }
        Component* cc = sc->type->clone(*sc);
        cc->owner = dst;
        cc->type = sc->type;
        cc->enabled = sc->enabled;
        dst->components.emplace_back(cc);
        remap.Add(sc, cc);
        copies.push_back(cc);
    }
    // Parent first, then each child's subtree. ResetTree and TakeTree walk in this same order, so
    // a kept list can be read back front to back.
    for (Transform* ch : st->children) CopyTree(ch->gameObject(), dst->xform);
    return dst;
}

// A kept component as a new copy of its template's would be: fields assigned by the
// caller, a new identity, not yet woken, listed nowhere.
void World::ResetComponent(Component* c, bool enabled) {
    c->Renew();
    c->enabled = enabled;
    c->awoken = false;
    c->started = false;
    c->enabledCalled = false;
    c->destroying = false;
    c->pendingStart = false;
    for (auto& slot : c->listSlot) slot = -1;
}

// Resets a kept instance from its template, object by object in the order CopyTree
// creates them (`next` walks the kept objects in that order), as CopyTree would have
// made it: the objects join the world's list at its end and the batch being built.
GameObject* World::ResetTree(const GameObject* src, Transform* into, std::unique_ptr<GameObject>*& next, bool root) {
    GameObject* dst = next->get();
    dst->Renew();
    dst->name = src->name;
    dst->tag = src->tag;
    dst->layer = src->layer;
    dst->active = src->active;
    dst->sceneHandle = into ? into->gameObject()->sceneHandle : creationScene;
    dst->activeInTree = false;
    dst->destroyRequested = false;
    dst->instanceOf = nullptr;
    dst->objectSlot = objects.size();
    objects.push_back(std::move(*next));
    ++next;
    dst->staged = true;  // always inside Instantiate's batch
    batch.emplace_back(dst);

    Transform* t = dst->xform;
    const Transform* st = src->xform;
    ResetComponent(t, true);
    t->awoken = true;
    // WorldPose's assignment only clears `valid`, which is enough to stop the pose of the tree's
    // earlier life from being read.
    t->cached = Transform::WorldPose();
    t->listedAsMoved = false;
    t->movedSlot = 0;
    t->stamp = 0;
    t->physicsGroup = -1;
    t->lpos = st->lpos;
    t->lrot = st->lrot;
    t->lscale = st->lscale;
    if (root) {  // a kept tree's inner links stay; its root joins the new parent
        t->parentT = into;
        if (into) into->children.push_back(t);
    }
    remap.Add(src, dst);
    remap.Add(st, t);
    size_t j = 1;
    for (size_t i = 1; i < src->components.size(); ++i) {
        const Component* sc = src->components[i].get();
        if (sc->destroying) continue;
        // `j` counts only template components that are not being destroyed. This relies on the
        // template still having the shape that SameShape checked when the tree was kept.
        Component* c = dst->components[j++].get();
        // Runs before ResetComponent, so the life-cycle flags and list slots set there stand
        // whatever the assignment wrote.
        sc->type->assign(*c, *sc);
        ResetComponent(c, sc->enabled);
        remap.Add(sc, c);
        copies.push_back(c);
    }
    for (Transform* ch : st->children) ResetTree(ch->gameObject(), t, next, false);
    return dst;
}

World::InstancePool* World::PoolOf(const GameObject* original, bool make) {
    for (size_t i = 0; i < pools.size(); ++i) {
        if (pools[i].key != original) continue;
        if (pools[i].original.Get() == original) return &pools[i];
        // Another template now has the address of one that is gone.
        pools.erase(pools.begin() + std::ptrdiff_t(i));
        break;
    }
    // Only objects in the template scene get a pool; copies of live objects are made afresh each
    // time.
    if (!make || !pooling || original->sceneHandle != kTemplateScene) return nullptr;
    // Adding a pool may move the others, so a pointer from an earlier PoolOf call must not be kept
    // across code that can instantiate.
    InstancePool& p = pools.emplace_back();
    p.key = original;
    p.original = const_cast<GameObject*>(original);
    return &p;
}

bool World::SameShape(const GameObject* copy, const GameObject* src, bool destroyed) const {
    // `destroyed` says which state is expected: false wants a living tree, true one whose teardown
    // has finished. A mixed tree fails.
    if (copy->IsAlive() == destroyed) return false;
    // The world must still own the object at its slot, otherwise TakeTree could not move it out.
    if (copy->objectSlot >= objects.size() || objects[copy->objectSlot].get() != copy) return false;
    size_t j = 1;
    for (size_t i = 1; i < src->components.size(); ++i) {
        const Component* sc = src->components[i].get();
        if (sc->destroying) continue;
        if (!sc->type || !sc->type->assign || j >= copy->components.size()) return false;
        const Component* c = copy->components[j++].get();
        if (c->type != sc->type || (!destroyed && c->destroying)) return false;
    }
    // Components left over here were added to the instance after it was made, and a reset would
    // not remove them.
    if (j != copy->components.size()) return false;
    const auto& mine = copy->xform->children;
    const auto& theirs = src->xform->children;
    if (mine.size() != theirs.size()) return false;
    for (size_t k = 0; k < mine.size(); ++k) {
        const GameObject* child = mine[k]->gameObject();
        // A child that is the root of another template's instance also rules the tree out, even
        // where its shape matches.
        if (child->instanceOf || !SameShape(child, theirs[k]->gameObject(), destroyed)) return false;
    }
    return true;
}

void World::TakeTree(GameObject* go, std::vector<std::unique_ptr<GameObject>>& out) {
    if (go->objectSlot < objects.size() && objects[go->objectSlot].get() == go) {
        // Moving the pointer out leaves an empty slot, so the other objects keep their slot
        // numbers until Compact renumbers them.
        out.push_back(std::move(objects[go->objectSlot]));
        ++deadObjects;
    }
    for (Transform* ch : go->xform->children) TakeTree(ch->gameObject(), out);
}

// Keeps a tree just destroyed whole; one that a callback changed meanwhile is freed.
void World::KeepInstance(GameObject* root, InstancePool& pool) {
    const GameObject* original = pool.original.Get();
    // Checked again although DestroyTree checked at its start, because OnDisable or OnDestroy may
    // have added, moved or removed something since.
    bool whole = original && SameShape(root, original, true);
    std::vector<std::unique_ptr<GameObject>> list;
    if (!pool.spare.empty()) {
        list = std::move(pool.spare.back());
        pool.spare.pop_back();
    }
    TakeTree(root, list);
    if (!whole) return;  // `list` frees them
    pool.kept.push_back(std::move(list));
}

void World::ClearPools() { pools.clear(); }

void World::Destroy(Object* target, float delay) {
    if (!target || !target->IsAlive()) return;
    if (delay > 0) {
        // The due time is in scaled game time, so the delay stands still at time scale 0. The
        // entry holds a Ref, and CarryOutDestruction drops it when the target has gone by other
        // means.
        delayedDestroy.push_back({clock.time + delay, Ref<Object>(target)});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (go->destroyRequested) return;
        // From here searches pass the object over, though it lives on and gets its callbacks until
        // the end of the frame.
        go->destroyRequested = true;
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroy: a transform cannot be removed from its object");
            return;
        }
        if (c->destroying) return;
    }
    ++structureChanges;
    pendingDestroy.emplace_back(target);
}

void World::DestroyImmediate(Object* target) {
    if (!target || !target->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(target))
        DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(target))
        DestroyComponentNow(c);
}

void World::DestroyComponentNow(Component* c) {
    if (!c->IsAlive() || c->destroying) return;
    ++structureChanges;
    GameObject* go = c->owner;
    // Set before the callbacks, so that an OnDisable or OnDestroy that destroys the same component
    // again returns at the top.
    c->destroying = true;
    StopAllOf(c);
    // A component that never woke leaves without callbacks.
    if (c->awoken) {
        CallDisable(c);
        c->OnDestroy();
    }
    Unlist(c);
    c->MarkDead();
    auto& v = go->components;
    // Searched for only now, because the callbacks may have changed the list; erasing the entry
    // frees the component.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == c) {
            v.erase(it);
            break;
        }
}

void World::DestroyNow(GameObject* go) { DestroyTree(go, false); }

// `insideKept`: `go` is below the root of a tree being kept whole.
void World::DestroyTree(GameObject* go, bool insideKept) {
    if (!go->IsAlive()) return;
    ++structureChanges;
    // The root of a template's instance that still has its template's shape is kept
    // whole (see Instantiate); its objects stay linked to one another.
    bool keep = false;
    // Trees destroyed while a batch is open or objects are waking are not kept but freed.
    if (!insideKept && pooling && batchDepth == 0 && waking == 0 && go->instanceOf) {
        InstancePool* pool = PoolOf(go->instanceOf, false);
        keep = pool && SameShape(go, pool->original.Get(), false);
    }
    go->destroyRequested = true;
    // Children first, as their parent goes: the children of the moment, from a
    // buffer shared with nested calls (each takes its own part off the top).
    const size_t from = dyingKids.size();
    dyingKids.insert(dyingKids.end(), go->xform->children.begin(), go->xform->children.end());
    const size_t to = dyingKids.size();
    // Walks by index because nested calls append to the same buffer and may move its storage.
    for (size_t i = from; i < to; ++i) DestroyTree(dyingKids[i]->gameObject(), keep || insideKept);
    dyingKids.resize(from);
    for (auto& cp : go->components) {
        Component* c = cp.get();
        if (c->destroying) continue;
        c->destroying = true;
        StopAllOf(c);
        if (c->awoken && go->activeInTree) CallDisable(c);
    }
    // A second pass, so that every component of the object has been disabled before the first
    // OnDestroy.
    for (auto& cp : go->components)
        if (cp->awoken) cp->OnDestroy();
    // Marked dead only after the last OnDestroy, so the components can still reach one another in
    // that callback.
    for (auto& cp : go->components) {
        Unlist(cp.get());
        cp->MarkDead();
    }
    Transform* p = go->xform->parentT;
    // Objects inside a kept tree stay linked for the next use; the tree's root, like any freed
    // object, leaves its parent.
    if (p && !insideKept) {
        auto& s = p->children;
        s.erase(std::remove(s.begin(), s.end(), go->xform), s.end());
        go->xform->parentT = nullptr;
        go->xform->InvalidateWorld();
    }
    go->MarkDead();
    if (go->xform->listedAsMoved) {  // the moved list holds plain pointers
        movedTransforms[go->xform->movedSlot] = nullptr;
        go->xform->listedAsMoved = false;
    }
    if (keep) {
        // Fetched again: a callback above may have instantiated, and the pools moved.
        if (InstancePool* kept = PoolOf(go->instanceOf, false)) {
            KeepInstance(go, *kept);
        } else {  // the template went meanwhile: the tree is freed
            std::vector<std::unique_ptr<GameObject>> freed;
            TakeTree(go, freed);
        }
        return;
    }
    if (insideKept) return;  // the kept tree's root takes it
    // Its slot in the object list, not a scan of it: tearing down many objects stays linear.
    if (go->objectSlot < objects.size() && objects[go->objectSlot].get() == go) {
        objects[go->objectSlot].reset();
        ++deadObjects;
    }
}

void World::DestroySceneObjects(int sceneHandle) {
    // An unload frees what it destroys, and what was kept for reuse goes with it.
    const bool wasPooling = pooling;
    pooling = false;
    // Roots are gathered first, because destruction callbacks may create objects and so move the
    // list being walked.
    std::vector<GameObject*> roots;
    for (auto& o : objects)
        if (o && o->sceneHandle == sceneHandle && !o->xform->parentT) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(r);
    ClearPools();
    pooling = wasPooling;
}

// Changing the handles is enough for a move: DestroySceneObjects picks its roots by handle, so a
// tree moved to kSurvivorScene outlives the active scene.
void World::MoveToScene(GameObject* root, int sceneHandle) {
    ++structureChanges;
    std::function<void(GameObject*)> mv = [&](GameObject* g) {
        g->sceneHandle = sceneHandle;
        for (Transform* ch : g->xform->children) mv(ch->gameObject());
    };
    mv(root);
}

GameObject* World::Find(const std::string& name) const {
    for (auto& o : objects)
        if (o && o->activeInTree && IsSearchable(*o) && o->name == name) return o.get();
    return nullptr;
}
GameObject* World::FindWithTag(const std::string& tag) const {
    for (auto& o : objects)
        if (o && o->activeInTree && IsSearchable(*o) && o->tag == tag) return o.get();
    return nullptr;
}
std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects)
        if (o && o->activeInTree && IsSearchable(*o) && o->tag == tag) out.push_back(o.get());
    return out;
}
// Includes inactive objects, which the Find calls leave out.
std::vector<GameObject*> World::AllObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects)
        if (o && IsSearchable(*o)) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- frame

int World::AddHook(Phase phase, std::function<void()> fn) {
    hooks.push_back({nextHook, phase, std::move(fn)});
    return nextHook++;
}
// Clears the function but leaves the entry, so that a hook may remove itself or another while
// RunHooks walks the list.
void World::RemoveHook(int id) {
    for (auto& h : hooks)
        if (h.id == id) h.fn = nullptr;
}
void World::RunHooks(Phase p) {
    // The size is read on each turn, so a hook added during the pass for the same phase still runs
    // in it.
    for (size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].phase == p && hooks[i].fn) {
            auto fn = hooks[i].fn;  // a hook may add hooks
            fn();
        }
}

void World::RunStarts() {
    // Starts may enable further components: loop until none is pending.
    while (!pendingStarts.empty()) {
        std::vector<Component*>& now = startsNow;  // both buffers keep their room
        now.clear();
        now.swap(pendingStarts);
        for (Component* c : now) {
            if (!c) continue;
            c->pendingStart = false;
            // A component skipped here has lost its pending flag, so its next OnEnable queues it
            // again.
            if (c->started || c->destroying || !c->enabled || !c->owner->activeInTree) continue;
            c->started = true;
            c->Start();
        }
    }
}

void World::Dispatch(int l, void (Component::*fn)()) {
    auto& v = lists[l];
    const size_t n = v.size();  // components listed during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        // Requiring `started` keeps frame callbacks from running before Start, and the other tests
        // are made at the moment of the call because an earlier callback may have changed them.
        if (c && c->started && c->enabled && c->owner->activeInTree) (c->*fn)();
    }
}

void World::Step(double unscaledDelta) {
    MakeCurrent();
    if (unscaledDelta < 0) unscaledDelta = 0;
    Clock& k = clock;
    k.frameCount++;
    k.unscaledDeltaTime = float(unscaledDelta);
    k.unscaledTime += unscaledDelta;
    // Game time accumulates in double so that 50 frames of 0.02 s make exactly 1 s.
    double dt = std::min<double>(unscaledDelta, k.maximumDeltaTime) * double(k.timeScale);
    // The cut applies before the scale: at time scale 2 a frame of 0.5 s is cut to a third and
    // gives about 0.67 s of game time, while unscaledTime advances by the full 0.5.
    k.deltaTime = float(dt);
    k.time += dt;

    input.Latch();
    RunHooks(Phase::FrameStart);
    // Comes before RunStarts, so components of a newly activated scene get their Start ahead of
    // their first update in this same frame.
    scenes.ApplyDueChanges();
    RunStarts();

    // Fixed steps owed by the scaled time.
    k.fixedAccumulator += dt;
    int guard = 0;
    // The small tolerance stops rounding from putting off a step that is due. With steps of 0.02,
    // a frame of 0.05 runs two and leaves about 0.01 for the next. At most 64 steps run per frame,
    // and a step length of 0 turns them off.
    while (k.fixedDeltaTime > 0 && k.fixedAccumulator >= k.fixedDeltaTime - 1e-9 && guard++ < 64) {
        k.fixedAccumulator -= double(k.fixedDeltaTime);
        k.fixedTime += double(k.fixedDeltaTime);
        // While set, Time::DeltaTime and Time::GameTime answer with the fixed clock.
        k.inFixedStep = true;
        Dispatch(1, &Component::FixedUpdate);
        RunHooks(Phase::PhysicsStep);
        k.inFixedStep = false;
        // Components enabled during this step get their Start before the next step, not only in
        // the next frame.
        RunStarts();
    }

    Dispatch(0, &Component::Update);
    RunRoutines();
    RunHooks(Phase::Tweens);
    Dispatch(2, &Component::LateUpdate);
    Dispatch(3, &Component::OnGUI);
    RunHooks(Phase::EndOfFrame);
    // Runs last, so objects whose destruction was requested earlier in the frame still take part
    // in LateUpdate and OnGUI.
    CarryOutDestruction();
}

void World::CarryOutDestruction() {
    if (!delayedDestroy.empty()) {
        for (auto& d : delayedDestroy)
            if (d.time <= clock.time && d.target) {
                // Without a delay Destroy only adds to pendingDestroy, so this list does not
                // change while it is walked.
                Destroy(d.target.Get());
                d.target.Reset();
            }
        delayedDestroy.erase(std::remove_if(delayedDestroy.begin(), delayedDestroy.end(),
                                            [](const DelayedDestroy& d) { return !d.target; }),
                             delayedDestroy.end());
    }
    // Callbacks may ask for more destruction; the loop repeats until none is left, all within this
    // frame.
    while (!pendingDestroy.empty()) {
        std::vector<Ref<Object>>& now = destroyNow;  // both buffers keep their room
        now.clear();
        now.swap(pendingDestroy);
        for (auto& r : now) {
            Object* o = r.Get();
            // The target may have died earlier in the pass, such as a child that went with its
            // parent.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
        now.clear();
    }
    Compact();
}

void World::Compact() {
    for (int l = 0; l < 4; ++l) {
        // Waits until a quarter of the list is holes: of 100 entries 24 holes are left alone,
        // while 25 are closed up.
        if (listHoles[l] == 0 || listHoles[l] * 4 < lists[l].size()) continue;
        auto& v = lists[l];
        size_t w = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i]) {
                // Entries keep their relative order, so the order of callbacks does not change,
                // and each component learns its new slot for Unlist.
                v[i]->listSlot[l] = int32_t(w);
                v[w++] = v[i];
            }
        v.resize(w);
        listHoles[l] = 0;
    }
    if (deadObjects > 64 && deadObjects * 4 >= objects.size()) {
        objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
        // DestroyTree, SameShape and TakeTree find an object through its slot, so each must be
        // renumbered after the shift.
        for (size_t i = 0; i < objects.size(); ++i) objects[i]->objectSlot = i;
        deadObjects = 0;
    }
}

// ---------------------------------------------------------------- routines

void Routine::promise_type::unhandled_exception() {
    // Throws the active exception again only to read its message. After this returns the routine
    // reaches its final suspend, so a routine awaiting it goes on as after a normal end.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("A routine stopped on an unknown exception");
    }
}

coro::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        // The runner must point at the awaiting routine before control passes to it, because
        // Resume continues whatever `current` names.
        if (p.runner) p.runner->current = p.continuation;
        return p.continuation;
    }
    // An outermost routine has nobody to continue, so control returns to Resume, which sees that
    // it is done.
    return coro::noop_coroutine();
}

void Routine::SetCurrent(Runner* r, Handle h) {
    if (r) r->current = h;
}

void Wait::Arm(Runner* r) {
    if (r) World::Current().Arm(r, *this);
}

RoutineHandle World::Start(Component* owner, const std::string& name, Routine routine) {
    if (!routine.Valid()) return {};
    // A refused routine is never released from its Routine object, so its frame goes with the
    // argument; the caller gets a handle that tests false.
    if (owner && (!owner->owner->activeInTree || owner->destroying)) {
        Log::Error("Coroutine couldn't be started because the the game object '" + owner->owner->name +
                   "' is inactive!");
        return {};
    }
    uint32_t index;
    if (!freeRunners.empty()) {
        index = freeRunners.back();
        freeRunners.pop_back();
    } else {
        index = uint32_t(runners.size());
        runners.emplace_back();
        runners.back().index = index;
    }
    Runner& r = runners[index];
    r.free = false;
    // Steps over 0 on overflow, because a RoutineHandle of generation 0 means no routine.
    r.generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    r.top = routine.Release();
    r.current = r.top;
    r.owner = owner;
    r.name = name;
    r.wait = WaitKind::None;
    r.stopRequested = false;
    r.top.promise().runner = &runners[index];
    // Made before the first run: the routine may end inside Resume and free its slot, and the
    // handle then reads as not running.
    RoutineHandle h{index, r.generation};
    Resume(index);
    return h;
}

void World::Resume(uint32_t index) {
    Runner* r = &runners[index];
    r->wait = WaitKind::None;
    r->running = true;
    // Resumes the innermost nested routine, while `top` below tells whether the whole chain has
    // ended.
    r->current.resume();
    r = &runners[index];
    r->running = false;
    if (r->top.done() || r->stopRequested) FreeRunner(index);
}

void World::FreeRunner(uint32_t index) {
    Runner& r = runners[index];
    if (r.free) return;
    if (r.running) {
        r.stopRequested = true;  // destroyed once it suspends
        return;
    }
    // The slot is cleared and given back before the frame is destroyed, since destructors of the
    // routine's locals may start or stop routines themselves.
    auto top = r.top;
    r.top = {};
    r.current = {};
    r.owner.Reset();
    r.predicate = nullptr;
    r.name.clear();
    r.wait = WaitKind::None;
    r.free = true;
    r.generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    freeRunners.push_back(index);
    if (top) top.destroy();  // destroys nested routines with it
}

void World::Stop(const RoutineHandle& h) {
    if (IsRunning(h)) FreeRunner(h.index);
}

bool World::IsRunning(const RoutineHandle& h) const {
    return h.generation && h.index < runners.size() && !runners[h.index].free &&
           runners[h.index].generation == h.generation && !runners[h.index].stopRequested;
}

size_t World::RunningRoutines() const { return runners.size() - freeRunners.size(); }

void World::StopNamed(const Component* owner, const std::string& name) {
    for (uint32_t i = 0; i < runners.size(); ++i)
        if (!runners[i].free && runners[i].owner.Raw() == owner && runners[i].name == name) FreeRunner(i);
}

void World::StopAllOf(const Component* owner) {
    // A routine that destroys or deactivates its own owner arrives here while running; FreeRunner
    // then only marks it, and Resume frees it at its next suspension.
    for (uint32_t i = 0; i < runners.size(); ++i)
        if (!runners[i].free && runners[i].owner.Raw() == owner) FreeRunner(i);
}

void World::PushTimed(std::vector<TimedEntry>& heap, double t, uint32_t index, uint32_t gen) {
    heap.push_back({t, timedSeq++, index, gen});
    // The comparison is reversed to put the earliest time at the front, and on equal times the
    // lower sequence number, so equal waits wake in the order they were armed.
    std::push_heap(heap.begin(), heap.end(), [](const TimedEntry& a, const TimedEntry& b) {
        return a.time != b.time ? a.time > b.time : a.seq > b.seq;
    });
}

void World::Arm(Runner* r, const Wait& w) {
    uint32_t index = r->index;
    r->wait = w.kind;
    r->armedFrame = clock.frameCount;
    switch (w.kind) {
        case WaitKind::Seconds:
            r->wakeTime = clock.time + w.seconds;
            PushTimed(scaledHeap, r->wakeTime, index, r->generation);
            break;
        case WaitKind::Realtime:
            r->wakeTime = clock.unscaledTime + w.seconds;
            PushTimed(realtimeHeap, r->wakeTime, index, r->generation);
            break;
        case WaitKind::Frame:
        case WaitKind::Until:
        case WaitKind::While:
            r->predicate = w.predicate;
            (inRoutinePhase ? frameWaitersNext : frameWaiters).push_back(index);
            break;
        case WaitKind::None:
            break;
    }
}

void World::RunRoutines() {
    inRoutinePhase = true;
    auto cmp = [](const TimedEntry& a, const TimedEntry& b) {
        return a.time != b.time ? a.time > b.time : a.seq > b.seq;
    };
    auto drain = [&](std::vector<TimedEntry>& heap, double now, WaitKind kind) {
        std::vector<TimedEntry> later;  // armed this frame: wait at least until the next
        while (!heap.empty() && heap.front().time <= now + 1e-9) {
            std::pop_heap(heap.begin(), heap.end(), cmp);
            TimedEntry e = heap.back();
            heap.pop_back();
            Runner& r = runners[e.index];
            // Stopping a routine leaves its entry in the heap; the generation tells that the slot
            // was freed or reused, and the entry is dropped.
            if (r.free || r.generation != e.generation || r.wait != kind) continue;
            // WaitForSeconds(0) is due at once, so a routine looping on it would keep this loop
            // from ending. Set aside, it resumes in the next frame.
            if (r.armedFrame >= clock.frameCount) {
                later.push_back(e);
                continue;
            }
            Resume(e.index);
        }
        for (auto& e : later) {
            heap.push_back(e);
            std::push_heap(heap.begin(), heap.end(), cmp);
        }
    };
    drain(scaledHeap, clock.time, WaitKind::Seconds);
    drain(realtimeHeap, clock.unscaledTime, WaitKind::Realtime);

    std::vector<uint32_t> waiting;
    waiting.swap(frameWaiters);
    for (uint32_t index : waiting) {
        Runner& r = runners[index];
        if (r.free) continue;
        if (r.wait == WaitKind::Frame && r.armedFrame < clock.frameCount) {
            Resume(index);
        } else if ((r.wait == WaitKind::Until || r.wait == WaitKind::While) && r.armedFrame < clock.frameCount) {
            // A missing predicate counts as true: it ends an Until wait but keeps a While wait
            // going.
            bool v = r.predicate ? r.predicate() : true;
            // Looked up again, because the predicate is game code and may have stopped this
            // routine.
            Runner& r2 = runners[index];
            if (r2.free) continue;
            // Until resumes on true and While on false; the other two cases wait for another
            // frame.
            if ((r2.wait == WaitKind::Until) == v) {
                r2.predicate = nullptr;
                Resume(index);
            } else {
                frameWaitersNext.push_back(index);
            }
        } else if (r.wait == WaitKind::Frame || r.wait == WaitKind::Until || r.wait == WaitKind::While) {
            // A wait armed earlier in this frame is passed on: NextFrame awaited in an Update of
            // frame 10 is met here in frame 10 and resumes in frame 11.
            frameWaitersNext.push_back(index);
        }
    }
    // Reuse the buffers (no allocation per frame in steady state).
    waiting.clear();
    // Waits armed or carried over during this phase become the next frame's list, and the emptied
    // buffer takes their place.
    frameWaiters.swap(frameWaitersNext);
    frameWaitersNext.swap(waiting);
    inRoutinePhase = false;
}

}  // namespace eng
