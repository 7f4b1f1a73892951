// Destroyed instances of a template kept and reused by Instantiate: a reused one
// must be indistinguishable from a new copy, and nothing is kept across scenes.
#include "engine/Event.h"
#include "engine/NotCopied.h"
#include "engine/render/RenderSnapshot.h"
#include "tests/engine/WorldFixture.h"

using namespace eng;
using enginetest::journal;
using enginetest::Note;
using enginetest::WorldTest;

namespace {

// Counts the instances of its holder that exist (kept ones included).
struct Counter {
    static inline int live = 0;
    Counter() { ++live; }
    // A copy is one more object, so it has to count too, or the destructor would take the number
    // below the true one.
    Counter(const Counter&) { ++live; }
    // Assignment makes no object, so the number stays as it is when an existing instance is
    // overwritten.
    Counter& operator=(const Counter&) = default;
    ~Counter() { --live; }
};

// Holds one of each kind of state that a reuse has to put right: described fields, a reference
// into its own hierarchy, event listeners, a value that is not copied and a running routine.
struct Soldier : Component {
    static inline int ticks = 0;  // steps of every Soldier's routine
    Counter counter;
    std::string call = "alpha";
    std::vector<int> path{1, 2, 3};
    Ref<GameObject> head;
    Event onHit;
    NotCopied<bool> connected;
    void Awake() override { Note(call + ".Awake"); }
    void OnEnable() override { Note(call + ".OnEnable"); }
    void Start() override {
        Note(call + ".Start");
        StartCoroutine(Tick());
    }
    void OnDisable() override { Note(call + ".OnDisable"); }
    void OnDestroy() override { Note(call + ".OnDestroy"); }
    // Never finishes by itself, so a routine left over from an earlier life would show up as an
    // extra one in RunningRoutines.
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    // Only these three fields are described; counter, onHit and connected are not, so the tests
    // check the last two separately.
    static void Describe(Fields<Soldier>& f) {
        f.Add("call", &Soldier::call);
        f.Add("path", &Soldier::path);
        f.Add("head", &Soldier::head);
    }
};

struct Helmet : Component {
    float armour = 5;
    static void Describe(Fields<Helmet>& f) { f.Add("armour", &Helmet::armour); }
};

struct Pools : WorldTest {
    std::vector<std::string> log;
    GameObject* tpl = nullptr;
    // The template is made in the template scene so that it outlives a level change. The first
    // level must be loaded before that, because its handle is what the creation scene is set back
    // to, and instances made later belong to it.
    Pools() {
        journal = &log;
        world.scenes.SetBuildList(
            {{"Level", [](World&, int) { return true; }}, {"Other", [](World&, int) { return true; }}});
        world.scenes.LoadSceneNow(0);
        world.SetCreationScene(kTemplateScene);
        tpl = world.CreateObject("Soldier");
        GameObject* head = world.CreateObject("Head", tpl->transform());
        head->AddComponent<Helmet>();
        // The reference points at the template's own child; in an instance it has to point at the
        // instance's child instead.
        tpl->AddComponent<Soldier>()->head = head;
        world.SetCreationScene(world.scenes.GetActiveScene().handle);
    }
    // The log is a member and dies before the base fixture does, so the shared pointer is cleared
    // first and never left dangling.
    ~Pools() override { journal = nullptr; }
    // An instance whose state a frame of play has changed in every way a reuse must undo.
    GameObject* Worn() {
        GameObject* a = world.Instantiate(tpl, {3, 0, 0}, Quaternion::Identity());
        // Gives the instance time to run Start and get its routine going before it is changed.
        Frames(2);
        auto* s = a->GetComponent<Soldier>();
        s->call = "worn";
        // Longer than the template's three elements, so a reuse that only overwrote the first ones
        // would leave a tail of nines.
        s->path.assign(40, 9);
        s->connected = true;
        s->onHit.AddListener([] { Note("old listener"); });
        a->name = "Renamed";
        a->transform()->GetChild(0)->gameObject()->GetComponent<Helmet>()->armour = 0;
        a->transform()->GetChild(0)->gameObject()->GetComponent<Helmet>()->SetEnabled(false);
        a->transform()->SetLocalScale({2, 2, 2});
        return a;
    }
};
}  // namespace

TEST_F(Pools, AReusedInstanceIsIndistinguishableFromANewCopy) {
    GameObject* a = Worn();
    Ref<GameObject> oldRef(a);
    Ref<Soldier> oldSoldier(a->GetComponent<Soldier>());
    const uint32_t oldId = RenderIdOf(world, a->GetComponent<Soldier>());
    world.Destroy(a);
    // Destruction waits for the end of the frame; only then can the instance be kept for reuse.
    Frames(1);
    log.clear();
    // Taken while the kept instance is still counted. Had it been freed and a new one allocated at
    // the same address, the pointers would match but this number would have gone up by one.
    const int livesBefore = Counter::live;

    GameObject* b = world.Instantiate(tpl, {0, 0, 5}, Quaternion::Identity());
    // Start runs in the first frame, so the callback list is complete only after this.
    Frames(1);
    EXPECT_EQ(b, a);                        // the kept instance was taken
    EXPECT_EQ(Counter::live, livesBefore);  // and nothing new made
    auto* s = b->GetComponent<Soldier>();
    GameObject* head = b->transform()->GetChild(0)->gameObject();
    struct Case {
        const char* what;
        bool fresh;
    } cases[] = {
        {"old references read none", !oldRef && !oldSoldier},
        {"new references read it", Ref<GameObject>(b).Get() == b && Ref<Soldier>(s).Get() == s},
        {"a new id for the front end", RenderIdOf(world, s) != oldId},
        {"name from the template", b->name == "Soldier"},
        {"fields from the template", s->call == "alpha" && s->path == std::vector<int>{1, 2, 3}},
        {"instance-only state default", !bool(s->connected)},
        {"inner reference to its own child", s->head.Get() == head},
        {"child fields and enabled state",
         head->GetComponent<Helmet>()->armour == 5 && head->GetComponent<Helmet>()->Enabled()},
        {"pose from the template and the call",
         b->transform()->localScale() == Vector3::One() && b->transform()->position() == Vector3(0, 0, 5)},
        {"old listeners gone", s->onHit.ListenerCount() == 0},
        {"Awake, OnEnable, Start again",
         log == std::vector<std::string>{"alpha.Awake", "alpha.OnEnable", "alpha.Start"}},
        {"only its own routine runs", world.RunningRoutines() == 1},
        {"last in creation order", world.AllObjects().back() == head && world.AllObjects().end()[-2] == b},
        {"found as a live object", world.FindObjectOfType<Soldier>() == s && world.Find("Soldier") == b},
    };
    // The conditions were all worked out when the table was built, before the event is invoked
    // below, so a failure names each wrong property and not just the first.
    for (const Case& c : cases) EXPECT_TRUE(c.fresh) << c.what;
    s->onHit.Invoke();
    EXPECT_EQ(std::count(log.begin(), log.end(), "old listener"), 0);
}

TEST_F(Pools, NothingIsKeptAcrossAScene) {
    // Measured rather than assumed, so the later counts are relative to whatever the fixture made.
    const int templates = Counter::live;  // the template's own
    // One destroyed before the scene change (kept), one alive at it (destroyed by the
    // unload, with its callbacks), one whose shape changed (never kept).
    GameObject* kept = world.Instantiate(tpl, {}, Quaternion::Identity());
    GameObject* changed = world.Instantiate(tpl, {}, Quaternion::Identity());
    // The extra component means the instance no longer has the template's shape, so it must be
    // freed instead of kept.
    changed->AddComponent<Helmet>();
    world.Destroy(kept);
    world.Destroy(changed);
    Frames(1);
    EXPECT_EQ(Counter::live, templates + 1);                            // the kept one only
    world.Destroy(world.Instantiate(tpl, {}, Quaternion::Identity()));  // takes the kept one, kept again
    // The one just destroyed is still waiting for the end of the frame, so this has to be a second
    // instance.
    GameObject* alive = world.Instantiate(tpl, {}, Quaternion::Identity());
    Ref<GameObject> aliveRef(alive);
    Frames(1);
    log.clear();

    world.scenes.LoadSceneNow(1);
    EXPECT_FALSE(aliveRef);
    // Only the live instance is told of its destruction now; the kept one had its callback when it
    // was destroyed, before the log was cleared.
    EXPECT_EQ(std::count(log.begin(), log.end(), "alpha.OnDestroy"), 1);
    EXPECT_EQ(Counter::live, templates);  // kept instances freed with the scene
    GameObject* next = world.Instantiate(tpl, {}, Quaternion::Identity());
    Frames(1);
    EXPECT_EQ(next->GetComponent<Soldier>()->call, "alpha");
    EXPECT_EQ(next->SceneHandle(), world.scenes.GetActiveScene().handle);
    // The routine of the instance that was unloaded must have stopped, leaving just the new one's.
    EXPECT_EQ(world.RunningRoutines(), 1u);
}
