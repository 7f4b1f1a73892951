// Order of component callbacks, activation, destruction and liveness.
#include "tests/engine/WorldFixture.h"

using namespace eng;
using enginetest::journal;
using enginetest::Note;
using enginetest::WorldTest;

namespace {

// Writes each callback to the journal as its id and the callback's name, so that a test can
// compare the whole order in one go.
struct Probe : Component {
    std::string id = "p";
    void Awake() override { Note(id + ".Awake"); }
    void OnEnable() override { Note(id + ".OnEnable"); }
    void Start() override { Note(id + ".Start"); }
    void FixedUpdate() override { Note(id + ".FixedUpdate"); }
    void Update() override { Note(id + ".Update"); }
    void LateUpdate() override { Note(id + ".LateUpdate"); }
    void OnDisable() override { Note(id + ".OnDisable"); }
    void OnDestroy() override { Note(id + ".OnDestroy"); }
};

struct Plain : Component {};

// Counts the instances that exist, to see objects actually freed.
struct Counted : Component {
    // Unlike a reference, which reads none as soon as its object is destroyed, this falls only
    // when the destructor has really run.
    static inline int live = 0;
    Counted() { ++live; }
    ~Counted() override { --live; }
};

// An interface beside Component, so that its part of the object does not start
// where the component's does.
struct Tagged {
    virtual ~Tagged() = default;
    // A value to read through the interface pointer: if the pointer were not shifted to the Tagged
    // part, this would not read as 7.
    int tagValue = 7;
};
// The component part comes first and the Tagged part after it, so a look-up by interface has to
// adjust the address.
struct TaggedPlain : Plain, Tagged {};

struct Lifecycle : WorldTest {
    std::vector<std::string> log;
    Lifecycle() { journal = &log; }
    // Clears the shared pointer before the log it points to is destroyed along with this fixture's
    // members.
    ~Lifecycle() override { journal = nullptr; }
};
}  // namespace

TEST_F(Lifecycle, FirstFrameRunsStartBeforeFixedUpdateAndUpdateThenLate) {
    world.CreateObject("a")->AddComponent<Probe>();
    // Awake and OnEnable run inside AddComponent, before any frame.
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update",
                                             "p.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationOnly) {
    GameObject* go = world.CreateObject("a");
    // Deactivated before the component is added, otherwise Awake would already have run.
    go->SetActive(false);
    go->AddComponent<Probe>();
    Frames(2);
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    // Awake comes once, while OnEnable comes with each activation. Start is missing because no
    // frame follows.
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
}

TEST_F(Lifecycle, ParentDeactivationReachesChildren) {
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", parent->transform());
    child->AddComponent<Probe>();
    parent->SetActive(false);
    // The child's own flag stays set; only the state that takes its parents into account changes.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    Frames(1);
    EXPECT_EQ(log.back(), "p.OnDisable");
    log.clear();
    parent->SetActive(true);
    Frames(1);
    // No second Awake, but Start is here because the object was deactivated before its first
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoCallbacksAndStartsWhenEnabled) {
    auto* p = world.CreateObject("a")->AddComponent<Probe>();
    p->SetEnabled(false);
    // Drops the Awake, OnEnable and OnDisable notes made by adding and then disabling the
    // component.
    log.clear();
    Frames(2);
    EXPECT_TRUE(log.empty());
    p->SetEnabled(true);
    Frames(1);
    // Start was put off, not lost, while the component was disabled.
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, DestructionTakesEffectAtFrameEndAndRefsReadNone) {
    GameObject* go = world.CreateObject("a");
    GameObject* child = world.CreateObject("child", go->transform());
    auto* p = go->AddComponent<Probe>();
    Ref<Probe> ref = p;
    Ref<GameObject> childRef = child;
    Frames(1);
    log.clear();
    world.Destroy(go);
    EXPECT_TRUE(ref);  // still alive for the rest of the frame
    // The destruction asked for above is carried out at the end of this frame, taking the child
    // with its parent.
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(ref.Get(), nullptr);
    // The frame still ran its callbacks; destruction came at its end.
    EXPECT_EQ(log, (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.LateUpdate", "p.OnDisable",
                                             "p.OnDestroy"}));
    EXPECT_EQ(world.Find("a"), nullptr);
}

// Many objects destroyed over several frames (the object list is compacted in
// between): each goes in the order asked, its children first, the others stay, and
// each is freed at once.
TEST_F(Lifecycle, ManyDestructionsAcrossCompactionsGoInOrderAndLeaveTheRest) {
    std::vector<Ref<GameObject>> all;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = world.CreateObject("o" + std::to_string(i));
        go->AddComponent<Probe>()->id = "o" + std::to_string(i);
        go->AddComponent<Counted>();
        // Six of the objects (0, 50, ... 250) get a child, to check the order within a hierarchy
        // too.
        if (i % 50 == 0) world.CreateObject("kid", go->transform())->AddComponent<Probe>()->id = "kid" + std::to_string(i);
        all.push_back(go);
    }
    // Gets every Start out of the way, since the filter below would not remove it from a round's
    // notes.
    Frames(1);
    // Round by round: the even ones of the first half, then the rest from the back.
    std::vector<std::vector<int>> rounds(3);
    // The rounds take 75, 150 and 75 objects, so together they cover all 300 exactly once.
    for (int i = 0; i < 150; i += 2) rounds[0].push_back(i);
    for (int i = 299; i >= 150; --i) rounds[1].push_back(i);
    for (int i = 1; i < 150; i += 2) rounds[2].push_back(i);
    for (const auto& round : rounds) {
        log.clear();
        std::vector<std::string> want;
        for (int i : round) {
            world.Destroy(all[size_t(i)].Get());
            // Destroying o50, for example, has to note kid50.OnDisable, kid50.OnDestroy,
            // o50.OnDisable and o50.OnDestroy, in that order.
            if (i % 50 == 0) want.insert(want.end(), {"kid" + std::to_string(i) + ".OnDisable", "kid" + std::to_string(i) + ".OnDestroy"});
            want.insert(want.end(), {"o" + std::to_string(i) + ".OnDisable", "o" + std::to_string(i) + ".OnDestroy"});
        }
        world.Step(0.0);  // no fixed step: only the destructions are noted
        // The survivors still get Update and LateUpdate in a step of zero length, so these are
        // filtered out by name.
        std::vector<std::string> got;
        for (auto& s : log)
            if (s.find("Update") == std::string::npos) got.push_back(s);
        EXPECT_EQ(got, want);
        for (int i : round) EXPECT_FALSE(all[size_t(i)]) << i;
    }
    EXPECT_TRUE(world.AllObjects().empty());
    EXPECT_EQ(Counted::live, 0);  // freed, not only marked
}

TEST_F(Lifecycle, DestroyedComponentLeavesObjectAndSearches) {
    GameObject* go = world.CreateObject("a");
    auto* p = go->AddComponent<Plain>();
    Ref<Plain> ref = p;
    EXPECT_EQ(world.FindObjectOfType<Plain>(), p);
    world.Destroy(p);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Plain>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Plain>(), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
    Ref<GameObject> go = world.CreateObject("a");
    world.Destroy(go.Get(), 0.5f);
    // Just short of the 0.5 s delay; the two frames after it must carry game time past the end.
    Seconds(0.48);
    EXPECT_TRUE(go);
    Frames(2);
    EXPECT_FALSE(go);
}

TEST_F(Lifecycle, FindSkipsInactiveAndSearchesParentsAndChildren) {
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", a->transform());
    GameObject* c = world.CreateObject("c", b->transform());
    auto* pa = a->AddComponent<Plain>();
    auto* pc = c->AddComponent<Plain>();
    // The search upwards begins with the object itself, so c finds its own component before that
    // of a.
    EXPECT_EQ(c->GetComponentInParent<Plain>(), pc);
    EXPECT_EQ(b->GetComponentInParent<Plain>(), pa);
    EXPECT_EQ(b->GetComponentInChildren<Plain>(), pc);
    // Makes b and c inactive too, so the plain searches skip them and only the one asked to
    // include inactive objects still finds pc.
    a->SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Plain>(), nullptr);
    EXPECT_EQ(b->GetComponentInChildren<Plain>(), nullptr);
    EXPECT_EQ(b->GetComponentInChildren<Plain>(true), pc);
}

// Look-ups by a base class or a side interface answer the right part of each
// object, whichever kind of component was asked about first.
TEST_F(Lifecycle, GetComponentFindsBasesAndInterfacesOfEveryObject) {
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    GameObject* plain = world.CreateObject("plain");
    plain->AddComponent<Plain>();
    auto* ta = a->AddComponent<TaggedPlain>();
    auto* tb = b->AddComponent<TaggedPlain>();
    // Asks an object without the interface first: the miss must not be remembered for the other
    // kind of component.
    EXPECT_EQ(plain->GetComponent<Tagged>(), nullptr);
    // The second round repeats each question once it has been answered, so a remembered answer
    // must be right for each object and not just for the one first asked.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a->GetComponent<Tagged>(), static_cast<Tagged*>(ta));
        EXPECT_EQ(b->GetComponent<Tagged>(), static_cast<Tagged*>(tb));
        EXPECT_EQ(b->GetComponent<Plain>(), static_cast<Plain*>(tb));
        EXPECT_EQ(b->GetComponent<Tagged>()->tagValue, 7);
        EXPECT_EQ(plain->GetComponent<Tagged>(), nullptr);
        EXPECT_EQ(plain->GetComponent<TaggedPlain>(), nullptr);
    }
    EXPECT_EQ(world.FindObjectsOfType<Tagged>().size(), 2u);
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        void Update() override {
            // Update runs each frame, so the flag keeps it to one Probe.
            if (!spawned) {
                spawned = true;
                gameObject()->AddComponent<Probe>();
            }
        }
        bool spawned = false;
    };
    world.CreateObject("a")->AddComponent<Spawner>();
    Frames(1);
    // Awake and OnEnable run at once in the middle of Update, but nothing else of the new
    // component runs in that frame.
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Frames(1);
    EXPECT_EQ(log[2], "p.Start");
}

TEST_F(Lifecycle, TransformWorldLocalRoundTrip) {
    GameObject* p = world.CreateObject("p");
    p->transform()->SetPosition({1, 2, 3});
    p->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* c = world.CreateObject("c", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    // Local (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0) and moved
    // by (1, 2, 3) to (3, 2, 3).
    Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 3, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, 3, 1e-5);
    Vector3 back = p->transform()->InverseTransformPoint(w);
    EXPECT_NEAR(back.z, 1, 1e-5);
    // A direction takes the parent's rotation but not its scale, so it keeps length 1.
    EXPECT_NEAR(c->transform()->forward().x, 1, 1e-5);
    // With true, the world pose is kept and the local one recomputed; otherwise the child would
    // jump to its local values.
    c->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform()->position().x, 3, 1e-5);
}
