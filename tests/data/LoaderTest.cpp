// The data loader: a hand-written scene with two objects and a level definition
// loads with every field and reference right; each broken fixture produces its
// one fault line and leaves nothing behind; templates, assets and build lists.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/RegisterGame.h"
#include "core/KTQ_LevelInfo.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/data/AssetRegistry.h"
#include "engine/data/DataLoader.h"

using namespace eng;

namespace datatest {

// Spawner and Marker refer to each other, so Marker has to be named before Spawner can hold a Ref
// to it.
struct Marker;

// Holds one field of each kind the scene tests exercise: asset, template, object and component
// references, an enum, plain numbers, a path, a colour, a vector, a list of records and an event.
// Documents name it "TestSpawner", the name given at registration, while some fault lines print
// the C++ name, such as datatest::Spawner::Pulse. Renaming the struct or its namespace therefore
// changes the expected texts in kBroken.
struct Spawner : Component {
    enum class Pulse { EachFrame, FixedInterval, Manual };
    // Found by argument-dependent lookup, since Pulse is nested in Spawner. It gives the highest
    // accepted number: Manual is 2, so the faults for 99 and -1 both say "from 0 to 2". An
    // enumerator added after Manual must be returned here instead, and those texts changed with
    // it.
    friend constexpr Pulse ReflectEnumLast(Pulse) { return Pulse::Manual; }
    AssetRef<KTQ_LevelInfo> TestLevelInfo;
    Pulse PulseMode = Pulse::EachFrame;
    int LevelNumber = 0;
    // The two-object scene leaves this field out and its test expects 1.5, so the default here and
    // the number there must change together.
    float rate = 1.5f;
    Ref<GameObject> player;
    Ref<Marker> playerMarker;
    Ref<GameObject> PickAbleGun;
    AssetPath hitSound;
    Color GizmosColor{0, 0, 0, 1};
    Vector3 offset;
    std::vector<WaveSetup> WaveSetups;
    Event onReady;
    // Binds each JSON key to a member. A key that is not added here is reported as an unknown
    // field and ignored, so a new member has to be added before a fixture can set it.
    static void Describe(Fields<Spawner>& f) {
        f.Add("TestLevelInfo", &Spawner::TestLevelInfo).Add("LevelNumber", &Spawner::LevelNumber);
        f.Add("rate", &Spawner::rate).Add("player", &Spawner::player).Add("playerMarker", &Spawner::playerMarker);
        f.Add("PickAbleGun", &Spawner::PickAbleGun).Add("hitSound", &Spawner::hitSound);
        f.Add("GizmosColor", &Spawner::GizmosColor).Add("offset", &Spawner::offset);
        f.Add("WaveSetups", &Spawner::WaveSetups).Add("onReady", &Spawner::onReady);
        f.Add("PulseMode", &Spawner::PulseMode);
    }
};

// The counterpart to Spawner. Its owner points back at a Spawner whose playerMarker points here,
// so a scene holding both can only be resolved if references may run in either direction.
struct Marker : Component {
    Ref<Spawner> owner;
    Ref<GameObject> target;
    std::string label;
    bool flag = false;
    // Counts calls of Ping, which lets a test see that an event loaded from a document really
    // reached this component.
    int pings = 0;
    void Ping() { ++pings; }
    static void Describe(Fields<Marker>& f) {
        f.Add("owner", &Marker::owner).Add("target", &Marker::target);
        f.Add("label", &Marker::label).Add("flag", &Marker::flag);
        // Makes Ping callable by name, which is how an event entry in a document chooses its
        // operation.
        f.Method("Ping", &Marker::Ping);
    }
};

// A record that names another of its kind, to make a cycle of assets.
struct Chain {
    int value = 0;
    AssetRef<Chain> next;
    // The next field is what makes a Chain document load a second document of the same type, so
    // two files are enough to close a loop.
    static void Describe(Fields<Chain>& f) { f.Add("value", &Chain::value).Add("next", &Chain::next); }
};

void RegisterTestTypes() {
    // A local static is initialised once per process, so the registrations run for the first test
    // only, however many fixtures are constructed afterwards.
    static bool once = [] {
        RegisterGameTypes();
        ComponentRegistry::Add<Spawner>("TestSpawner");
        ComponentRegistry::Add<Marker>("TestMarker");
        AssetRegistry::Add<Chain>("Chain");
        return true;
    }();
    (void)once;
}

// KTQ_SOURCE_DIR is a string set at build time, so the fixtures are found from any working
// directory. Paths given to a loader on this folder are relative to it.
const std::string kFixtures = std::string(KTQ_SOURCE_DIR) + "/tests/fixtures/data";

// GoogleTest constructs a new fixture for each test, so no test sees another's objects, faults or
// cached templates. The world is declared before the loader that was built on it and is therefore
// destroyed after it.
struct Loader : ::testing::Test {
    World world;
    std::shared_ptr<DataLoader> loader;
    Loader() {
        RegisterTestTypes();
        Log::SetEcho(false);
        // The log is reached through static functions and outlives a fixture, so lines left by an
        // earlier test are dropped here.
        Log::Clear();
        // Tests that create a second World call this again before they end, so that the fixture's
        // world is the current one once more.
        world.MakeCurrent();
        loader = std::make_shared<DataLoader>(world, kFixtures);
    }
    // Gives the faults as text in the order the loader recorded them. Warnings are included unless
    // false is passed.
    std::vector<std::string> Lines(bool warnings = true) const {
        std::vector<std::string> out;
        for (auto& f : loader->Faults())
            if (warnings || !f.warning) out.push_back(f.Line());
        return out;
    }
    // Returns the first object with this name in AllObjects order, or null when there is none. The
    // failed-load test uses the null result to show that a half-built object is gone.
    GameObject* Find(const std::string& name) const {
        for (GameObject* o : world.AllObjects())
            if (o->name == name) return o;
        return nullptr;
    }
};

TEST_F(Loader, TwoObjectSceneLoadsEveryFieldAndReference) {
    // Reads build.json and hands its scene list to the world. It has to succeed first, because
    // LoadSceneNow below takes an index into that list.
    ASSERT_TRUE(InstallBuildList(world, loader));
    // Indices count from zero, so this is the second scene of the list.
    ASSERT_TRUE(world.scenes.LoadSceneNow(1)) << ::testing::PrintToString(Lines());
    EXPECT_EQ(world.scenes.GetActiveScene().name, "TwoObjects");
    EXPECT_TRUE(Lines().empty()) << ::testing::PrintToString(Lines());

    GameObject* manager = Find("Manager");
    GameObject* player = Find("Player");
    ASSERT_TRUE(manager && player);
    EXPECT_EQ(manager->tag, "GameController");
    EXPECT_EQ(manager->layer, 2);
    EXPECT_NEAR(manager->transform()->localPosition().z, 3.f, 1e-5);
    EXPECT_NEAR(manager->transform()->localEulerAngles().y, 90.f, 1e-3);
    EXPECT_EQ(player->layer, 11);
    EXPECT_NEAR(player->transform()->localScale().x, 2.f, 1e-6);

    auto* s = manager->GetComponent<Spawner>();
    auto* m = player->GetComponent<Marker>();
    // The checks below dereference both pointers, so a missing component has to end the test here.
    ASSERT_TRUE(s && m);
    EXPECT_FALSE(s->Enabled());
    EXPECT_EQ(s->LevelNumber, 4);
    EXPECT_FLOAT_EQ(s->rate, 1.5f);  // left out: keeps its default
    EXPECT_EQ(s->player.Get(), player);       // named before its object appears
    // The document names an object and a component of it in different forms, "#id" and
    // "#id/Child/Component". Here the reference must arrive at the very Marker that GetComponent
    // returned.
    EXPECT_EQ(s->playerMarker.Get(), m);
    EXPECT_EQ(m->owner.Get(), s);
    EXPECT_EQ(m->label, "hero");
    EXPECT_TRUE(m->flag);
    EXPECT_EQ(s->hitSound.path, "sounds/hit.wav");
    // The expected alpha is 128 out of 255, about 0.502. The member starts with alpha 1, so the
    // check cannot pass on the default.
    EXPECT_NEAR(s->GizmosColor.a, 128.f / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(s->offset.x, 0.5f);
    ASSERT_EQ(s->WaveSetups.size(), 1u);
    EXPECT_EQ(s->WaveSetups[0].TotalNumberOfEnemiesToSpawn, 3);
    // The event was filled from the document by object and method name. One Invoke must take pings
    // from 0 to 1, so an entry bound twice would fail as surely as one not bound.
    s->onReady.Invoke();
    EXPECT_EQ(m->pings, 1);

    // Templates live in the template scene, once per world, with inner references.
    GameObject* pickup = s->PickAbleGun.Get();
    ASSERT_TRUE(pickup);
    EXPECT_EQ(pickup->SceneHandle(), kTemplateScene);
    // The pickup's Marker names another template, so loading one template has to bring in the
    // next.
    GameObject* enemy = pickup->GetComponent<Marker>()->target.Get();
    ASSERT_TRUE(enemy);
    EXPECT_EQ(enemy->name, "Enemy");
    // The pickup template and the scene's wave list both lead to the enemy. Comparing pointers
    // shows that one path gives one object within a world, not a copy for each reference.
    EXPECT_EQ(enemy, s->WaveSetups[0].NPCSToSpawn[0].Get());
    // This reference stays inside the template: the enemy's Marker points at the enemy's own first
    // child.
    EXPECT_EQ(enemy->GetComponent<Marker>()->target.Get(), enemy->transform()->GetChild(0)->gameObject());

    // The level definition, every field.
    const KTQ_LevelInfo* L = s->TestLevelInfo.get();
    ASSERT_TRUE(L);
    EXPECT_EQ(L->EnemyHealth, 250);
    EXPECT_EQ(L->AttackRange, 40);
    EXPECT_EQ(L->ShootRange, 20);
    EXPECT_EQ(L->DamageOnPlayerPerShoot, 3);
    EXPECT_EQ(L->HeadShortsRequired, 2);
    EXPECT_EQ(L->FinshInTimeRequired, 90);
    EXPECT_EQ(L->WeaponSpawnPosibillity, 50);
    EXPECT_FLOAT_EQ(L->WeaponStayTime, 6.5f);
    EXPECT_FALSE(L->UseDefaultEnemies);
    ASSERT_EQ(L->DefaultNPCSToSpawn.size(), 1u);
    // Templates named in a data asset resolve to the same objects as those named in the scene, so
    // the enemy is again the identical pointer.
    EXPECT_EQ(L->DefaultNPCSToSpawn[0].Get(), enemy);
    ASSERT_EQ(L->WaveSetups.size(), 2u);
    const WaveSetup& w0 = L->WaveSetups[0];
    EXPECT_EQ(w0.TotalNumberOfEnemiesToSpawn, 10);
    EXPECT_EQ(w0.NumberOfActiveEnemiesAtTheTime, 2);
    EXPECT_EQ(w0.DelayBeforeSpawningStart, 3);
    EXPECT_EQ(w0.timeDelayBetweenSpawning, 1);
    EXPECT_FALSE(w0.UseDefaultValues);
    EXPECT_EQ(w0._EnemyHealth, 400);
    EXPECT_EQ(w0._DamageOnPlayerPerShoot, 5);
    ASSERT_EQ(w0.NPCSToSpawn.size(), 2u);
    EXPECT_EQ(w0.NPCSToSpawn[1].Get(), pickup);
    const WaveSetup& w1 = L->WaveSetups[1];  // a wave left at its creation values but one
    EXPECT_EQ(w1.TotalNumberOfEnemiesToSpawn, 2);
    // This value and the two below come from WaveSetup's own initial values, so changing those
    // defaults means changing these numbers.
    EXPECT_TRUE(w1.UseDefaultValues);
    EXPECT_EQ(w1._EnemyHealth, 100);
    EXPECT_EQ(w1._DamageOnPlayerPerShoot, 1);

    // Shared: the same path gives the same asset.
    EXPECT_EQ(loader->LoadAsset<KTQ_LevelInfo>("data/levels/level1.json").get(), L);
}

// Copying a template must redirect references that point inside it, while plain values are carried
// over as they are. The second half shows that templates belong to a world and are not shared
// between worlds.
TEST_F(Loader, InstantiatedTemplateRemapsItsInnerReferences) {
    GameObject* enemy = loader->LoadTemplate("templates/enemy.json");
    ASSERT_TRUE(enemy);
    // The path is normalised before the lookup: "./templates//enemy.json" becomes
    // "templates/enemy.json" and finds the object already built.
    EXPECT_EQ(loader->LoadTemplate("./templates//enemy.json"), enemy);  // cached by path
    GameObject* copy = world.Instantiate(enemy, Vector3(5, 0, 0), Quaternion::Identity());
    ASSERT_TRUE(copy);
    // The copy's Marker must point at the copy's child. Had the reference been copied unchanged,
    // it would still lead to the child of the template.
    EXPECT_EQ(copy->GetComponent<Marker>()->target.Get(), copy->transform()->GetChild(0)->gameObject());
    // The child's position is local to its parent, so placing the root at x = 5 leaves its height
    // of 1.7 alone.
    EXPECT_NEAR(copy->transform()->GetChild(0)->localPosition().y, 1.7f, 1e-5);
    EXPECT_EQ(copy->GetComponent<Marker>()->label, "grunt");

    World other;  // another world builds its own copy of the template
    DataLoader otherLoader(other, kFixtures);
    GameObject* otherEnemy = otherLoader.LoadTemplate("templates/enemy.json");
    ASSERT_TRUE(otherEnemy);
    EXPECT_NE(otherEnemy, enemy);
    EXPECT_EQ(&otherEnemy->world(), &other);
    // Done while the second world still exists, so the fixture's world is current before the other
    // one is destroyed.
    world.MakeCurrent();
}

// ---- broken fixtures: each gives exactly its line(s); a warning lets the load go on.
struct BrokenCase {
    // Path below the fixtures folder, and also the start of most expected lines. A fault inside a
    // referenced asset starts with that asset's path instead, as for broken_level.json.
    const char* file;
    // True loads the file through LoadAsset as a KTQ_LevelInfo, false through LoadScene.
    bool asAsset;
    const char* line;  // must appear among the fault lines
    // Also decides the expected outcome: a case with 0 must load, and a case with 1 or more must
    // fail.
    int errors;        // fault lines that are errors (warnings not counted)
};

// A line is the file, a JSON pointer where there is one, then the message, with "warning: " before
// it for a warning. Pointer indices count from zero, so /objects/1/id is the second object. For
// broken_level.json two errors are counted but only the one in the asset's own file is matched.
// For huge_integer.json the value 1000000000000 is far above 2147483647, the largest 32-bit int.
const BrokenCase kBroken[] = {
    {"broken/syntax.json", false,
     "broken/syntax.json: syntax error at line 3, column 29: unexpected ','; expected string literal", 1},
    {"broken/wrong_type.json", false,
     "broken/wrong_type.json:/objects/0/components/0/LevelNumber: expected an integer, found \"ten\"", 1},
    {"broken/wave_type.json", false,
     "broken/wave_type.json:/objects/0/components/0/WaveSetups/0/TotalNumberOfEnemiesToSpawn: expected an integer, "
     "found 2.5", 1},
    {"broken/unknown_component.json", false,
     "broken/unknown_component.json:/objects/0/components/0/type: unknown component type 'KTQ_Nonexistent'", 1},
    {"broken/unknown_field.json", false,
     "broken/unknown_field.json:/objects/0/components/0/Colour: warning: unknown field 'Colour' of TestSpawner "
     "(ignored)", 0},
    {"broken/unknown_key.json", false,
     "broken/unknown_key.json:/objects/0/colour: warning: unknown key 'colour' of an object (ignored)", 0},
    {"broken/dangling_ref.json", false,
     "broken/dangling_ref.json:/objects/0/components/0/player: dangling reference '#ghost': no object has the id "
     "'ghost' in this document", 1},
    {"broken/dangling_child.json", false,
     "broken/dangling_child.json:/objects/0/components/0/player: dangling reference '#a/Arm': the object 'a' has "
     "no child or component 'Arm'", 1},
    {"broken/wrong_ref_target.json", false,
     "broken/wrong_ref_target.json:/objects/0/components/0/playerMarker: expected a reference to datatest::Marker, "
     "'#b' is the object 'b'", 1},
    {"broken/ref_not_string.json", false,
     "broken/ref_not_string.json:/objects/0/components/0/player: expected a reference to GameObject (\"#id\", "
     "\"#id/Child/Component\" or a template path), found 5", 1},
    {"broken/missing_asset_file.json", false,
     "broken/missing_asset_file.json:/objects/0/components/0/hitSound: missing asset file 'sounds/nothere.wav'", 1},
    {"broken/escaping_path.json", false,
     "broken/escaping_path.json:/objects/0/components/0/hitSound: expected a path inside the assets folder "
     "('../outside.wav' climbs out with '..')", 1},
    {"broken/absolute_path.json", false,
     "broken/absolute_path.json:/objects/0/components/0/hitSound: expected a path relative to the assets folder "
     "('/etc/passwd' is absolute)", 1},
    {"broken/missing_level.json", false,
     "broken/missing_level.json:/objects/0/components/0/TestLevelInfo: missing asset file 'data/levels/none.json'", 1},
    {"broken/broken_level.json", false,
     "broken/assets/bad_level.json:/fields/EnemyHealth: expected an integer, found \"lots\"", 2},
    {"broken/level_of_other_type.json", false,
     "broken/level_of_other_type.json:/objects/0/components/0/TestLevelInfo: expected a KTQ_LevelInfo asset, "
     "'broken/assets/not_a_level.json' holds a SelectableProperties", 1},
    {"broken/missing_template.json", false,
     "broken/missing_template.json:/objects/0/components/0/PickAbleGun: missing template file 'templates/none.json'", 1},
    {"broken/duplicate_id.json", false,
     "broken/duplicate_id.json:/objects/1/id: duplicate id 'a' (already used at /objects/0)", 1},
    {"broken/bad_layer.json", false,
     "broken/bad_layer.json:/objects/0/layer: expected a layer number from 0 to 31, found 40", 1},
    {"broken/short_vector.json", false,
     "broken/short_vector.json:/objects/0/position: expected an array of 3 numbers [x, y, z], found an array of 2", 1},
    {"broken/objects_not_array.json", false,
     "broken/objects_not_array.json:/objects: expected an array of objects, found an empty object", 1},
    {"broken/huge_integer.json", false,
     "broken/huge_integer.json:/objects/0/components/0/LevelNumber: expected an integer in range, found 1000000000000.0",
     1},
    {"broken/event_without_method.json", false,
     "broken/event_without_method.json:/objects/0/components/0/onReady/0/method: expected the name of an operation", 1},
    {"broken/deep.json", false,
     "broken/deep.json: the document nests arrays and objects deeper than 128 levels", 1},
    {"broken/assets/object_ref_in_asset.json", true,
     "broken/assets/object_ref_in_asset.json:/fields/DefaultNPCSToSpawn/0: expected a template path: a data asset "
     "has no objects for '#enemy' to name", 1},
    {"broken/nothere.json", false, "broken/nothere.json: missing file", 1},
    {"broken/enum_range.json", false,
     "broken/enum_range.json:/objects/0/components/0/PulseMode: expected an integer from 0 to 2 (a datatest::Spawner::Pulse), "
     "found 99", 1},
    {"broken/enum_negative.json", false,
     "broken/enum_negative.json:/objects/0/components/0/PulseMode: expected an integer from 0 to 2 (a datatest::Spawner::Pulse), "
     "found -1", 1},
    {"broken/duplicate_key.json", false,
     "broken/duplicate_key.json:/objects/0/components/1/LevelNumber: the key 'LevelNumber' appears twice in one "
     "object (the later value would silently replace the earlier)", 1},
};

// Each case gets its own world, loader and cleared log, so the faults and objects counted below
// come from that one file.
TEST_F(Loader, EachBrokenFixtureGivesItsLine) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.file);
        World w;
        DataLoader L(w, kFixtures);
        Log::Clear();
        // Stands for content that was there before the load. After a failure it must be the only
        // object left.
        GameObject* keep = w.CreateObject("previous");
        bool ok = c.asAsset ? L.LoadAsset<KTQ_LevelInfo>(c.file) != nullptr : L.LoadScene(c.file);
        std::vector<std::string> lines;
        for (auto& f : L.Faults()) lines.push_back(f.Line());
        // The listed line has to appear word for word. Other lines are tolerated here and limited
        // by the error count that follows.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << ::testing::PrintToString(lines);
        EXPECT_EQ(L.ErrorCount(), c.errors) << ::testing::PrintToString(lines);
        // Warnings do not stop a load: unknown_field.json has one warning and 0 errors and must
        // succeed, while syntax.json has 1 error and must fail.
        EXPECT_EQ(ok, c.errors == 0);
        // Every fault is in the log too, errors as errors.
        for (auto& f : L.Faults())
            EXPECT_TRUE(Log::Contains(f.Line(), f.warning ? LogLevel::Warning : LogLevel::Error)) << f.Line();
        // A failed load leaves nothing behind; what was there stays.
        std::vector<GameObject*> all = w.AllObjects();
        // Only failures are checked, because a file that loads with a warning rightly adds its own
        // objects to the world.
        if (!ok) {
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0], keep);
        }
    }
    world.MakeCurrent();
}

// A scene that cannot be loaded must leave the active scene, its name and its objects as they
// were.
TEST_F(Loader, FailedSceneKeepsThePreviousOne) {
    auto src = std::make_shared<MemorySource>();
    src->Put("build.json", R"({"scenes": ["scenes/menu.json", "scenes/bad.json"]})");
    src->Put("scenes/menu.json", R"({"name": "Menu", "objects": [{"id": "m", "name": "MenuThing"}]})");
    // The first object is sound and the second holds the bad reference, so the failure concerns a
    // document that is partly usable. "Half" must not survive it.
    src->Put("scenes/bad.json", R"({"name": "Bad", "objects": [{"id": "x", "name": "Half"},
        {"components": [{"type": "TestMarker", "target": "#nobody"}]}]})");
    auto L = std::make_shared<DataLoader>(world, src);
    ASSERT_TRUE(InstallBuildList(world, L));
    ASSERT_EQ(world.scenes.SceneCountInBuildSettings(), 2);
    ASSERT_TRUE(world.scenes.LoadSceneNow(0));
    EXPECT_FALSE(world.scenes.LoadSceneNow(1));
    EXPECT_EQ(world.scenes.GetActiveScene().name, "Menu");
    EXPECT_NE(world.Find("MenuThing"), nullptr);
    EXPECT_EQ(Find("Half"), nullptr);
    // at() throws on an empty list, so a load that failed without recording a fault shows up as a
    // test failure.
    EXPECT_EQ(L->Faults().at(0).Line(),
              "scenes/bad.json:/objects/1/components/0/target: dangling reference '#nobody': no object has the id "
              "'nobody' in this document");
}

TEST_F(Loader, BrokenBuildListIsReportedAndTheOldListStays) {
    auto src = std::make_shared<MemorySource>();
    src->Put("scenes/menu.json", R"({"objects": []})");
    auto L = std::make_shared<DataLoader>(world, src);
    // The source is filled after the loader was made, and replaced again below, so
    // InstallBuildList has to read build.json at each call.
    src->Put("build.json", R"({"scenes": ["scenes/menu.json"]})");
    ASSERT_TRUE(InstallBuildList(world, L));
    EXPECT_EQ(world.scenes.BuildList()[0].name, "menu");  // no "name": the file name
    // Entry 0 is good, entry 1 names a missing file and entry 2 is not a string. Both bad entries
    // must be reported, and the good one must not be installed by itself, so the count stays at 1.
    src->Put("build.json", R"({"scenes": ["scenes/menu.json", "scenes/gone.json", 7]})");
    EXPECT_FALSE(InstallBuildList(world, L));
    EXPECT_EQ(world.scenes.SceneCountInBuildSettings(), 1);
    std::vector<std::string> lines;
    for (auto& f : L->Faults()) lines.push_back(f.Line());
    // Compares the whole list, so the order of the faults matters and the successful install
    // before it must not have left any line behind.
    EXPECT_EQ(lines, (std::vector<std::string>{"build.json:/scenes/1: missing scene file 'scenes/gone.json'",
                                                "build.json:/scenes/2: expected a scene path (string), found 7"}));
}

// Loading a starts b, whose next names a while a is still being loaded. The fault is placed at b's
// field, where the loop closes, and the load of a returns null.
TEST_F(Loader, CycleOfAssetsIsAFaultNotARecursion) {
    auto src = std::make_shared<MemorySource>();
    src->Put("data/a.json", R"({"type": "Chain", "fields": {"value": 1, "next": "data/b.json"}})");
    src->Put("data/b.json", R"({"type": "Chain", "fields": {"value": 2, "next": "data/a.json"}})");
    src->Put("data/c.json", R"({"type": "Chain", "fields": {"value": 3, "next": "data/d.json"}})");
    src->Put("data/d.json", R"({"type": "Chain", "fields": {"value": 4}})");
    DataLoader L(world, src);
    EXPECT_EQ(L.LoadAsset<Chain>("data/a.json"), nullptr);
    EXPECT_EQ(L.Faults().at(0).Line(),
              "data/b.json:/fields/next: the asset 'data/a.json' refers back to itself (a cycle of assets)");
    // The same loader is used again after the fault. The chain from c to d has no loop, so it must
    // load, and d's value of 4 is reached through c.
    auto c = L.LoadAsset<Chain>("data/c.json");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->next->value, 4);
    EXPECT_TRUE(L.CheckAsset("data/d.json"));  // by the type its file declares
}

// In contrast to a cycle of assets, a template may name itself. The reference resolves to the very
// object being loaded, and no fault is recorded.
TEST_F(Loader, TemplateThatNamesItselfLoads) {
    auto src = std::make_shared<MemorySource>();
    src->Put("templates/loop.json", R"({"id": "r", "components": [{"type": "TestMarker", "target": "templates/loop.json"}]})");
    DataLoader L(world, src);
    GameObject* t = L.LoadTemplate("templates/loop.json");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetComponent<Marker>()->target.Get(), t);
    EXPECT_TRUE(L.Faults().empty());
}

// A scene's name is read without building its document; the answer is the one
// the built document gives, and the same from a source that keeps it parsed.
TEST_F(Loader, SceneNameIsTheTopLevelNameOfADocumentThatParses) {
    // Puts the given number of arrays inside the outer object, so the depth is one more than the
    // argument: 127 gives 128 levels, the most allowed, and 128 gives 129, which is refused.
    auto nested = [](int levels) {
        return R"({"name": "Deep", "x": )" + std::string(levels, '[') + std::string(levels, ']') + "}";
    };
    // "level" is the fallback taken from the file name scenes/level.json. It is expected when the
    // top-level name is missing, empty or not a string, and also when the document does not parse,
    // even if a good name stands before the error.
    struct Case {
        std::string text, name;
        bool parses;
    } cases[] = {
        {R"({"name": "Shop", "objects": []})", "Shop", true},
        {R"({"objects": [{"name": "Inner"}], "name": "Outer"})", "Outer", true},
        {R"({"objects": [{"name": "Inner"}]})", "level", true},
        {R"({"name": ""})", "level", true},
        {R"({"name": 7})", "level", true},
        {R"({"name": {"name": "x"}})", "level", true},
        {R"({"name": "First", "name": 3})", "level", false},  // a repeated key is a fault
        {R"({"name": "Shop", "objects": [{"a": 1, "a": 2}]})", "level", false},
        {R"({"name": "Broken", "objects": [1,]})", "level", false},
        {R"({"name": "Trailing"} x)", "level", false},
        {R"(["name", "Array"])", "level", true},
        {nested(127), "Deep", true},  // the deepest nesting a document may have
        {nested(128), "level", false},
    };
    auto src = std::make_shared<MemorySource>();
    DataLoader L(world, src);
    for (const Case& c : cases) {
        // Every case reuses one path, so SceneName must answer from the present text and not from
        // an earlier case.
        src->Put("scenes/level.json", c.text);
        EXPECT_EQ(L.SceneName("scenes/level.json"), c.name) << c.text;
        nlohmann::json doc;
        // Ties the name to the full parse: both must agree on which texts are valid documents.
        EXPECT_EQ(L.ReadDocument("scenes/level.json", doc), c.parses) << c.text;
        // Made anew after each Put, so that what it parses is this case's text.
        auto pre = std::make_shared<PreparsedSource>(src);
        EXPECT_EQ(pre->Parsed("scenes/level.json") != nullptr, c.parses) << c.text;
        DataLoader P(world, pre);
        EXPECT_EQ(P.SceneName("scenes/level.json"), c.name) << c.text << " (parsed up front)";
    }
    // With no file to read, the name still comes from the path.
    EXPECT_EQ(L.SceneName("scenes/gone.json"), "gone");
}

// Loaders on a source parsed up front build what they build from the files
// themselves, each its own objects; a broken file is reported by every load.
TEST_F(Loader, PreparsedSourceBuildsTheSameAndReportsBrokenFilesEachTime) {
    auto files = std::make_shared<MemorySource>();
    files->Put("scenes/a.json", R"({"name": "A", "objects": [{"id": "x", "name": "First"}]})");
    files->Put("scenes/b.json", R"({"name": "B", "objects": [})");
    files->Put("sprites/x.png", "not json");
    auto pre = std::make_shared<PreparsedSource>(files);
    EXPECT_EQ(pre->Parsed("scenes/b.json"), nullptr);
    // Broken JSON and a file that is not JSON both give null here. The fault for the broken scene
    // appears only when a loader tries to load it.
    EXPECT_EQ(pre->Parsed("sprites/x.png"), nullptr);
    // The second round uses the same source with a new world and loader. It shows that building a
    // scene does not use up the parsed document, and that the broken file is reported again.
    for (int round = 0; round < 2; ++round) {
        World w;
        DataLoader L(w, pre);
        ASSERT_TRUE(L.LoadScene("scenes/a.json"));
        ASSERT_EQ(w.AllObjects().size(), 1u);
        EXPECT_EQ(w.AllObjects()[0]->name, "First");
        EXPECT_FALSE(L.LoadScene("scenes/b.json"));
        // The good scene was loaded first by this loader, so a count of one also shows that it
        // added no fault.
        ASSERT_EQ(L.Faults().size(), 1u);
        EXPECT_EQ(L.Faults()[0].file, "scenes/b.json");
    }
    world.MakeCurrent();
}

// Accepted paths come back without "." parts and doubled slashes. Refused are those with a ".."
// part, even "a/..", which would stay within the folder, and those that are absolute, hold a drive
// letter, a backslash or a line break, or name nothing.
TEST(AssetPaths, OnlyPathsInsideTheAssetsFolderPass) {
    struct Case {
        const char* path;
        const char* normalised;  // nullptr: refused
    } cases[] = {
        {"sprites/a.png", "sprites/a.png"}, {"./sprites//a.png", "sprites/a.png"}, {"a/./b", "a/b"},
        {"../a.png", nullptr}, {"a/../../b", nullptr}, {"a/..", nullptr}, {"/etc/passwd", nullptr},
        {"C:/x", nullptr}, {"a\\b", nullptr}, {"", nullptr}, {".", nullptr}, {"a\nb", nullptr},
    };
    for (auto& c : cases) {
        std::string norm, why;
        bool ok = CheckAssetPath(c.path, norm, why);
        EXPECT_EQ(ok, c.normalised != nullptr) << c.path;
        // The null check matters because comparing a std::string with a null character pointer is
        // undefined. The mismatch itself has already been reported above.
        if (ok && c.normalised) {
            EXPECT_EQ(norm, c.normalised);
        }
        // A refused path must come with a reason, since that text becomes part of a fault line.
        if (!ok) {
            EXPECT_FALSE(why.empty()) << c.path;
        }
    }
}

TEST(AssetPaths, LinkLeadingOutOfTheFolderCountsAsMissing) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("ktq-data-link-" + std::to_string(::getpid()));
    fs::create_directories(dir / "assets");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // anything reads it. This file lies beside the assets folder, not in it.
    std::ofstream(dir / "secret.txt") << "outside";
    std::ofstream(dir / "assets" / "inside.txt") << "inside";
    std::error_code ec;
    // With an error code the call does not throw. Where links cannot be created, the link checks
    // are skipped and the rest still runs.
    fs::create_symlink(dir / "secret.txt", dir / "assets" / "link.txt", ec);
    DiskSource src((dir / "assets").string());
    // Shows that the source finds ordinary files, so the refusals below are due to the link and
    // not to a wrong folder.
    EXPECT_TRUE(src.Exists("inside.txt"));
    if (!ec) {
        EXPECT_FALSE(src.Exists("link.txt"));
        std::string text, why;
        EXPECT_FALSE(src.Read("link.txt", text, why));
    }
    // Reached even when a check above fails, because EXPECT does not leave the test. The link is
    // removed as a link and not followed.
    fs::remove_all(dir);
}

}  // namespace datatest
