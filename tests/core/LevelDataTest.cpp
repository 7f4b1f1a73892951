// The shared data model: defaults of level definitions and waves, the game state
// of a fresh run (per engine thread), the data container's registration and
// survival across scene loads, the level-to-scene mapping, and level data read
// from designer JSON through the declared fields.
#include <thread>

#include "core/KTQ_LevelInfo.h"
#include "core/RegisterCore.h"
#include "engine/data/DataLoader.h"
#include "tests/core/GameTestSupport.h"

using gametest::GameTest;

// These objects are built directly, with no world and no loader, so what is compared is what their
// own creation sets. Designer data relies on the same numbers: a level file that leaves out
// AttackRange ends up with the 30 checked here.
TEST(LevelInfo, NewDefinitionAndWaveHaveTheirCreationValues) {
    KTQ_LevelInfo level;
    EXPECT_EQ(level.EnemyHealth, 100);
    EXPECT_EQ(level.AttackRange, 30);
    EXPECT_EQ(level.ShootRange, 15);
    EXPECT_EQ(level.DamageOnPlayerPerShoot, 1);
    EXPECT_EQ(level.WeaponSpawnPosibillity, 30);
    EXPECT_FLOAT_EQ(level.WeaponStayTime, 4.0f);
    EXPECT_FALSE(level.UseDefaultEnemies);
    EXPECT_TRUE(level.WaveSetups.empty());
    WaveSetup wave;
    EXPECT_TRUE(wave.UseDefaultValues) << "a new wave takes the level's health and damage";
    EXPECT_EQ(wave._EnemyHealth, 100);
    EXPECT_EQ(wave._DamageOnPlayerPerShoot, 1);
    SerielisedLevelDataHolder holder;
    EXPECT_FLOAT_EQ(holder.FinishInTime, 60);
    EXPECT_FLOAT_EQ(holder.AngleBackFlip, 720);
}

// Each engine thread has its own game state, starting at the values of a fresh run.
TEST(GameState, FreshThreadStartsAtInitialValues) {
    // Each value differs from its initial one, so a thread that shared this state would read 7, 3
    // and true instead of 0, 0 and false.
    KTQ_Constants::CurrentlySelectedLevel = 7;
    KTQ_Constants::CurrenlySelectedObject = 3;
    KTQ_Constants::OpenLevelsmenu = true;
    // The locals start at values that a fresh thread must not report, so a read that never
    // happened fails the checks below just as a wrong value does.
    int level = -1, object = -1, coins = -1, unlocked = -1;
    bool openLevels = true;
    // The lambda writes to these locals by reference. The join makes those writes finish before
    // the first check reads them.
    std::thread([&] {
        level = KTQ_Constants::CurrentlySelectedLevel;
        object = KTQ_Constants::CurrenlySelectedObject;
        coins = KTQ_Constants::InitialCoins;
        unlocked = KTQ_Constants::InitiallyUnlockedLevel;
        openLevels = KTQ_Constants::OpenLevelsmenu;
    }).join();
    EXPECT_EQ(level, 0);
    EXPECT_EQ(object, 0);
    EXPECT_EQ(coins, 300);
    EXPECT_EQ(unlocked, 0);
    EXPECT_FALSE(openLevels);
    EXPECT_EQ(KTQ_Constants::CurrentlySelectedLevel, 7) << "another thread's state is untouched";
    // This test runs without the GameTest fixture, whose constructor and destructor do the reset.
    // Without this call, level 7 and the open-menu flag would leak into whatever runs next on this
    // thread.
    gametest::ResetGameStatics();
}

namespace {
// Menu (scene 0) holding a container, and one level scene.
struct ContainerScenes : GameTest {
    ContainerScenes() {
        // The position in this list is the scene index the tests load: 0 builds the menu and 1 the
        // level.
        world.scenes.SetBuildList({
            {"Menu", [](eng::World& w, int) {
                 // A new container is made at every load of the menu, which is how the tests below
                 // come to have a second one beside the carried one.
                 w.CreateObject("DataContainer")->AddComponent<KTQ_DataContainerFromMenu>();
                 return true;
             }},
            {"Level1", [](eng::World& w, int) { return w.CreateObject("level") != nullptr; }},
        });
    }
};
}  // namespace

TEST_F(ContainerScenes, FirstContainerRegistersAndOutlivesLevelScenes) {
    ASSERT_TRUE(world.scenes.LoadSceneNow(0));
    KTQ_DataContainerFromMenu* first = KTQ_DataContainerFromMenu::instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->ListofWeaponEquipted.empty());
    first->ListofWeaponEquipted = {2, 2, 0};  // repeats allowed

    ASSERT_TRUE(world.scenes.LoadSceneNow(1));
    // Level1 creates no container, so finding the same pointer here means the menu's container
    // lived through the load. The check is an ASSERT because the next line reads through that
    // pointer.
    ASSERT_EQ(KTQ_DataContainerFromMenu::instance.Get(), first) << "the level scene still reads the container";
    EXPECT_EQ(first->ListofWeaponEquipted, (std::vector<int>{2, 2, 0}));
}

TEST_F(ContainerScenes, MenuLoadedAgainDoesNotReplaceTheLiveContainer) {
    ASSERT_TRUE(world.scenes.LoadSceneNow(0));
    // A Ref is kept instead of a raw pointer, so it can be compared with the static instance after
    // two more scene loads.
    eng::Ref<KTQ_DataContainerFromMenu> first = KTQ_DataContainerFromMenu::instance;
    first->ListofWeaponEquipted.push_back(4);
    ASSERT_TRUE(world.scenes.LoadSceneNow(1));
    ASSERT_TRUE(world.scenes.LoadSceneNow(0));

    auto all = world.FindObjectsOfType<KTQ_DataContainerFromMenu>();
    // One container was carried over from the first menu load and the other was built by the
    // second. Registration goes by who came first, so the newer one stays in the world without
    // becoming the instance.
    ASSERT_EQ(all.size(), 2u) << "the second container is not removed";
    EXPECT_EQ(KTQ_DataContainerFromMenu::instance, first);
    EXPECT_EQ(first->ListofWeaponEquipted, std::vector<int>{4});
}

// A container made as a copy of the live one (its weapons copied with it) starts with a
// new empty list of its own, and leaves the registered one and its list alone.
TEST_F(ContainerScenes, ACopiedContainerStartsWithItsOwnEmptyList) {
    ASSERT_TRUE(world.scenes.LoadSceneNow(0));
    KTQ_DataContainerFromMenu* first = KTQ_DataContainerFromMenu::instance.Get();
    first->ListofWeaponEquipted = {2, 2, 0};
    eng::GameObject* copy = world.Instantiate(first->gameObject());
    // The component is fetched from the copied object and not from the static instance, which
    // still names the original.
    auto* second = copy->GetComponent<KTQ_DataContainerFromMenu>();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->ListofWeaponEquipted.empty());
    EXPECT_EQ(KTQ_DataContainerFromMenu::instance.Get(), first);
    EXPECT_EQ(first->ListofWeaponEquipted, (std::vector<int>{2, 2, 0}));
}

TEST_F(ContainerScenes, ContainerCreatedAfterTheRegisteredOneDiedRegisters) {
    ASSERT_TRUE(world.scenes.LoadSceneNow(0));
    eng::Ref<KTQ_DataContainerFromMenu> first = KTQ_DataContainerFromMenu::instance;
    world.Destroy(first->gameObject());
    // The destroyed object is gone once a frame has run. After that both the local Ref and the
    // static instance test false, with no Reset call, and this is what frees the place for the
    // next container.
    Frames(1);
    ASSERT_FALSE(first);
    EXPECT_FALSE(KTQ_DataContainerFromMenu::instance);

    ASSERT_TRUE(world.scenes.LoadSceneNow(0));
    ASSERT_TRUE(KTQ_DataContainerFromMenu::instance);
    EXPECT_NE(KTQ_DataContainerFromMenu::instance.Get(), first.Get());
}

TEST(LevelScenes, LevelNumberMapsToSceneCyclically) {
    struct Case {
        int scenes, level, buildIndex;
    };
    // The build index is the level's remainder by the scene count, plus 1 to skip the menu at
    // index 0. With 3 scenes, level 2 gives 2 + 1 = 3 and level 3 gives 0 + 1 = 1. For level -1
    // with 2 scenes, C++ yields a remainder of -1, which would land on 0, the menu, so it has to
    // wrap to 1 and give 2.
    const Case cases[] = {
        {2, 0, 1}, {2, 1, 2}, {2, 2, 1}, {2, 3, 2}, {2, 4, 1}, {2, 5, 2},  // even levels in 1, odd in 2
        {3, 2, 3}, {3, 3, 1}, {1, 9, 1},
        {0, 5, 1},   // no level-scene count: the single level scene, not a division by zero
        {2, -1, 2},  // never the menu, never a negative index
    };
    for (const auto& c : cases)
        EXPECT_EQ(KTQ_DataContainerFromMenu::SceneIndexForLevel(c.level, c.scenes), c.buildIndex)
            << c.scenes << " scenes, level " << c.level;
    KTQ_DataContainerFromMenu container;
    EXPECT_EQ(container.NumberOfScens, 2);
    // The form without a scene count agrees with the default of 2 checked above: 4 leaves no
    // remainder, so the level plays in scene 1.
    EXPECT_EQ(container.SceneIndexForLevel(4), 1);
}

// The container and its level definitions as designers write them.
TEST_F(GameTest, ContainerAndLevelsLoadFromSceneData) {
    // Both registrations come before the load, because the JSON refers to components and assets by
    // their type names.
    RegisterCoreComponents();
    RegisterCoreAssets();
    auto src = std::make_shared<eng::MemorySource>();
    src->Put("templates/enemy.json", R"({"id": "e", "name": "Enemy"})");
    // The first wave overrides the level's defaults, while the second gives only its enemy count,
    // so one load covers both written and omitted fields in nested entries.
    src->Put("data/levels/level1.json", R"({"type": "KTQ_LevelInfo", "fields": {
        "EnemyHealth": 250, "HeadShortsRequired": 2, "FinshInTimeRequired": 90, "WeaponStayTime": 6.5,
        "UseDefaultEnemies": true, "DefaultNPCSToSpawn": ["templates/enemy.json"],
        "WaveSetups": [{"TotalNumberOfEnemiesToSpawn": 10, "UseDefaultValues": false, "_EnemyHealth": 400,
                        "NPCSToSpawn": ["templates/enemy.json"]},
                       {"TotalNumberOfEnemiesToSpawn": 2}]}})");
    // The same level path is listed twice on purpose: two entries must come back, both pointing at
    // a single loaded asset.
    src->Put("scenes/menu.json", R"({"name": "Menu", "objects": [{"id": "c", "name": "DataContainer",
        "components": [{"type": "KTQ_DataContainerFromMenu", "NumberOfScens": 3,
                        "kTQ_LevelInfos": ["data/levels/level1.json", "data/levels/level1.json"]}]}]})");
    eng::DataLoader loader(world, src);
    // A failed load prints its first fault. The list is tested for emptiness first, since indexing
    // an empty one would break the test itself.
    ASSERT_TRUE(loader.LoadScene("scenes/menu.json")) << (loader.Faults().empty() ? "" : loader.Faults()[0].Line());

    ASSERT_TRUE(KTQ_DataContainerFromMenu::instance);
    const auto& c = *KTQ_DataContainerFromMenu::instance;
    EXPECT_EQ(c.NumberOfScens, 3);
    // The size is an ASSERT because the lines after it index the list; the same holds for the
    // template and wave lists below.
    ASSERT_EQ(c.kTQ_LevelInfos.size(), 2u);
    EXPECT_EQ(c.kTQ_LevelInfos[0].get(), c.kTQ_LevelInfos[1].get()) << "one shared read-only asset";
    const KTQ_LevelInfo& level = *c.kTQ_LevelInfos[0];
    EXPECT_EQ(level.EnemyHealth, 250);
    EXPECT_EQ(level.AttackRange, 30) << "fields left out keep their creation values";
    EXPECT_EQ(level.HeadShortsRequired, 2);
    EXPECT_EQ(level.FinshInTimeRequired, 90);
    EXPECT_FLOAT_EQ(level.WeaponStayTime, 6.5f);
    ASSERT_EQ(level.DefaultNPCSToSpawn.size(), 1u);
    ASSERT_TRUE(level.DefaultNPCSToSpawn[0]);
    EXPECT_EQ(level.DefaultNPCSToSpawn[0]->name, "Enemy");
    ASSERT_EQ(level.WaveSetups.size(), 2u);
    EXPECT_FALSE(level.WaveSetups[0].UseDefaultValues);
    EXPECT_EQ(level.WaveSetups[0]._EnemyHealth, 400);
    EXPECT_TRUE(level.WaveSetups[1].UseDefaultValues);
    EXPECT_EQ(level.WaveSetups[1].TotalNumberOfEnemiesToSpawn, 2);
}
