// Test support for the level-play components: the game test world (in-memory store,
// 0.02 s frames) with the level statics reset, level definitions built in code, enemy
// templates in the template scene, and helpers that build a level's conductor objects the
// way a scene load does (fields set before anything wakes).
// Depends on tests/core/GameTestSupport.h, gameplay/, hud/ and kits/shooter.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/physics/Physics.h"
#include "gameplay/KTQ_GamePlayManager.h"
#include "gameplay/KTQ_NPC_AI.h"
#include "gameplay/KTQ_NPC_Body.h"
#include "gameplay/KTQ_NPC_Spawning_System.h"
#include "gameplay/KTQ_PlayerSpawnPoints.h"
#include "gameplay/KTQ_Spawnpoint.h"
#include "gameplay/KTQ_WayPointRegistery.h"
#include "gameplay/PlayerDetectSpawnpoint.h"
#include "hud/KTQ_GUI_Manager.h"
#include "kits/radar/RadarMarker.h"
#include "kits/sensors/RangeSensor.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/EnemyAttack.h"
#include "kits/shooter/WaypointGroup.h"
#include "tests/core/GameTestSupport.h"

namespace gameplaytest {

inline void ResetGameplayStatics() {
    KTQ_GamePlayManager::instance.Reset();
    KTQ_GamePlayManager::GameStarted = false;
    KTQ_NPC_Spawning_System::instance.Reset();
    PlayerDetectSpawnpoint::Instance.Reset();
    KTQ_GUI_Manager::Instance.Reset();
}

struct Wave {
    int total = 0, cap = 0, delay = 0, between = 0;
    bool useDefaults = true;
    int health = 100, damage = 1;
};

struct GameplayTest : gametest::GameTest {
    GameplayTest() {
        ResetGameplayStatics();
        eng::Random::InitState(11);
    }
    ~GameplayTest() override { ResetGameplayStatics(); }

    void Batch(const std::function<void()>& build) {
        world.BeginBatch();
        build();
        world.EndBatch();
    }

    // A level definition whose waves all spawn `enemy`.
    static eng::AssetRef<KTQ_LevelInfo> Level(const std::vector<Wave>& waves, eng::GameObject* enemy,
                                              const std::function<void(KTQ_LevelInfo&)>& tune = {}) {
        auto info = std::make_shared<KTQ_LevelInfo>();
        for (const Wave& w : waves) {
            WaveSetup s;
            s.TotalNumberOfEnemiesToSpawn = w.total;
            s.NumberOfActiveEnemiesAtTheTime = w.cap;
            s.DelayBeforeSpawningStart = w.delay;
            s.timeDelayBetweenSpawning = w.between;
            s.UseDefaultValues = w.useDefaults;
            s._EnemyHealth = w.health;
            s._DamageOnPlayerPerShoot = w.damage;
            if (enemy) s.NPCSToSpawn.push_back(enemy);
            info->WaveSetups.push_back(s);
        }
        if (tune) tune(*info);
        eng::AssetRef<KTQ_LevelInfo> ref;
        ref.ptr = info;
        ref.path = "data/levels/test.json";
        return ref;
    }

    // An enemy template (never woken): agent, damage wired to the game's death handler,
    // attack, a manual range sensor, a body and a radar marker below it.
    eng::GameObject* EnemyTemplate(const std::string& name = "Enemy") {
        const int saved = world.CreationScene();
        world.SetCreationScene(eng::kTemplateScene);
        auto* go = world.CreateObject(name);
        go->layer = 13;
        auto* damage = go->AddComponent<kit::Damageable>();
        eng::PersistentCall die;
        die.target = go;
        die.component = "KTQ_NPC_AI";
        die.method = "NPCDie";
        damage->onDeath.calls.push_back(die);
        go->AddComponent<kit::EnemyAttack>();
        go->AddComponent<kit::EnemyAgent>();
        auto* sensor = go->AddComponent<kit::RangeSensor>();
        sensor->PulseMode = kit::RangeSensor::PulseModes::Manual;
        sensor->SensorRange = 4;
        go->AddComponent<KTQ_NPC_AI>();
        go->AddComponent<KTQ_NPC_Body>();
        auto* marker = world.CreateObject(name + " Marker", go->transform());
        marker->AddComponent<kit::RadarMarker>();
        world.SetCreationScene(saved);
        return go;
    }

    // A patrol route of `n` points, registered with the spawner when it starts.
    kit::WaypointGroup* Route(int n, const eng::Vector3& at = {0, 0, 0}) {
        kit::WaypointGroup* group = nullptr;
        Batch([&] {
            auto* go = world.CreateObject("Route");
            go->transform()->SetPosition(at);
            for (int i = 0; i < n; ++i) {
                auto* p = world.CreateObject("W" + std::to_string(i), go->transform());
                p->transform()->SetLocalPosition({float(i) * 3, 0, 0});
            }
            group = go->AddComponent<kit::WaypointGroup>();
            go->AddComponent<KTQ_WayPointRegistery>();
        });
        return group;
    }

    struct Conductor {
        eng::GameObject* object = nullptr;
        KTQ_GamePlayManager* manager = nullptr;
        KTQ_NPC_Spawning_System* spawner = nullptr;
        KTQ_GUI_Manager* gui = nullptr;
        eng::Text* counter = nullptr;
    };
    // The gameplay object (manager + disabled spawner with `test` as its test definition)
    // and the HUD manager with its kill counter label.
    Conductor MakeConductor(const eng::AssetRef<KTQ_LevelInfo>& test) {
        Conductor c;
        Batch([&] {
            c.object = world.CreateObject("GamePlay");
            c.manager = c.object->AddComponent<KTQ_GamePlayManager>();
            c.spawner = c.object->AddComponent<KTQ_NPC_Spawning_System>();
            c.spawner->TestLevelInfo = test;
            c.spawner->SetEnabled(false);
            auto* hud = world.CreateObject("HUD");
            c.gui = hud->AddComponent<KTQ_GUI_Manager>();
            c.counter = world.CreateObject("Count", hud->transform())->AddComponent<eng::Text>();
            c.gui->EnemyCountText = c.counter;
        });
        return c;
    }

    // A spawn point at `pos` registered directly with the spawner (as the chosen group does).
    KTQ_Spawnpoint* Point(KTQ_NPC_Spawning_System* spawner, const eng::Vector3& pos) {
        auto* go = world.CreateObject("Point");
        go->transform()->SetPosition(pos);
        auto* p = go->AddComponent<KTQ_Spawnpoint>();
        spawner->kTQ_Spawnpoints.emplace_back(p);
        return p;
    }

    // Live (not yet dead) enemies of the game's layer.
    std::vector<KTQ_NPC_AI*> LiveEnemies() const {
        std::vector<KTQ_NPC_AI*> out;
        for (auto* e : world.FindObjectsOfType<KTQ_NPC_AI>())
            if (auto* d = e->GetComponent<kit::Damageable>(); d && !d->dead) out.push_back(e);
        return out;
    }
    static void Kill(KTQ_NPC_AI* enemy) {
        enemy->GetComponent<kit::Damageable>()->ApplyDamage(1e6f, {0, 0, 1}, {0, 0, 0}, true, false);
    }
};

}  // namespace gameplaytest
