// The component lists the world keeps between frames: after any change of what
// the world holds or how it is arranged, the kept lists are what a walk of the
// world finds at that moment (a change is never missed), and while nothing moves
// they are handed back without a walk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentIndex.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Render.h"

using namespace eng;

namespace {

// What the kept lists must equal: FindObjectsOfType's walk, and the same over
// inactive objects too.
std::vector<MeshRenderer*> WalkActive(World& w) { return w.FindObjectsOfType<MeshRenderer>(); }
std::vector<MeshRenderer*> WalkAll(World& w) {
    std::vector<MeshRenderer*> out;
    for (GameObject* go : w.AllObjects())
        for (MeshRenderer* m : go->GetComponents<MeshRenderer>()) out.push_back(m);
    return out;
}

// A root with a meshed child, a second meshed root, an inactive meshed root and an
// empty root, all woken.
struct Scene {
    World world;
    GameObject *root, *child, *other, *sleeping, *empty;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.02);
    }
    Scene() {
        Log::SetEcho(false);
        world.MakeCurrent();
        root = world.CreateObject("Root");
        child = world.CreateObject("Child", root->transform());
        child->AddComponent<MeshRenderer>();
        other = world.CreateObject("Other");
        other->AddComponent<MeshRenderer>();
        sleeping = world.CreateObject("Sleeping");
        sleeping->AddComponent<MeshRenderer>();
        sleeping->SetActive(false);
        empty = world.CreateObject("Empty");
        Frames(1);
    }
};

TEST(ComponentIndexTest, KeptListsFollowEveryChangeOfStructure) {
    using Change = std::function<void(Scene&)>;
    const std::vector<std::pair<std::string, Change>> cases = {
        {"component added", [](Scene& t) { t.empty->AddComponent<MeshRenderer>(); }},
        {"object made", [](Scene& t) { t.world.CreateObject("New")->AddComponent<MeshRenderer>(); }},
        {"object made in a batch, then woken",
         [](Scene& t) {
             t.world.BeginBatch();
             t.world.CreateObject("Batched")->AddComponent<MeshRenderer>();
             EXPECT_EQ(t.world.Service<ComponentIndex>().Active<MeshRenderer>(), WalkActive(t.world));
             t.world.EndBatch();
         }},
        {"object destroyed", [](Scene& t) { t.world.Destroy(t.other); }},
        {"parent destroyed at once", [](Scene& t) { t.world.DestroyImmediate(t.root); }},
        {"component destroyed", [](Scene& t) { t.world.Destroy(t.other->GetComponent<MeshRenderer>()); }},
        {"object deactivated", [](Scene& t) { t.other->SetActive(false); }},
        {"parent deactivated", [](Scene& t) { t.root->SetActive(false); }},
        {"object activated", [](Scene& t) { t.sleeping->SetActive(true); }},
        {"re-parented under an inactive object",
         [](Scene& t) { t.child->transform()->SetParent(t.sleeping->transform()); }},
        {"re-parented from an inactive object",
         [](Scene& t) {
             GameObject* under = t.world.CreateObject("Under", t.sleeping->transform());
             under->AddComponent<MeshRenderer>();
             t.Frames(1);
             EXPECT_EQ(t.world.Service<ComponentIndex>().Active<MeshRenderer>(), WalkActive(t.world));
             under->transform()->SetParent(t.root->transform());
         }},
        {"scene unloaded and another built",
         [](Scene& t) {
             t.world.DestroySceneObjects(t.world.CreationScene());
             t.world.BeginBatch();
             GameObject* a = t.world.CreateObject("NextScene");
             t.world.CreateObject("Meshed", a->transform())->AddComponent<MeshRenderer>();
             t.world.EndBatch();
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        // A fresh world per case, its lists read (and kept) before the change.
        Scene t;
        ComponentIndex& index = t.world.Service<ComponentIndex>();
        ASSERT_EQ(index.Active<MeshRenderer>(), WalkActive(t.world));
        ASSERT_EQ(index.All<MeshRenderer>(), WalkAll(t.world));
        change(t);
        EXPECT_EQ(index.Active<MeshRenderer>(), WalkActive(t.world)) << "at once";
        EXPECT_EQ(index.All<MeshRenderer>(), WalkAll(t.world)) << "at once";
        EXPECT_EQ(index.Objects(), t.world.AllObjects()) << "at once";
        t.Frames(1);  // what was asked to be destroyed goes at the end of the frame
        EXPECT_EQ(index.Active<MeshRenderer>(), WalkActive(t.world)) << "after a frame";
        EXPECT_EQ(index.All<MeshRenderer>(), WalkAll(t.world)) << "after a frame";
        EXPECT_EQ(index.Objects(), t.world.AllObjects()) << "after a frame";
    }
}

TEST(ComponentIndexTest, ValuesAndFramesLeaveTheStructureAlone) {
    Scene t;
    World& world = t.world;
    GameObject* other = t.other;
    ComponentIndex& index = world.Service<ComponentIndex>();
    const std::vector<MeshRenderer*>* first = &index.Active<MeshRenderer>();
    uint64_t before = world.structureChanges;
    // Poses, fields, names and plain frames are values: the lists stay as kept.
    other->transform()->SetPosition({4, 5, 6});
    other->GetComponent<MeshRenderer>()->color = Color(1, 0, 0, 1);
    other->name = "Renamed";
    t.Frames(3);
    EXPECT_EQ(world.structureChanges, before);
    EXPECT_EQ(&index.Active<MeshRenderer>(), first);
    EXPECT_EQ(index.Active<MeshRenderer>(), WalkActive(world));
    // Enabling is structure (callers filter on it), and moves the counter.
    other->GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_GT(world.structureChanges, before);
}

}  // namespace
