// The gameplay manager: arming and placing the player 0.2 s after start, the spawn point
// group rotation key, the level start, pickups by chance, the fly-through stop, and the
// equipped weapons kept or dropped between levels.
#include <gtest/gtest.h>

#include "core/KTQ_DataContainerFromMenu.h"
#include "kits/flythrough/FlyThrough.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/Weapon.h"
#include "kits/shooter/WeaponSet.h"
#include "tests/gameplay/GameplayTestSupport.h"

using namespace gameplaytest;

namespace {

struct Player {
    eng::GameObject* object = nullptr;
    kit::WeaponSet* set = nullptr;
    std::vector<kit::Weapon*> weapons;  // position 0 the hands
    bool Held(int i) const { return weapons[size_t(i)]->haveWeapon; }
};

}  // namespace

struct ManagerTest : GameplayTest {
    // The player with its camera rig and a weapon set of the hands and five weapons, none held.
    Player MakePlayer() {
        Player p;
        Batch([&] {
            p.object = world.CreateObject("Player");
            p.object->AddComponent<kit::PlayerCharacter>();
            auto* cam = world.CreateObject("Main Camera", p.object->transform());
            cam->tag = "MainCamera";
            cam->AddComponent<kit::CameraControl>()->playerObj = p.object;
            cam->AddComponent<kit::CameraRig>();
            auto* setObj = world.CreateObject("Weapons", cam->transform());
            p.set = setObj->AddComponent<kit::WeaponSet>();
            for (int i = 0; i <= 5; ++i) {
                auto* w = world.CreateObject("W" + std::to_string(i), setObj->transform())->AddComponent<kit::Weapon>();
                w->unarmed = i == 0;
                w->haveWeapon = i == 0;
                p.weapons.push_back(w);
            }
        });
        return p;
    }

    // `groups` player spawn point groups with `pointsEach` enemy spawn points below each.
    std::vector<KTQ_PlayerSpawnPoints*> Groups(int groups, int pointsEach, eng::Transform* parent = nullptr) {
        std::vector<KTQ_PlayerSpawnPoints*> out;
        Batch([&] {
            for (int g = 0; g < groups; ++g) {
                auto* go = world.CreateObject("Group" + std::to_string(g), parent);
                go->transform()->SetLocalPosition({float(g) * 20, 0, 5});
                out.push_back(go->AddComponent<KTQ_PlayerSpawnPoints>());
                for (int i = 0; i < pointsEach; ++i)
                    world.CreateObject("P" + std::to_string(i), go->transform())->AddComponent<KTQ_Spawnpoint>();
            }
        });
        return out;
    }

    const std::string key() const { return world.scenes.GetActiveScene().name; }
};

TEST_F(ManagerTest, ArmsThePlayerFromTheEquippedListAfterTwoTenthsOfASecond) {
    Player p = MakePlayer();
    auto* container = Make<KTQ_DataContainerFromMenu>("Container");
    container->ListofWeaponEquipted = {2, 4, 2};
    KTQ_Constants::CurrenlySelectedObject = 0;
    auto c = MakeConductor(Level({}, nullptr));
    Groups(1, 1);

    Seconds(0.18);
    EXPECT_FALSE(p.Held(1)) << "nothing before 0.2 s";
    Seconds(0.04);
    EXPECT_EQ(c.manager->weaponIndex, 1);
    EXPECT_EQ(container->ListofWeaponEquipted, (std::vector<int>{2, 4, 2, 0}));
    for (int i : {1, 3, 5}) EXPECT_TRUE(p.Held(i)) << i;
    for (int i : {2, 4}) EXPECT_FALSE(p.Held(i)) << i;
    EXPECT_EQ(p.set->currentWeapon, 1) << "the selected weapon is taken in hand";
    EXPECT_EQ(c.manager->KTQ_LevelInfo.get(), c.spawner->CurrenLevel.get());
}

TEST_F(ManagerTest, WithoutAContainerOnlyTheSelectedWeaponIsHeld) {
    Player p = MakePlayer();
    KTQ_Constants::CurrenlySelectedObject = 2;
    auto c = MakeConductor(Level({}, nullptr));
    Groups(1, 1);
    Seconds(0.5);
    EXPECT_TRUE(p.Held(3));
    for (int i : {1, 2, 4, 5}) EXPECT_FALSE(p.Held(i)) << i;
    EXPECT_EQ(p.set->currentWeapon, 3);
    ASSERT_EQ(c.spawner->kTQ_Spawnpoints.size(), 1u) << "the level still plays";
}

// The stored group index picks the group; only its spawn points register and show. An
// index the scene no longer fits is repaired to 0 and saved; an absent key saves nothing.
TEST_F(ManagerTest, StoredGroupIndexChoosesTheGroupAndIsRepairedWhenOutOfRange) {
    struct Case {
        int stored;  // -1: absent
        int used;
        int savedAfter;  // -1: still absent
    } cases[] = {{-1, 0, -1}, {1, 1, 1}, {2, 2, 2}, {3, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE("stored " + std::to_string(k.stored));
        eng::World visit;  // a fresh load of the level scene, same store
        visit.MakeCurrent();
        ResetGameplayStatics();
        store = kit::SaveStore::OpenMemory();  // the key starts absent
        kit::SaveStore::SetCurrent(store.get());
        if (k.stored >= 0) store->SaveInt(key(), k.stored);
        visit.BeginBatch();
        auto* gp = visit.CreateObject("GamePlay");
        auto* manager = gp->AddComponent<KTQ_GamePlayManager>();
        auto* playerObj = visit.CreateObject("Player");
        manager->player = playerObj;
        auto* spawner = gp->AddComponent<KTQ_NPC_Spawning_System>();
        spawner->SetEnabled(false);
        std::vector<KTQ_PlayerSpawnPoints*> groups;
        for (int g = 0; g < 3; ++g) {
            auto* go = visit.CreateObject("Group" + std::to_string(g));
            go->transform()->SetPosition({float(g) * 20, 0, 5});
            groups.push_back(go->AddComponent<KTQ_PlayerSpawnPoints>());
            visit.CreateObject("P", go->transform())->AddComponent<KTQ_Spawnpoint>();
        }
        visit.EndBatch();
        for (int i = 0; i < 20; ++i) visit.Step(0.02);

        ASSERT_EQ(manager->kTQ_PlayerSpawnpoints.size(), 3u);
        ASSERT_EQ(spawner->kTQ_Spawnpoints.size(), 1u);
        for (int g = 0; g < 3; ++g) {
            auto* point = groups[size_t(g)]->kTQ_Spawnpoints.at(0).Get();
            EXPECT_EQ(point->gameObject()->activeSelf(), g == k.used) << "group " << g;
            if (g == k.used) {
                EXPECT_EQ(spawner->kTQ_Spawnpoints[0].Get(), point);
            }
        }
        EXPECT_EQ(playerObj->transform()->position(), eng::Vector3(float(k.used) * 20, 0, 5));
        if (k.savedAfter < 0) {
            EXPECT_FALSE(store->HasKey(key()));
        } else {
            EXPECT_EQ(store->LoadInt(key(), -99), k.savedAfter);
        }
        world.MakeCurrent();
    }
}

TEST_F(ManagerTest, PlayerTakesTheGroupsLocalRotationUnderARotatedParent) {
    Player p = MakePlayer();
    auto c = MakeConductor(Level({}, nullptr));
    c.manager->player = p.object;
    auto* parent = world.CreateObject("Turned");
    parent->transform()->SetRotation(eng::Quaternion::Euler(0, 90, 0));
    parent->transform()->SetPosition({5, 0, 0});
    auto groups = Groups(1, 0, parent->transform());
    groups[0]->transform()->SetLocalRotation(eng::Quaternion::Euler(0, 30, 0));
    Seconds(0.3);
    const eng::Vector3 expected = groups[0]->transform()->position();
    EXPECT_LT(eng::Vector3::Distance(p.object->transform()->position(), expected), 1e-4f);
    EXPECT_LT(eng::Quaternion::Angle(p.object->transform()->rotation(), eng::Quaternion::Euler(0, 30, 0)), 0.01f)
        << "the local rotation, not the world one (120 degrees)";
}

// The effective chance is the larger of the container's level chance and the test
// definition's; without a container, the test definition's. The same seed gives the same
// draws, so the count must equal the draws below the effective chance.
TEST_F(ManagerTest, PickupChanceIsTheLargerOfTheLevelAndTestChances) {
    struct Case {
        bool container;
        int levelChance, testChance, effective;
    } cases[] = {{false, 0, 30, 30}, {true, 30, 0, 30}, {true, 30, 50, 50}, {true, 0, 0, 0}, {true, 100, 0, 100}};
    eng::GameObject* pickup = world.CreateObject("PickUp");
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.levelChance) + "/" + std::to_string(k.testChance));
        ResetGameplayStatics();
        gametest::ResetGameStatics();
        auto c = MakeConductor(Level({}, nullptr, [&](KTQ_LevelInfo& l) { l.WeaponSpawnPosibillity = k.testChance; }));
        c.manager->PickAbleGun = pickup;
        if (k.container) {
            auto* container = Make<KTQ_DataContainerFromMenu>("Container");
            container->kTQ_LevelInfos = {
                Level({}, nullptr, [&](KTQ_LevelInfo& l) { l.WeaponSpawnPosibillity = k.levelChance; })};
        }
        eng::Random::InitState(99);
        int expected = 0;
        for (int i = 0; i < 200; ++i) {
            const int r = eng::Random::Range(0, 100);
            if (r < k.effective) ++expected;
        }
        eng::Random::InitState(99);
        int placed = 0;
        for (int i = 0; i < 200; ++i) {
            const eng::GameObject* before = c.manager->gunPickUp.Get();
            c.manager->SpawnPickAbleGun({float(i), 0, 0});
            eng::GameObject* now = c.manager->gunPickUp.Get();
            if (now && now != before) {
                ++placed;
                EXPECT_EQ(now->transform()->position(), eng::Vector3(float(i), 0, 0));
            }
        }
        EXPECT_EQ(placed, expected);
        if (k.effective == 30) {
            EXPECT_NEAR(placed, 60, 20);
        }
        Frames(1);
        int pickups = 0;
        for (auto* go : world.AllObjects())
            if (go->name == "PickUp" && go != pickup) ++pickups;
        EXPECT_EQ(pickups, expected > 0 ? 1 : 0) << "a new pickup replaces the one before";
        // The next case starts without this case's pickup.
        if (auto* left = c.manager->gunPickUp.Get()) world.Destroy(left);
        Frames(1);
    }
}

TEST_F(ManagerTest, PickupChanceWithASelectedLevelPastTheContainerUsesTheTestChance) {
    auto c = MakeConductor(Level({}, nullptr, [](KTQ_LevelInfo& l) { l.WeaponSpawnPosibillity = 100; }));
    c.manager->PickAbleGun = world.CreateObject("PickUp");
    auto* container = Make<KTQ_DataContainerFromMenu>("Container");
    container->kTQ_LevelInfos = {Level({}, nullptr, [](KTQ_LevelInfo& l) { l.WeaponSpawnPosibillity = 0; })};
    KTQ_Constants::CurrentlySelectedLevel = 3;
    c.manager->SpawnPickAbleGun({1, 2, 3});
    ASSERT_TRUE(c.manager->gunPickUp);
    EXPECT_EQ(c.manager->gunPickUp->transform()->position(), eng::Vector3(1, 2, 3));
}

TEST_F(ManagerTest, StoppedFlyThroughDeactivatesExactlyTheObjectItMoved) {
    auto c = MakeConductor(Level({}, nullptr));
    eng::GameObject* camera = world.CreateObject("CutSceneCamera");
    kit::FlyThrough* fly = nullptr;
    Batch([&] {
        auto* go = world.CreateObject("FlyThrough");
        fly = go->AddComponent<kit::FlyThrough>();
        fly->target = camera;
        fly->pathPoints = {{0, 0, 0}, {0, 0, 100}};
        fly->speed = 1;
    });
    Frames(3);
    EXPECT_TRUE(camera->activeSelf());
    fly->Stop();
    EXPECT_FALSE(camera->activeSelf());
    EXPECT_TRUE(fly->gameObject()->activeSelf());
    EXPECT_TRUE(c.object->activeSelf());
}

// Three level starts with one container: the weapon in hand carries on with every
// weapon held before; after a restart only the selected weapon is held.
TEST_F(ManagerTest, WeaponInHandCarriesOnAndRestartDropsTheEquippedList) {
    auto* container = Make<KTQ_DataContainerFromMenu>("Container");
    container->ListofWeaponEquipted = {2};  // bought in the shop
    KTQ_Constants::CurrenlySelectedObject = 0;
    // One level scene's start; answers the player, armed.
    auto visit = [&] {
        ResetGameplayStatics();
        Player p = MakePlayer();
        auto c = MakeConductor(Level({}, nullptr));
        Groups(1, 0);
        Seconds(0.5);
        return std::make_pair(p, c);
    };
    auto leave = [&](Player& p, Conductor& c) {
        world.Destroy(p.object);
        world.Destroy(c.object);
        world.Destroy(c.gui->gameObject());
        for (auto* g : world.FindObjectsOfType<KTQ_PlayerSpawnPoints>()) world.Destroy(g->gameObject());
        Frames(1);
    };
    auto held = [](const Player& p) {
        std::vector<int> out;
        for (int i = 1; i <= 5; ++i)
            if (p.Held(i)) out.push_back(i);
        return out;
    };

    auto [p1, c1] = visit();
    EXPECT_EQ(held(p1), (std::vector<int>{1, 3}));
    p1.set->SetHeld(4, true);  // a weapon picked up in the level
    container->ListofWeaponEquipted.push_back(3);
    p1.set->StartSelectWeapon(4);
    Seconds(0.5);
    c1.manager->KeepCurrentlyweaponToNextLevel();  // the next-level action
    EXPECT_EQ(KTQ_Constants::CurrenlySelectedObject, 3);
    leave(p1, c1);

    auto [p2, c2] = visit();
    EXPECT_EQ(held(p2), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(p2.set->currentWeapon, 4);
    c2.manager->TakeAllEquiptedWeaponsFromPlayer();  // the restart action
    EXPECT_TRUE(container->ListofWeaponEquipted.empty());
    leave(p2, c2);

    auto [p3, c3] = visit();
    EXPECT_EQ(held(p3), (std::vector<int>{4}));
    EXPECT_EQ(container->ListofWeaponEquipted, (std::vector<int>{3}));
    // Bare hands carry no weapon number on: the selection stays (position 0 would
    // give weapon number -1, which no shop entry or weapon has).
    p3.set->StartSelectWeapon(0);
    Seconds(0.5);
    ASSERT_EQ(p3.set->currentWeapon, 0);
    c3.manager->KeepCurrentlyweaponToNextLevel();
    EXPECT_EQ(KTQ_Constants::CurrenlySelectedObject, 3);
}
