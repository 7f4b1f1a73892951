// The physics service of a world: cached world shapes of the registered
// colliders, a bounding-volume tree over them, the queries, the character
// capsule's moves and the fixed step (bodies, then triggers). See Physics.h.
//
// Caching. Each collider's world shape is kept with the transform-change stamp it
// was computed at; a query first looks whether any transform of the world changed
// since the last sync (one counter compare) and, if so, re-computes only the
// colliders on and under the transforms that the world listed as changed. The tree holds slightly
// enlarged boxes, so small moves need no tree update; a larger move refits the
// leaf's path; many refits, removals or additions lead to a rebuild.
//
// Rigid movers. A root object that moves while nothing under it changes (an agent
// turning and stepping) carries its colliders along rigidly: every point of their
// shapes stays at the same distance from the root's position. The service keeps,
// per such root, that largest distance (a group); when the root moves again, a ray
// query re-makes the group's shapes only if the ray passes within that distance of
// the root, and leaves them deferred otherwise (the ray cannot hit them). Every
// other query, and anything that changes the colliders, re-makes deferred shapes
// first. Queries whose answer depends on the order they meet shapes (a character's
// or a body's obstacles) take them in registration order, so no answer depends on
// when a shape was re-made or how the tree was built.
#include <algorithm>
#include <cmath>

#include "engine/FloatMath.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace eng {

using phys::Aabb;
using phys::WorldShape;

namespace {
constexpr float kFatMargin = 0.2f;  // broad-phase boxes are this much larger than the shapes
constexpr int kLeafSize = 4;
constexpr float kSupport = 0.25f;  // contact normals at least this upward carry a character
}  // namespace

struct PhysicsWorld::Impl {
    struct Entry {
        Collider* col = nullptr;
        Transform* xf = nullptr;
        uint64_t seq = 0;
        ShapeDef def;
        WorldShape shape;
        Aabb tight, fat;
        Rigidbody* body = nullptr;
        bool character = false;
        bool alive = true;
        bool large = false;  // kept out of the tree (see Rebuild)
        int leaf = -1;       // tree node holding it, -1 while loose or large
    };
    struct Node {
        Aabb box;
        int left = -1, right = -1, parent = -1;
        int first = 0, count = 0;  // leaf items in `items`
    };

    // What the sync scan reads, packed apart from the entries: the transform
    // (none once the entry is dead) and the change count its shape was made at.
    struct Watch {
        const Transform* xf = nullptr;
        uint64_t syncedAt = 0;
        bool deferred = false;  // shape not re-made since its group's root moved (see Group)
    };
    // Colliders on and under a root transform that move rigidly with it: valid while
    // the root has no parent and keeps its scale, no transform under it changed since
    // `builtAt` (change stamps) and the registered colliders are the same.
    struct Group {
        const Transform* root = nullptr;   // none while the group does not hold
        const Transform* owner = nullptr;  // the transform whose slot this is
        Vector3 scale;
        uint64_t builtAt = 0;
        size_t transforms = 0;  // transforms in the subtree, the root included
        float radius = 0;       // largest distance of a shape's point from the root's position
        int first = 0, count = 0;  // member entries in groupMembers
        bool deferred = false;
        bool listed = false;  // in deferredGroups
    };
    struct StackItem {
        int node;
        float t;
    };

    std::vector<Entry> entries;  // index = collider slot
    std::vector<Watch> watch;    // parallel to entries
    std::vector<Entry> spareEntries;  // the lists Rebuild compacts into (their room kept)
    std::vector<Watch> spareWatch;
    std::vector<StackItem> rayStack;  // sized by Rebuild to hold the deepest walk
    std::vector<Node> nodes;
    std::vector<int> items;  // entry indices, leaves reference ranges
    std::vector<int> loose;  // entries not in the tree yet
    std::vector<int> large;  // entries too large for the tree: tested by every query
    std::vector<uint64_t> recent;  // seqs of entries added since the last full sync: their fields are re-read each sync
    std::vector<Group> groups;      // forgotten whenever colliders come, go or change shape
    std::vector<int> groupMembers;  // entry indices, groups reference ranges
    std::vector<int> deferredGroups;
    std::vector<int> order;         // scratch: obstacle entries sorted into registration order
    int root = -1, treeDepth = 0;
    int deadInTree = 0, refits = 0, live = 0;
    bool bodiesDirty = true;
    uint64_t syncedEpoch = ~uint64_t(0);
    int64_t syncedFrame = -1;
    uint64_t nextSeq = 1;
    std::vector<std::pair<uint64_t, uint64_t>> touchKeys;  // seq pairs of `touching`
    std::vector<int> stack;

    // Scratch lists of the queries and the step, kept so that a steady frame does
    // not allocate (no query calls back into game code while it uses them).
    struct Pair {
        uint64_t lo, hi;
        Collider *x, *y;
    };
    std::vector<std::pair<uint64_t, Collider*>> overlapFound;
    std::vector<WorldShape> obstacles, bodyObstacles;
    std::vector<Aabb> bodyBounds;
    std::vector<char> bodyHasShape;
    std::vector<Rigidbody*> stepBodies;
    std::vector<Pair> pairsNow;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> previousTouching;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exits, enters;
    std::vector<std::pair<uint64_t, uint64_t>> previousKeys;

    void Refresh(size_t i, uint64_t epoch) {
        Entry& e = entries[i];
        e.shape = phys::MakeWorldShape(e.def, *e.xf);
        e.tight = e.shape.Bounds();
        watch[i].syncedAt = epoch;
        watch[i].deferred = false;
        if (!e.fat.Contains(e.tight)) {
            e.fat = e.tight.Expanded(kFatMargin);
            if (e.leaf >= 0) Refit(e.leaf);
        }
    }

    // Re-makes the shapes of the colliders on t and under it (once per epoch each);
    // with `rebody`, also finds their bodies again (a parent may have changed).
    // With `members`, also lists the registered colliders met and counts the
    // transforms walked into `n` (what RefreshRoot needs, in the same walk).
    void RefreshTree(Transform* t, uint64_t epoch, bool rebody = false, std::vector<int>* members = nullptr,
                     size_t* n = nullptr) {
        if (n) ++*n;
        for (auto& c : t->gameObject()->Components())
            if (auto* col = ComponentCast<Collider>(c.get()))
                if (col->slot.index >= 0) {
                    size_t i = size_t(col->slot.index);
                    if (members) members->push_back(int(i));
                    if (watch[i].syncedAt == epoch && !rebody) continue;
                    Refresh(i, epoch);
                    if (rebody) entries[i].body = FindBody(entries[i].xf);
                }
        for (Transform* ch : t->Children()) RefreshTree(ch, epoch, rebody, members, n);
    }

    // ---- rigid movers (see the top of this file)

    // Walks the subtree under `t` (not `t` itself): false when a transform in it changed
    // after `since`; counts the transforms into `n`.
    static bool UnchangedBelow(const Transform* t, uint64_t since, size_t& n) {
        for (const Transform* ch : t->Children()) {
            ++n;
            if (ch->ChangeStamp() > since || !UnchangedBelow(ch, since, n)) return false;
        }
        return true;
    }

    Group* GroupOf(const Transform* t) {
        int gi = t->physicsGroup;
        if (gi < 0 || size_t(gi) >= groups.size() || groups[size_t(gi)].root != t) return nullptr;
        return &groups[size_t(gi)];
    }

    // `t` (a root) moved: true when its group still holds, its shapes are then
    // deferred; false when they must be re-made now.
    bool Defer(const Transform* t) {
        Group* g = GroupOf(t);
        if (!g || t->parent() || !(t->localScale() == g->scale)) return false;
        size_t n = 1;
        if (!UnchangedBelow(t, g->builtAt, n) || n != g->transforms) return false;
        if (!g->deferred) {
            g->deferred = true;
            for (int k = 0; k < g->count; ++k) watch[size_t(groupMembers[size_t(g->first + k)])].deferred = true;
            if (!g->listed) deferredGroups.push_back(int(g - groups.data()));
            g->listed = true;
        }
        return true;
    }

    // Re-makes the shapes on and under root `t` and records its group (they are all
    // fresh then), in one walk of the subtree.
    void RefreshRoot(Transform* t, uint64_t epoch, bool rebody) {
        int gi = t->physicsGroup;
        Group* g = gi >= 0 && size_t(gi) < groups.size() && groups[size_t(gi)].owner == t ? &groups[size_t(gi)] : nullptr;
        if (g) DropGroup(*g, epoch);  // its members may be others now
        size_t at = groupMembers.size(), n = 0;
        RefreshTree(t, epoch, rebody, &groupMembers, &n);
        int count = int(groupMembers.size() - at);
        if (count == 0) {
            groupMembers.resize(at);
            return;
        }
        if (!g) {
            t->physicsGroup = int(groups.size());
            groups.emplace_back();
            g = &groups.back();
            g->owner = t;
        }
        if (g->count == count) {  // as many members as before: their range is reused
            std::copy(groupMembers.begin() + long(at), groupMembers.end(), groupMembers.begin() + g->first);
            groupMembers.resize(at);
        } else {
            g->first = int(at);
        }
        Vector3 p = t->localPosition();
        float r2 = 0;
        for (int k = 0; k < count; ++k) {
            const Aabb& b = entries[size_t(groupMembers[size_t(g->first + k)])].tight;
            Vector3 far(Mathf::Max(AbsF(b.lo.x - p.x), AbsF(b.hi.x - p.x)), Mathf::Max(AbsF(b.lo.y - p.y), AbsF(b.hi.y - p.y)),
                        Mathf::Max(AbsF(b.lo.z - p.z), AbsF(b.hi.z - p.z)));
            r2 = Mathf::Max(r2, far.SqrMagnitude());
        }
        g->root = t;
        g->scale = t->localScale();
        g->builtAt = epoch;
        g->transforms = n;
        g->count = count;
        g->deferred = false;
        g->radius = std::sqrt(r2);
    }

    // Forgets a group (its root gained a parent or its members changed), re-making
    // what it deferred. Its slot stays (listed or not) and is taken again by RefreshRoot.
    void DropGroup(Group& g, uint64_t epoch) {
        if (g.deferred) RefreshGroup(g, epoch);
        g.root = nullptr;
    }

    void RefreshGroup(Group& g, uint64_t epoch) {
        for (int k = 0; k < g.count; ++k) {
            size_t i = size_t(groupMembers[size_t(g.first + k)]);
            if (watch[i].deferred) Refresh(i, epoch);
        }
        g.deferred = false;
    }

    // Re-makes every deferred shape (before a query that needs them all).
    void Undefer(uint64_t epoch) {
        for (int gi : deferredGroups) {
            Group& g = groups[size_t(gi)];
            if (g.deferred) RefreshGroup(g, epoch);
            g.listed = false;
        }
        deferredGroups.clear();
    }

    // Colliders came, went or changed shape: deferred shapes are re-made and every
    // group is forgotten (made again as their roots move).
    void ForgetGroups(uint64_t epoch) {
        Undefer(epoch);
        groups.clear();
        groupMembers.clear();
    }

    // Before a ray cast: re-makes the deferred groups whose root lies within reach of
    // the ray (their radius, with a margin for rounding, from the ray's segment).
    void UndeferNear(const phys::Ray& ray, float maxT, uint64_t epoch) {
        if (deferredGroups.empty()) return;
        // The box around the ray's segment first (a few compares): most groups lie outside it.
        const bool boxed = maxT <= 1e6f;  // an endless ray has no box worth testing
        Vector3 end = ray.o + ray.d * (boxed ? maxT : 0.0f);
        Vector3 lo = Vector3::Min(ray.o, end), hi = Vector3::Max(ray.o, end);
        size_t kept = 0;
        for (int gi : deferredGroups) {
            Group& g = groups[size_t(gi)];
            g.listed = false;
            if (!g.deferred) continue;
            Vector3 c = g.root->localPosition();
            float size = Mathf::Max(AbsF(c.x), Mathf::Max(AbsF(c.y), AbsF(c.z))) + g.radius;
            float r = g.radius + 0.01f + 1e-4f * size;
            bool near = !boxed || (c.x + r >= lo.x && c.x - r <= hi.x && c.y + r >= lo.y && c.y - r <= hi.y &&
                        c.z + r >= lo.z && c.z - r <= hi.z);
            if (near) {
                Vector3 oc = c - ray.o;
                float along = Mathf::Min(Mathf::Max(Vector3::Dot(oc, ray.d), 0.0f), maxT);
                near = (oc - ray.d * along).SqrMagnitude() <= r * r;
            }
            if (near) {
                RefreshGroup(g, epoch);
            } else {
                g.listed = true;
                deferredGroups[kept++] = gi;
            }
        }
        deferredGroups.resize(kept);
    }

    static float AbsF(float v) { return v < 0 ? -v : v; }

    // The shapes of the entries in `order`, in registration order (entries keep it).
    void Obstacles(std::vector<WorldShape>& obs) {
        std::sort(order.begin(), order.end());
        obs.clear();
        for (int ei : order) obs.push_back(entries[size_t(ei)].shape);
    }

    void Refit(int n) {
        ++refits;
        Node& leaf = nodes[size_t(n)];
        Aabb b;
        for (int i = 0; i < leaf.count; ++i) b.Add(entries[size_t(items[size_t(leaf.first + i)])].fat);
        leaf.box = b;
        for (int p = leaf.parent; p >= 0; p = nodes[size_t(p)].parent) {
            Node& q = nodes[size_t(p)];
            Aabb u = nodes[size_t(q.left)].box;
            u.Add(nodes[size_t(q.right)].box);
            if (q.box.Contains(u) && u.Contains(q.box)) break;
            q.box = u;
        }
    }

    static Rigidbody* FindBody(Transform* t) {
        for (; t; t = t->parent())
            if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
                if (rb->slot.index >= 0) return rb;
        return nullptr;
    }

    int Build(int begin, int end, int parent, int depth = 1) {
        treeDepth = Mathf::Max(treeDepth, depth);
        int idx = int(nodes.size());
        nodes.push_back({});
        nodes[size_t(idx)].parent = parent;
        Aabb box, centres;
        for (int i = begin; i < end; ++i) {
            const Entry& e = entries[size_t(items[size_t(i)])];
            box.Add(e.fat);
            Vector3 c = e.fat.Center();
            centres.Add({c, c});
        }
        nodes[size_t(idx)].box = box;
        if (end - begin <= kLeafSize) {
            // nth_element leaves each side in an order of the standard library's
            // own choosing (libstdc++ and libc++ differ): a leaf's entries go in
            // registration order, so that queries visit them in the same order
            // natively and in the browser.
            std::sort(items.begin() + begin, items.begin() + end);
            nodes[size_t(idx)].first = begin;
            nodes[size_t(idx)].count = end - begin;
            for (int i = begin; i < end; ++i) entries[size_t(items[size_t(i)])].leaf = idx;
            return idx;
        }
        Vector3 ext = centres.hi - centres.lo;
        int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
        int mid = (begin + end) / 2;
        auto key = [&](int ei) {
            Vector3 c = entries[size_t(ei)].fat.Center();
            return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
        };
        std::nth_element(items.begin() + begin, items.begin() + mid, items.begin() + end,
                         [&](int a, int b) { return key(a) < key(b) || (key(a) == key(b) && a < b); });
        int l = Build(begin, mid, idx, depth + 1);
        int r = Build(mid, end, idx, depth + 1);
        nodes[size_t(idx)].left = l;
        nodes[size_t(idx)].right = r;
        return idx;
    }

    // Compacts the entries (keeping registration order) and builds the tree anew.
    void Rebuild(uint64_t epoch) {
        ForgetGroups(epoch);  // entry indices change
        // Into the lists the last rebuild left (the two pairs of lists take turns).
        std::vector<Entry>& kept = spareEntries;
        std::vector<Watch>& keptWatch = spareWatch;
        kept.clear();
        keptWatch.clear();
        kept.reserve(size_t(live));
        keptWatch.reserve(size_t(live));
        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            if (!e.alive) continue;
            e.leaf = -1;
            e.col->slot.index = int(kept.size());
            kept.push_back(e);
            keptWatch.push_back(watch[i]);
        }
        entries.swap(kept);
        watch.swap(keptWatch);
        nodes.clear();
        items.clear();
        loose.clear();
        large.clear();
        // A collider spanning much of the scene (a floor, a long wall) would widen
        // every box above it and send each ray through half the tree: such ones
        // are tested on their own.
        Aabb all;
        for (auto& e : entries) all.Add(e.fat);
        Vector3 span = all.hi - all.lo;
        float widest = Mathf::Max(span.x, Mathf::Max(span.y, span.z));
        // Only the scene's wide axes count (a flat level's height is no measure).
        auto wide = [&](float ext, float s) { return s >= 0.25f * widest && ext > 0.3f * s; };
        for (int i = 0; i < int(entries.size()); ++i) {
            Entry& e = entries[size_t(i)];
            Vector3 ext = e.fat.hi - e.fat.lo;
            e.large = entries.size() > 16 && (wide(ext.x, span.x) || wide(ext.y, span.y) || wide(ext.z, span.z));
            if (e.large)
                large.push_back(i);
            else
                items.push_back(i);
        }
        treeDepth = 0;
        root = items.empty() ? -1 : Build(0, int(items.size()), -1);
        // A walk holds at most one pending sibling per level, plus the node in hand.
        rayStack.resize(size_t(treeDepth) + 1);
        deadInTree = 0;
        refits = 0;
    }

    bool NeedsRebuild() const {
        return loose.size() > 8 || deadInTree > 16 + live / 4 || refits > 16 + live / 2;
    }

    // Visits the entries whose broad-phase box overlaps `q`.
    template <class F>
    void Query(const Aabb& q, F&& visit) {
        if (root >= 0) {
            stack.clear();
            stack.push_back(root);
            while (!stack.empty()) {
                const Node& n = nodes[size_t(stack.back())];
                stack.pop_back();
                if (!n.box.Overlaps(q)) continue;
                if (n.count > 0) {
                    for (int i = 0; i < n.count; ++i) {
                        int ei = items[size_t(n.first + i)];
                        if (entries[size_t(ei)].alive && entries[size_t(ei)].fat.Overlaps(q)) visit(ei);
                    }
                } else {
                    stack.push_back(n.left);
                    stack.push_back(n.right);
                }
            }
        }
        for (int ei : loose)
            if (entries[size_t(ei)].fat.Overlaps(q)) visit(ei);
        for (int ei : large)
            if (entries[size_t(ei)].fat.Overlaps(q)) visit(ei);
    }

    // Visits entries along a ray front to back; `visit(ei, maxT)` may lower maxT.
    template <class F>
    void Cast(const phys::Ray& ray, float& maxT, F&& visit) {
        float t;
        // A plain array walk (no capacity checks): pushes go to `pending`, sized by Rebuild.
        StackItem* pending = rayStack.data();
        int count = 0;
        if (root >= 0 && ray.HitsBox(nodes[size_t(root)].box, maxT, t)) pending[count++] = {root, t};
        while (count > 0) {
            StackItem top = pending[--count];
            if (top.t > maxT) continue;
            const Node& n = nodes[size_t(top.node)];
            if (n.count > 0) {
                for (int i = 0; i < n.count; ++i) {
                    int ei = items[size_t(n.first + i)];
                    if (watch[size_t(ei)].xf && !watch[size_t(ei)].deferred) visit(ei, maxT);
                }
                continue;
            }
            // Both children tested here; the nearer one goes on top.
            float tl, tr;
            bool hl = ray.HitsBox(nodes[size_t(n.left)].box, maxT, tl);
            bool hr = ray.HitsBox(nodes[size_t(n.right)].box, maxT, tr);
            if (hl && hr) {
                if (tl <= tr) {
                    pending[count++] = {n.right, tr};
                    pending[count++] = {n.left, tl};
                } else {
                    pending[count++] = {n.left, tl};
                    pending[count++] = {n.right, tr};
                }
            } else if (hl) {
                pending[count++] = {n.left, tl};
            } else if (hr) {
                pending[count++] = {n.right, tr};
            }
        }
        for (int ei : loose)
            if (!watch[size_t(ei)].deferred) visit(ei, maxT);
        for (int ei : large)
            if (!watch[size_t(ei)].deferred) visit(ei, maxT);
    }
};

const Vector3 Physics::gravity{0, -9.81f, 0};

PhysicsWorld::PhysicsWorld(World& w) : gravity(Physics::gravity), world(w), impl(std::make_unique<Impl>()) {
    // Room for a level's worth of colliders and the scratch lists of the step and the
    // queries, so that the frames of play seldom grow them (they keep what they grow to).
    Impl& m = *impl;
    for (auto* v : {&m.entries, &m.spareEntries}) v->reserve(512);
    for (auto* v : {&m.watch, &m.spareWatch}) v->reserve(512);
    for (auto* v : {&m.order, &m.stack, &m.loose, &m.groupMembers, &m.deferredGroups}) v->reserve(256);
    m.recent.reserve(64);
    m.obstacles.reserve(256);
    m.pairsNow.reserve(64);
    for (auto* v : {&touching, &m.previousTouching, &m.exits, &m.enters}) v->reserve(64);
    for (auto* v : {&m.touchKeys, &m.previousKeys}) v->reserve(64);
    hook = world.AddHook(Phase::PhysicsStep, [this] { Step(); });
    world.trackMovedTransforms = true;
}

PhysicsWorld::~PhysicsWorld() {
    world.RemoveHook(hook);
    world.trackMovedTransforms = false;
    world.DrainMovedTransforms([](Transform*) {});
    for (auto& e : impl->entries)
        if (e.alive) e.col->slot.index = -1;
    for (Rigidbody* b : bodies) b->slot.index = -1;
    for (Rigidbody2D* b : bodies2d) b->slot.index = -1;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(Collider* c) {
    if (c->slot.index >= 0) return;
    Impl& m = *impl;
    m.ForgetGroups(world.transformChanges);
    Impl::Entry e;
    e.col = c;
    e.xf = c->transform();
    e.seq = m.nextSeq++;
    e.def = c->Def();
    e.character = dynamic_cast<CharacterController*>(c) != nullptr;
    e.body = Impl::FindBody(e.xf);
    c->slot.index = int(m.entries.size());
    m.entries.push_back(e);
    m.watch.push_back({e.xf, 0});
    Impl::Entry& added = m.entries.back();
    added.fat = {};  // forces the broad-phase box to be set
    m.Refresh(m.entries.size() - 1, world.transformChanges);
    m.loose.push_back(c->slot.index);
    m.recent.push_back(added.seq);
    ++m.live;
    colliders.push_back(c);
}

void PhysicsWorld::Remove(Collider* c) {
    int i = c->slot.index;
    if (i < 0) return;
    Impl& m = *impl;
    m.ForgetGroups(world.transformChanges);
    Impl::Entry& e = m.entries[size_t(i)];
    e.alive = false;
    m.watch[size_t(i)].xf = nullptr;
    if (e.leaf >= 0)
        ++m.deadInTree;
    else if (e.large)
        m.large.erase(std::remove(m.large.begin(), m.large.end(), i), m.large.end());
    else
        m.loose.erase(std::remove(m.loose.begin(), m.loose.end(), i), m.loose.end());
    --m.live;
    c->slot.index = -1;
    colliders.erase(std::remove(colliders.begin(), colliders.end(), c), colliders.end());
}

void PhysicsWorld::Add(Rigidbody* b) {
    if (b->slot.index >= 0) return;
    b->slot.index = int(bodies.size());
    bodies.push_back(b);
    impl->bodiesDirty = true;
}
void PhysicsWorld::Remove(Rigidbody* b) {
    if (b->slot.index < 0) return;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), b), bodies.end());
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot.index = int(i);
    b->slot.index = -1;
    impl->bodiesDirty = true;
    // Entries may point at it until the next sync: clear those now.
    for (auto& e : impl->entries)
        if (e.body == b) e.body = nullptr;
}
void PhysicsWorld::Add(Rigidbody2D* b) {
    if (b->slot.index >= 0) return;
    b->slot.index = int(bodies2d.size());
    bodies2d.push_back(b);
}
void PhysicsWorld::Remove(Rigidbody2D* b) {
    if (b->slot.index < 0) return;
    bodies2d.erase(std::remove(bodies2d.begin(), bodies2d.end(), b), bodies2d.end());
    for (size_t i = 0; i < bodies2d.size(); ++i) bodies2d[i]->slot.index = int(i);
    b->slot.index = -1;
}

// ---------------------------------------------------------------- sync

namespace {
// Brings the shapes up to date with the transforms. With `forRay`, the shapes of
// rigid movers may stay deferred (the caller re-makes those near its ray); without,
// every shape is made current.
void Sync(PhysicsWorld::Impl& m, World& world, bool& forceFull, bool forRay = false) {
    const uint64_t epoch = world.transformChanges;
    const int64_t frame = world.clock.frameCount;
    bool full = forceFull || frame != m.syncedFrame;
    if (!full && !m.recent.empty()) {
        // Fields set right after adding the collider (size, radius...) count at once.
        for (uint64_t seq : m.recent) {
            // Entries stay in registration order, so a seq is found by bisection.
            auto it = std::lower_bound(m.entries.begin(), m.entries.end(), seq,
                                       [](const PhysicsWorld::Impl::Entry& e, uint64_t s) { return e.seq < s; });
            if (it == m.entries.end() || it->seq != seq || !it->alive) continue;
            auto& e = *it;
            ShapeDef d = e.col->Def();
            if (!(d == e.def)) {
                size_t i = size_t(it - m.entries.begin());
                m.ForgetGroups(epoch);
                e.def = d;
                m.Refresh(i, m.watch[i].syncedAt);
            }
        }
    }
    if (!full && epoch == m.syncedEpoch && !m.bodiesDirty) {
        if (m.NeedsRebuild()) m.Rebuild(epoch);
        if (!forRay) m.Undefer(epoch);
        return;
    }
    // The world lists each transform whose pose or parent changed: the colliders on
    // it and under it are the ones to re-make (no scan of every collider).
    const size_t n = m.entries.size();
    // A root whose group still holds defers its shapes (ray queries only; a full sync
    // re-makes and re-finds everything); other moved roots get their group made anew.
    if (epoch != m.syncedEpoch)
        world.DrainMovedTransforms([&](Transform* t) {
            if (forRay && !full && m.Defer(t)) return;
            if (!t->parent()) {
                m.RefreshRoot(t, epoch, full);
                return;
            }
            m.RefreshTree(t, epoch, full);
            if (auto* g = m.GroupOf(t)) m.DropGroup(*g, epoch);  // no longer a root
        });
    if (full || m.bodiesDirty)
        for (size_t i = 0; i < n; ++i) {
            auto& e = m.entries[i];
            if (!e.alive) continue;
            if (full) {
                ShapeDef d = e.col->Def();
                if (!(d == e.def)) {
                    m.ForgetGroups(epoch);
                    e.def = d;
                    m.Refresh(i, epoch);
                }
            }
            if (m.bodiesDirty) e.body = PhysicsWorld::Impl::FindBody(e.xf);
        }
    m.bodiesDirty = false;
    m.syncedEpoch = epoch;
    if (full) {
        m.syncedFrame = frame;
        m.recent.clear();
    }
    forceFull = false;
    if (m.NeedsRebuild()) m.Rebuild(epoch);
    if (!forRay) m.Undefer(epoch);
}

bool LayerPasses(const Collider* c, int mask) {
    int layer = c->gameObject()->layer;
    return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
}

bool ValidRay(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& dir) {
    if (!(maxDistance >= 0)) return false;  // negative or NaN
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    dir = direction.Normalized();
    return dir.SqrMagnitude() > 0.5f;
}
}  // namespace

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggers triggers) {
    return RaycastNearest(origin, direction, hit, maxDistance, layerMask, triggers, nullptr, nullptr);
}

bool PhysicsWorld::RaycastNearest(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                                  float maxDistance, int layerMask, QueryTriggers triggers, HitFilter accept,
                                  const void* user) {
    Vector3 dir;
    if (!ValidRay(origin, direction, maxDistance, dir)) return false;
    Impl& m = *impl;
    Sync(m, world, forceFullSync, true);
    phys::Ray ray(origin, dir);
    m.UndeferNear(ray, maxDistance, world.transformChanges);
    float best = maxDistance;
    int bestIdx = -1;
    uint64_t bestSeq = 0;
    Vector3 bestN;
    m.Cast(ray, best, [&](int ei, float& maxT) {
        const Impl::Entry& e = m.entries[size_t(ei)];
        float t;
        Vector3 n;
        if (!ray.HitsBox(e.tight, maxT, t) || !e.shape.RayEntry(origin, dir, maxT, t, n)) return;
        // The collider's own fields last: reading them costs a trip to memory.
        if (triggers == QueryTriggers::Ignore && e.col->isTrigger) return;
        if (!LayerPasses(e.col, layerMask)) return;
        if (bestIdx < 0 || t < maxT || (t == maxT && e.seq < bestSeq)) {
            if (accept && !accept(user, e.col)) return;
            bestIdx = ei;
            bestSeq = e.seq;
            bestN = n;
            maxT = t;
        }
    });
    if (bestIdx < 0) return false;
    hit.collider = m.entries[size_t(bestIdx)].col;
    hit.distance = best;
    hit.point = origin + dir * best;
    hit.normal = bestN;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    Vector3 dir;
    if (!ValidRay(origin, direction, maxDistance, dir)) return out;
    Impl& m = *impl;
    Sync(m, world, forceFullSync, true);
    phys::Ray ray(origin, dir);
    m.UndeferNear(ray, maxDistance, world.transformChanges);
    float limit = maxDistance;
    std::vector<std::pair<uint64_t, RaycastHit>> hits;
    m.Cast(ray, limit, [&](int ei, float& maxT) {
        const Impl::Entry& e = m.entries[size_t(ei)];
        float t;
        Vector3 n;
        if (!ray.HitsBox(e.tight, maxT, t) || !e.shape.RayEntry(origin, dir, maxT, t, n)) return;
        if (triggers == QueryTriggers::Ignore && e.col->isTrigger) return;
        if (!LayerPasses(e.col, layerMask)) return;
        RaycastHit h;
        h.collider = e.col;
        h.distance = t;
        h.point = origin + dir * t;
        h.normal = n;
        hits.push_back({e.seq, h});
    });
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.second.distance < b.second.distance || (a.second.distance == b.second.distance && a.first < b.first);
    });
    for (auto& h : hits) out.push_back(h.second);
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, layerMask, triggers, out);
    return out;
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggers triggers,
                                 std::vector<Collider*>& out) {
    out.clear();
    if (!(radius >= 0) || !std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z))
        return;
    Impl& m = *impl;
    Sync(m, world, forceFullSync);
    auto& found = m.overlapFound;
    found.clear();
    Aabb q = Aabb::Of(center, {radius, radius, radius});
    m.Query(q, [&](int ei) {
        const Impl::Entry& e = m.entries[size_t(ei)];
        if (triggers == QueryTriggers::Ignore && e.col->isTrigger) return;
        if (!e.tight.Overlaps(q) || !LayerPasses(e.col, layerMask)) return;
        if (phys::SphereOverlaps(center, radius, e.shape)) found.push_back({e.seq, e.col});
    });
    std::sort(found.begin(), found.end());
    for (auto& f : found) out.push_back(f.second);
}

// ---------------------------------------------------------------- character capsule

namespace {
enum class Pass { Up, Side, Down };

struct Capsule {
    Vector3 oa, ob;  // core segment ends relative to the position
    float r;
};

// What a down pass landed on.
struct Landing {
    bool walkable = false, steep = false;
};

// The surface touched at `pt`: for a box, the face's normal (on an edge or a
// corner, the most upward of the faces met, and `edge` set); else the contact normal.
Vector3 SurfaceNormal(const WorldShape& s, const Vector3& pt, const Vector3& n, bool& edge) {
    edge = false;
    if (s.kind != ShapeDef::Box) return n;
    Vector3 rel = pt - s.c;
    float h[3] = {s.half.x, s.half.y, s.half.z};
    int faces = 0;
    Vector3 best = n;
    for (int i = 0; i < 3; ++i) {
        float li = Vector3::Dot(rel, s.ax[i]);
        if (std::fabs(li) < h[i] - 1e-3f) continue;
        Vector3 f = s.ax[i] * (li >= 0 ? 1.0f : -1.0f);
        if (faces == 0 || f.y > best.y) best = f;
        ++faces;
    }
    edge = faces >= 2;
    return faces ? best : n;
}

// Moves the capsule from `pos` by `motion` in substeps no longer than half the
// radius, pushing it out of the obstacles after each; the rest of the motion
// loses its part into each contact, so the capsule slides.
//   Up:   contacts push along their normal (a ceiling sets Above).
//   Side: a walkable face carries the capsule along it (ramps); anything steeper,
//         and edges, push back horizontally only, so walls and ledges block.
//   Down: anything facing up carries the capsule straight up (ground, ledge
//         edges, steep ground too: it does not slide down by itself).
Vector3 Slide(Vector3 pos, const Vector3& motion, Pass pass, const Capsule& cap, const std::vector<WorldShape>& obs,
              float cosSlope, int& flags, Landing* landing = nullptr) {
    float len = motion.Magnitude();
    if (len < 1e-7f) return pos;
    float stepLen = Mathf::Max(cap.r * 0.5f, 0.01f);
    int steps = Mathf::Clamp(int(std::ceil(len / stepLen)), 1, 256);
    Vector3 remaining = motion;
    for (int s = 0; s < steps; ++s) {
        Vector3 step = remaining / float(steps - s);
        pos += step;
        remaining -= step;
        for (int iter = 0; iter < 4; ++iter) {
            bool any = false;
            for (const WorldShape& o : obs) {
                Vector3 n, pt;
                float depth;
                if (!phys::CapsuleContact(pos + cap.oa, pos + cap.ob, cap.r, 0, o, n, depth, pt) || depth <= 1e-5f)
                    continue;
                bool edge;
                Vector3 surface = SurfaceNormal(o, pt, n, edge);
                bool walkable = surface.y >= cosSlope;
                Vector3 push;
                Vector3 flat(n.x, 0, n.z);
                float flatLen = flat.Magnitude();
                Vector3 flatPush = flatLen > 1e-4f ? flat / flatLen * (depth / Mathf::Max(flatLen, 0.2f)) : n * depth;
                switch (pass) {
                    case Pass::Up:
                        push = n * depth;
                        if (n.y < -0.1f)
                            flags |= kCollisionAbove;
                        else if (!walkable)
                            flags |= kCollisionSides;
                        break;
                    case Pass::Side:
                        if (walkable && !edge && n.y > 0) {
                            push = n * depth;
                            flags |= kCollisionBelow;
                        } else {
                            push = flatPush;
                            flags |= n.y < -0.1f ? kCollisionAbove : kCollisionSides;
                        }
                        break;
                    case Pass::Down:
                        if (n.y >= kSupport) {
                            push = Vector3::Up() * (depth / n.y);
                            flags |= kCollisionBelow;
                            if (landing) (walkable ? landing->walkable : landing->steep) = true;
                        } else {
                            push = flatPush;
                            flags |= n.y < 0 ? kCollisionAbove : kCollisionSides;
                        }
                        break;
                }
                pos += push;
                any = true;
                Vector3 pn = push.Normalized();
                float into = Vector3::Dot(remaining, pn);
                if (into < 0) remaining -= pn * into;
            }
            if (!any) break;
        }
    }
    return pos;
}
}  // namespace

int PhysicsWorld::MoveCharacter(CharacterController& cc, const Vector3& motion, bool& grounded) {
    Impl& m = *impl;
    Sync(m, world, forceFullSync);
    Transform* xf = cc.transform();
    const Vector3 pos0 = xf->position();
    WorldShape self = phys::MakeWorldShape(cc.Def(), *xf);
    Capsule cap{self.a - pos0, self.b - pos0, Mathf::Max(self.r, 1e-3f)};
    const float step = grounded ? Mathf::Max(cc.stepOffset, 0.0f) : 0.0f;
    const float skin = Mathf::Max(cc.skinWidth, 0.0f);
    const float cosSlope = fmath::Cos(Mathf::Clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad) - 1e-4f;

    // Obstacles near the whole move.
    Aabb sweep = self.Bounds();
    Aabb end = sweep;
    end.lo += motion;
    end.hi += motion;
    sweep.Add(end);
    sweep = sweep.Expanded(step + skin + 0.05f);
    std::vector<WorldShape>& obs = m.obstacles;
    m.order.clear();
    m.Query(sweep, [&](int ei) {
        const Impl::Entry& e = m.entries[size_t(ei)];
        if (e.col == &cc || e.col->isTrigger) return;
        if (e.xf == xf || e.xf->IsChildOf(xf)) return;
        m.order.push_back(ei);
    });
    m.Obstacles(obs);

    int flags = 0;
    Vector3 horizontal(motion.x, 0, motion.z);
    bool walking = horizontal.SqrMagnitude() > 1e-12f;
    float rise = Mathf::Max(motion.y, 0.0f);
    float fall = Mathf::Max(-motion.y, 0.0f);

    auto run = [&](float stepUp, int& flags) {
        Vector3 pos = pos0;
        if (rise + stepUp > 0) {
            Vector3 up = Slide(pos, Vector3(0, rise + stepUp, 0), Pass::Up, cap, obs, cosSlope, flags);
            float climbed = up.y - pos.y;
            stepUp = Mathf::Clamp(climbed - rise, 0.0f, stepUp);
            pos = up;
        }
        if (walking) pos = Slide(pos, horizontal, Pass::Side, cap, obs, cosSlope, flags);
        Landing landing;
        if (fall + stepUp > 0)
            pos = Slide(pos, Vector3(0, -(fall + stepUp), 0), Pass::Down, cap, obs, cosSlope, flags, &landing);
        // A step up that ends on steep ground only would climb slopes bit by bit: undo it.
        bool steepClimb = stepUp > 0 && landing.steep && !landing.walkable && pos.y > pos0.y + 1e-4f;
        return std::make_pair(pos, steepClimb);
    };
    auto [pos, steepClimb] = run(walking ? step : 0.0f, flags);
    if (steepClimb) {
        flags = 0;
        pos = run(0.0f, flags).first;
    }

    // Grounded: something under the capsule that carries it.
    bool onGround = (flags & kCollisionBelow) != 0 && motion.y <= 0;
    if (!onGround && motion.y <= 0)
        for (const WorldShape& o : obs) {
            Vector3 n, pt;
            float depth;
            if (phys::CapsuleContact(pos + cap.oa, pos + cap.ob, cap.r, skin + 1e-3f, o, n, depth, pt) &&
                n.y >= kSupport) {
                onGround = true;
                flags |= kCollisionBelow;
                break;
            }
        }
    grounded = onGround;
    if (pos != pos0) {
        bool wasSynced = world.transformChanges == m.syncedEpoch;
        xf->SetPosition(pos);
        if (wasSynced) {
            // Only this capsule's tree moved since the last sync: refresh its
            // colliders now and spare the next query a scan of every collider.
            const uint64_t epoch = world.transformChanges;
            m.RefreshTree(xf, epoch);
            m.syncedEpoch = epoch;
        }
    }
    return flags;
}

// ---------------------------------------------------------------- fixed step

namespace {
void CallTrigger(GameObject* go, Collider* other, bool enter) {
    Ref<GameObject> self(go);
    Ref<Collider> otherRef(other);
    // The components of the moment, at [from, to) of a buffer kept per thread; a nested
    // call (a callback that triggers again) stacks its own above and takes it off.
    static thread_local std::vector<Ref<Component>> held;
    if (held.capacity() == 0) held.reserve(64);
    const size_t from = held.size();
    for (auto& c : go->Components()) held.emplace_back(c.get());
    const size_t to = held.size();
    struct TakeOff {
        size_t from;
        ~TakeOff() { held.resize(from); }
    } takeOff{from};
    for (size_t i = from; i < to; ++i) {
        Component* c = held[i].Get();
        if (!self || !otherRef) return;
        if (!c || !c->Enabled() || !go->activeInHierarchy()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

void CallPair(Collider* x, Collider* y, bool enter) {
    // The trigger's object hears first; with two triggers, the one registered first.
    Ref<Collider> rx(x), ry(y);
    bool yFirst = y->isTrigger && !x->isTrigger;
    Collider* first = yFirst ? y : x;
    Collider* second = yFirst ? x : y;
    Ref<Collider> rs(second);
    CallTrigger(first->gameObject(), second, enter);
    if (rx && ry && rs) CallTrigger(second->gameObject(), first, enter);
}
}  // namespace

void PhysicsWorld::Step() {
    Impl& m = *impl;
    forceFullSync = true;
    Sync(m, world, forceFullSync);
    const float dt = world.clock.fixedDeltaTime;

    // Colliders of each body, for its collision sphere.
    std::vector<Aabb>& bodyBounds = m.bodyBounds;
    std::vector<char>& bodyHasShape = m.bodyHasShape;
    bodyBounds.assign(bodies.size(), Aabb());
    bodyHasShape.assign(bodies.size(), 0);
    for (auto& e : m.entries)
        if (e.alive && e.body && e.body->slot.index >= 0) {
            size_t bi = size_t(e.body->slot.index);
            if (e.col->isTrigger) continue;
            bodyBounds[bi].Add(e.tight);
            bodyHasShape[bi] = 1;
        }

    std::vector<Rigidbody*>& stepBodies = m.stepBodies;
    stepBodies.assign(bodies.begin(), bodies.end());
    for (size_t bi = 0; bi < stepBodies.size(); ++bi) {
        Rigidbody* b = stepBodies[bi];
        if (b->slot.index < 0) continue;
        Vector3 accel = b->pendingForce, dv = b->pendingVelocity;
        Vector3 angAcc = b->pendingTorque, dw = b->pendingAngular;
        b->pendingForce = b->pendingVelocity = b->pendingTorque = b->pendingAngular = Vector3::Zero();
        if (b->isKinematic) continue;
        if (b->useGravity) accel += gravity;
        b->velocity += accel * dt + dv;
        b->velocity *= Mathf::Clamp01(1 - b->drag * dt);
        if (!b->freezeRotation) {
            b->angularVelocity += (angAcc * dt + dw) * Mathf::Rad2Deg;
            b->angularVelocity *= Mathf::Clamp01(1 - b->angularDrag * dt);
        } else {
            b->angularVelocity = Vector3::Zero();
        }
        Transform* xf = b->transform();
        Vector3 disp = b->velocity * dt;
        Vector3 pos0 = xf->position();
        Vector3 moved = disp;
        if (bodyHasShape[bi] && disp.SqrMagnitude() > 0) {
            Aabb bb = bodyBounds[bi];
            Vector3 ext = bb.Extents();
            float r = Mathf::Max(Mathf::Min(ext.x, Mathf::Min(ext.y, ext.z)), 0.01f);
            Vector3 c0 = bb.Center();
            Aabb sweep = Aabb::Of(c0, {r, r, r});
            Aabb end = sweep;
            end.lo += disp;
            end.hi += disp;
            sweep.Add(end);
            std::vector<WorldShape>& obs = m.bodyObstacles;
            m.order.clear();
            m.Query(sweep.Expanded(0.05f), [&](int ei) {
                const Impl::Entry& e = m.entries[size_t(ei)];
                if (e.col->isTrigger || e.body == b) return;
                m.order.push_back(ei);
            });
            m.Obstacles(obs);
            Vector3 c = c0, remaining = disp;
            int steps = Mathf::Clamp(int(std::ceil(disp.Magnitude() / (r * 0.5f))), 1, 64);
            for (int s = 0; s < steps; ++s) {
                Vector3 st = remaining / float(steps - s);
                c += st;
                remaining -= st;
                for (const WorldShape& o : obs) {
                    Vector3 n, pt;
                    float depth;
                    if (!phys::CapsuleContact(c, c, r, 0, o, n, depth, pt) || depth <= 0) continue;
                    c += n * depth;
                    float vn = Vector3::Dot(b->velocity, n);
                    if (vn < 0) {
                        b->velocity -= n * vn;
                        Vector3 vt = b->velocity;
                        float vtl = vt.Magnitude(), drop = 0.5f * -vn;
                        b->velocity = vtl > drop ? vt * (1 - drop / vtl) : Vector3::Zero();
                    }
                    float into = Vector3::Dot(remaining, n);
                    if (into < 0) remaining -= n * into;
                }
            }
            moved = c - c0;
        }
        if (moved.SqrMagnitude() > 0) xf->SetPosition(pos0 + moved);
        float w = b->angularVelocity.Magnitude();
        if (w > 1e-6f) xf->SetRotation(Quaternion::AngleAxis(w * dt, b->angularVelocity / w) * xf->rotation());
    }

    std::vector<Rigidbody2D*> step2d = bodies2d;
    for (Rigidbody2D* b : step2d) {
        if (b->slot.index < 0) continue;
        Vector2 accel = b->pendingForce, dv = b->pendingVelocity;
        b->pendingForce = b->pendingVelocity = Vector2::Zero();
        if (b->isKinematic) continue;
        accel += gravity2D * b->gravityScale;
        b->velocity += accel * dt + dv;
        b->velocity *= Mathf::Clamp01(1 - b->drag * dt);
        Vector2 d = b->velocity * dt;
        if (d.SqrMagnitude() > 0) {
            Transform* xf = b->transform();
            xf->SetPosition(xf->position() + Vector3(d.x, d.y, 0));
        }
    }

    // Trigger pairs of this step.
    Sync(m, world, forceFullSync);
    using Pair = Impl::Pair;
    std::vector<Pair>& now = m.pairsNow;
    now.clear();
    for (size_t i = 0; i < m.entries.size(); ++i) {
        const Impl::Entry& a = m.entries[i];
        if (!a.alive || (!a.body && !a.character)) continue;
        m.Query(a.tight, [&](int ei) {
            const Impl::Entry& o = m.entries[size_t(ei)];
            if (size_t(ei) == i || !(a.col->isTrigger || o.col->isTrigger)) return;
            if ((o.body || o.character) && o.seq < a.seq) return;  // found from its side
            if ((o.body && o.body == a.body) || o.xf == a.xf) return;
            // A character's own children (its rig) do not trigger against it.
            if ((a.character && o.xf->IsChildOf(a.xf)) || (o.character && a.xf->IsChildOf(o.xf))) return;
            if (!o.tight.Overlaps(a.tight) || !phys::Overlap(a.shape, o.shape)) return;
            if (a.seq < o.seq)
                now.push_back({a.seq, o.seq, a.col, o.col});
            else
                now.push_back({o.seq, a.seq, o.col, a.col});
        });
    }
    std::sort(now.begin(), now.end(), [](const Pair& p, const Pair& q) { return p.lo < q.lo || (p.lo == q.lo && p.hi < q.hi); });
    now.erase(std::unique(now.begin(), now.end(), [](const Pair& p, const Pair& q) { return p.lo == q.lo && p.hi == q.hi; }),
              now.end());

    // The lists of the last step become the previous ones; their storage goes round.
    auto& previous = m.previousTouching;
    auto& previousKeys = m.previousKeys;
    previous.swap(touching);
    previousKeys.swap(m.touchKeys);
    touching.clear();
    m.touchKeys.clear();
    for (auto& p : now) {
        touching.emplace_back(p.x, p.y);
        m.touchKeys.push_back({p.lo, p.hi});
    }
    auto seqOf = [&](Collider* c) -> uint64_t {
        return c && c->slot.index >= 0 ? m.entries[size_t(c->slot.index)].seq : 0;
    };
    // Exits, then entries, each in key order (in kept lists; callbacks do not step).
    auto& exits = m.exits;
    auto& enters = m.enters;
    exits.clear();
    enters.clear();
    size_t i = 0, j = 0;
    while (i < previousKeys.size() || j < now.size()) {
        bool takePrev = j >= now.size() ||
                        (i < previousKeys.size() && previousKeys[i] < std::make_pair(now[j].lo, now[j].hi));
        bool same = i < previousKeys.size() && j < now.size() && previousKeys[i] == std::make_pair(now[j].lo, now[j].hi);
        if (same) {
            ++i;
            ++j;
        } else if (takePrev) {
            Collider* x = previous[i].first.Get();
            Collider* y = previous[i].second.Get();
            if (x && y && seqOf(x) == previousKeys[i].first && seqOf(y) == previousKeys[i].second)
                exits.emplace_back(x, y);
            ++i;
        } else {
            enters.emplace_back(now[j].x, now[j].y);
            ++j;
        }
    }
    for (auto& [x, y] : exits)
        if (x && y) CallPair(x.Get(), y.Get(), false);
    for (auto& [x, y] : enters)
        if (x && y && x->Registered() && y->Registered()) CallPair(x.Get(), y.Get(), true);
    exits.clear();
    enters.clear();
}

}  // namespace eng
