// Scene loading with held activation, survivors, and template instantiation.
#include "tests/engine/WorldFixture.h"

using namespace eng;
using enginetest::WorldTest;

namespace {
// The fixture registers three scene builders and loads the first, so "menuThing" and its Marker
// exist before any test body runs. The tests then switch scenes, either at once or through an
// operation that advances with the frames, and check which scene is active and which objects
// remain. Marker holds an object reference, a component reference and a plain value, so that a
// copy can be checked for both remapped and plainly copied fields.
struct Marker : Component {
    Ref<GameObject> Other;
    Ref<Marker> Peer;
    int Value = 0;
    static void Describe(Fields<Marker>& f) {
        f.Add("Other", &Marker::Other);
        f.Add("Peer", &Marker::Peer);
        f.Add("Value", &Marker::Value);
    }
};

struct Scenes : WorldTest {
    Scenes() {
        // A scene's build index is its position here: Menu 0, Level 1, Broken 2. Broken creates an
        // object before it returns false, so a failed load has something to clean up.
        world.scenes.SetBuildList({
            {"Menu", [](World& w, int) { w.CreateObject("menuThing")->AddComponent<Marker>(); return true; }},
            {"Level", [](World& w, int) { w.CreateObject("levelThing"); return true; }},
            {"Broken", [](World& w, int) { w.CreateObject("half"); return false; }},
        });
        world.scenes.LoadSceneNow(0);
    }
};
}  // namespace

TEST_F(Scenes, AsyncLoadHoldsAtReadyMarkUntilAllowed) {
    auto op = world.scenes.LoadSceneAsync(1);
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress, 0.f);
    Frames(1);
    // One frame reaches half of 0.9, the mark where a held load waits however many frames follow.
    EXPECT_NEAR(op->progress, 0.45f, 1e-4);
    Frames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(world.scenes.GetActiveScene().name, "Menu");
    // Setting the flag switches nothing by itself; the next frame activates the scene.
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.scenes.GetActiveScene().name, "Level");
    EXPECT_EQ(world.scenes.GetActiveScene().buildIndex, 1);
    EXPECT_EQ(world.Find("menuThing"), nullptr);
    EXPECT_NE(world.Find("levelThing"), nullptr);
}

TEST_F(Scenes, SurvivorsStayAcrossLoads) {
    GameObject* keep = world.Find("menuThing");
    keep->DontDestroyOnLoad();
    world.scenes.LoadSceneNow(1);
    // Level creates no "menuThing", so a match can only be the survivor itself.
    EXPECT_EQ(world.Find("menuThing"), keep);
}

TEST_F(Scenes, FailedBuildKeepsPreviousScene) {
    EXPECT_FALSE(world.scenes.LoadSceneNow(2));
    EXPECT_EQ(world.scenes.GetActiveScene().name, "Menu");
    EXPECT_NE(world.Find("menuThing"), nullptr);
    EXPECT_EQ(world.Find("half"), nullptr);
}

TEST_F(Scenes, OutOfRangeIndexIsReportedNotLoaded) {
    auto op = world.scenes.LoadSceneAsync(7);
    EXPECT_TRUE(op->failed);
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Error);
}

TEST_F(Scenes, InstantiateCopiesTreeAndRemapsInnerReferences) {
    // A template: root with a child; the root's marker points at the child and at
    // the child's marker; one reference points outside the template.
    world.SetCreationScene(kTemplateScene);
    GameObject* tpl = world.CreateObject("enemy");
    GameObject* head = world.CreateObject("head", tpl->transform());
    // Switch back first, or "outside" would be created in the template scene too.
    world.SetCreationScene(world.scenes.GetActiveScene().handle);
    GameObject* outside = world.CreateObject("outside");
    auto* m = tpl->AddComponent<Marker>();
    auto* hm = head->AddComponent<Marker>();
    m->Other = head;
    m->Peer = hm;
    m->Value = 7;
    hm->Other = outside;
    // Both template objects carry a Marker by now, yet the search by type finds the menu's.
    EXPECT_EQ(world.FindObjectOfType<Marker>(), world.Find("menuThing")->GetComponent<Marker>());

    GameObject* copy = world.Instantiate(tpl, {1, 0, 2}, Quaternion::Identity());
    auto* cm = copy->GetComponent<Marker>();
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->Value, 7);
    EXPECT_EQ(cm->Other.Get(), copy->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(cm->Peer.Get(), copy->transform()->GetChild(0)->gameObject()->GetComponent<Marker>());
    // Reached through the copied Peer, so this reads the marker on the copy's child.
    EXPECT_EQ(cm->Peer->Other.Get(), outside);  // outside the template: unchanged
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 0, 2));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(tpl->activeInHierarchy());  // templates never wake
}
