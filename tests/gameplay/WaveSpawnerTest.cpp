// The wave spawner and the spawn points: which definition a level plays, the kill target,
// the live cap, the pause between waves, per-wave tuning, template choice, spawn point
// choice out of the player's view, and the player's sensor marking points in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/KTQ_DataContainerFromMenu.h"
#include "engine/Time.h"
#include "tests/gameplay/GameplayTestSupport.h"

using namespace gameplaytest;

namespace {

struct SpawnRecord {
    double time = 0;
    std::string name;
    eng::Vector3 position;
    eng::Quaternion rotation;
};
struct KillRecord {
    double time = 0;
    float hitPoints = 0, damage = 0, shootRange = 0, attackRange = 0, listenRange = 0;
};
struct RunLog {
    std::vector<SpawnRecord> spawns;
    std::vector<KillRecord> kills;
    int maxAlive = 0;
    bool finished = false;
};

}  // namespace

struct SpawnerTest : GameplayTest {
    eng::GameObject* enemy = EnemyTemplate();
    // Enemies seen so far; references, since a removed enemy's memory may hold a new one.
    std::vector<eng::Ref<KTQ_NPC_AI>> seen;

    // One frame; records each enemy that appeared in it, where and how it was placed
    // (an enemy moves only from its first frame on, so this is the spawn placement).
    void Frame(RunLog& log) {
        Frames(1);
        for (auto* e : world.FindObjectsOfType<KTQ_NPC_AI>()) {
            if (std::any_of(seen.begin(), seen.end(), [e](const auto& r) { return r.Get() == e; })) continue;
            seen.emplace_back(e);
            log.spawns.push_back(
                {eng::Time::GameTime(), e->gameObject()->name, e->transform()->position(), e->transform()->rotation()});
        }
    }
    void Watch(RunLog& log, double seconds) {
        const double end = eng::Time::GameTime() + seconds - 1e-9;
        while (eng::Time::GameTime() < end) Frame(log);
    }

    // Starts the level and plays it: every `killEvery` seconds the oldest live enemy dies.
    // Records each spawn, each kill (with the tuning the enemy carried) and the most
    // enemies alive at once.
    RunLog Play(Conductor& c, double killEvery, double maxSeconds = 300) {
        RunLog log;
        c.manager->StartLevel();
        double nextKill = eng::Time::GameTime() + killEvery;
        const double end = eng::Time::GameTime() + maxSeconds;
        while (eng::Time::GameTime() < end) {
            Frame(log);
            log.maxAlive = std::max(log.maxAlive, c.spawner->ActiveEnemies);
            // Only enemies that have started (and so taken their tuning) are shot.
            auto live = LiveEnemies();
            std::erase_if(live, [](KTQ_NPC_AI* e) { return !e->Started(); });
            if (eng::Time::GameTime() >= nextKill && !live.empty()) {
                KTQ_NPC_AI* victim = live.front();
                auto* agent = victim->GetComponent<kit::EnemyAgent>();
                log.kills.push_back({eng::Time::GameTime(), victim->GetComponent<kit::Damageable>()->hitPoints,
                                     victim->GetComponent<kit::EnemyAttack>()->damage, agent->shootRange,
                                     agent->attackRange, agent->listenRange});
                Kill(victim);
                nextKill = eng::Time::GameTime() + killEvery;
            }
            if (c.gui->EnemyKilled == c.gui->TotalEnemyToKill && c.gui->TotalEnemyToKill > 0) {
                log.finished = true;
                break;
            }
        }
        return log;
    }
};

TEST_F(SpawnerTest, LevelDefinitionIsTheContainersEntryElseTheTestDefinition) {
    auto test = Level({{1}}, enemy);
    auto first = Level({{2}}, enemy), second = Level({{3}}, enemy);

    auto c = MakeConductor(test);
    EXPECT_EQ(c.spawner->CurrenLevel.get(), test.get()) << "no container: the scene's own definition";

    auto* container = Make<KTQ_DataContainerFromMenu>("Container");
    container->kTQ_LevelInfos = {first, second};
    KTQ_Constants::CurrentlySelectedLevel = 1;
    auto d = MakeConductor(test);
    EXPECT_EQ(d.spawner->CurrenLevel.get(), second.get());
    EXPECT_EQ(d.spawner->LevelNumber, 1);
    EXPECT_EQ(KTQ_NPC_Spawning_System::instance.Get(), d.spawner) << "a newer spawner replaces the registered one";

    KTQ_Constants::CurrentlySelectedLevel = 5;
    auto e = MakeConductor(test);
    EXPECT_EQ(e.spawner->CurrenLevel.get(), test.get()) << "a level past the definitions falls back";
    auto errors = LogTexts(eng::LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("level 5"), std::string::npos) << errors.back();
}

TEST_F(SpawnerTest, KillTargetIsTheSumOfAllWavesFromTheStart) {
    auto c = MakeConductor(Level({{4, 2}, {5, 2}, {3, 2}}, enemy));
    Route(3);
    Point(c.spawner, {10, 0, 0});
    Frames(2);
    EXPECT_EQ(c.gui->TotalEnemyToKill, 0) << "the spawner waits, disabled, for StartLevel";
    c.manager->StartLevel();
    EXPECT_TRUE(KTQ_GamePlayManager::GameStarted);
    Frames(1);
    EXPECT_EQ(c.gui->TotalEnemyToKill, 12);
    EXPECT_EQ(c.counter->text, "Enemy Killed 0/12");
    EXPECT_EQ(c.gui->EnemyKilled, 0);
}

// Three waves of 4, 5 and 3, cap 2: up to three alive at once (the cap test allows
// equality); wave 2 overrides health and damage, never the ranges; the next wave's delay
// starts only after the previous wave's last death.
TEST_F(SpawnerTest, ThreeWavesKeepTheCapTheirTuningAndTheirOrder) {
    auto level = Level({{4, 2, 1}, {5, 2, 3, 0, false, 250, 7}, {3, 2, 1}}, enemy, [](KTQ_LevelInfo& l) {
        l.EnemyHealth = 120;
        l.DamageOnPlayerPerShoot = 2;
        l.AttackRange = 40;
        l.ShootRange = 12;
    });
    auto c = MakeConductor(level);
    Route(3);
    Point(c.spawner, {10, 0, 0});
    Point(c.spawner, {-10, 0, 0});
    Frames(1);
    RunLog log = Play(c, 0.7);

    ASSERT_TRUE(log.finished) << log.kills.size() << " kills";
    ASSERT_EQ(log.spawns.size(), 12u);
    ASSERT_EQ(log.kills.size(), 12u);
    EXPECT_EQ(log.maxAlive, 3);
    EXPECT_EQ(c.spawner->ActiveEnemies, 0);
    EXPECT_EQ(c.spawner->TotalEnemiesToKill, 0);
    EXPECT_FALSE(KTQ_GamePlayManager::GameStarted) << "the twelfth kill ran the level-cleared routine";

    // Kills are oldest first, so kill i is the i-th spawned enemy.
    for (size_t i = 0; i < 12; ++i) {
        const bool second = i >= 4 && i < 9;
        SCOPED_TRACE("enemy " + std::to_string(i));
        EXPECT_FLOAT_EQ(log.kills[i].hitPoints, second ? 250.f : 120.f);
        EXPECT_FLOAT_EQ(log.kills[i].damage, second ? 7.f : 2.f);
        EXPECT_FLOAT_EQ(log.kills[i].shootRange, 12.f);
        EXPECT_FLOAT_EQ(log.kills[i].attackRange, 40.f);
        EXPECT_FLOAT_EQ(log.kills[i].listenRange, 40.f);
    }
    // No enemy of a wave before every enemy of the previous one died, then the delay.
    EXPECT_GE(log.spawns[4].time, log.kills[3].time + 3.0);
    EXPECT_LE(log.spawns[4].time, log.kills[3].time + 3.4);
    EXPECT_GE(log.spawns[9].time, log.kills[8].time + 1.0);
    EXPECT_LE(log.spawns[9].time, log.kills[8].time + 1.4);
}

TEST_F(SpawnerTest, LiveCapAllowsOneMoreThanItsValue) {
    struct Case {
        int cap, total, expectMax;
    } cases[] = {{0, 3, 1}, {2, 10, 3}, {5, 2, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE("cap " + std::to_string(k.cap));
        ResetGameplayStatics();
        auto c = MakeConductor(Level({{k.total, k.cap}}, enemy));
        Route(3);
        Point(c.spawner, {10, 0, 0});
        Frames(1);
        RunLog log = Play(c, 1.0);
        EXPECT_TRUE(log.finished);
        EXPECT_EQ(log.maxAlive, k.expectMax);
        for (auto* e : LiveEnemies()) Kill(e);
        world.Destroy(c.object);
        world.Destroy(c.gui->gameObject());
        Frames(1);
    }
}

TEST_F(SpawnerTest, EmptyWaveWaitsItsDelayThenMovesOn) {
    auto c = MakeConductor(Level({{0, 0, 2}, {1, 0, 1}}, enemy));
    Route(3);
    Point(c.spawner, {10, 0, 0});
    Frames(1);
    const double start = eng::Time::GameTime();
    RunLog log = Play(c, 0.5);
    ASSERT_TRUE(log.finished);
    ASSERT_EQ(log.spawns.size(), 1u);
    EXPECT_GE(log.spawns[0].time - start, 3.0) << "2 s of the empty wave, then 1 s of the next";
    EXPECT_LE(log.spawns[0].time - start, 3.4);
}

TEST_F(SpawnerTest, DefaultEnemiesReplaceTheWavesOwnTemplates) {
    eng::GameObject* other = EnemyTemplate("Default");
    auto level = Level({{2, 0}, {2, 0}}, enemy, [&](KTQ_LevelInfo& l) {
        l.UseDefaultEnemies = true;
        l.DefaultNPCSToSpawn = {other};
    });
    auto c = MakeConductor(level);
    Route(3);
    Point(c.spawner, {10, 0, 0});
    Frames(1);
    RunLog log = Play(c, 0.5);
    ASSERT_EQ(log.spawns.size(), 4u);
    for (const auto& s : log.spawns) EXPECT_EQ(s.name, "Default");
}

// Every point in view: nothing spawns; the routine re-picks every 0.1 s and takes the
// first point that leaves the view. Enemies face the world's forward direction.
TEST_F(SpawnerTest, PointsInViewAreNeverUsed) {
    auto c = MakeConductor(Level({{2, 1}}, enemy));
    Route(3);
    auto* a = Point(c.spawner, {10, 0, 0});
    auto* b = Point(c.spawner, {0, 0, 10});
    b->transform()->SetRotation(eng::Quaternion::Euler(0, 90, 0));
    Frames(1);
    a->TheSpawnPointIsUnderThePlayerView();
    b->TheSpawnPointIsUnderThePlayerView();
    c.manager->StartLevel();
    RunLog log;
    Watch(log, 3);
    EXPECT_TRUE(log.spawns.empty());

    b->TheSpawnPointIsNotUnderThePlayerView();
    Watch(log, 0.1);
    EXPECT_TRUE(log.spawns.empty()) << "a pick, then the sensor pulse and 0.1 s";
    Watch(log, 1.5);
    ASSERT_EQ(log.spawns.size(), 2u) << "both at the one point out of view";
    for (const auto& s : log.spawns) {
        EXPECT_EQ(s.position, eng::Vector3(0, 0, 10));
        EXPECT_EQ(s.rotation, eng::Quaternion::Identity());
    }
}

TEST_F(SpawnerTest, NoRegisteredPointWaitsUntilOneIsRegistered) {
    auto c = MakeConductor(Level({{1, 0}}, enemy));
    Route(3);
    Frames(1);
    c.manager->StartLevel();
    RunLog log;
    Watch(log, 2);
    EXPECT_TRUE(log.spawns.empty());
    Point(c.spawner, {4, 0, 4});
    Watch(log, 0.6);
    ASSERT_EQ(log.spawns.size(), 1u);
    EXPECT_EQ(log.spawns[0].position, eng::Vector3(4, 0, 4));
    EXPECT_EQ(c.spawner->ActiveEnemies, 1);
}

// A death reported beyond the spawned enemies (a scene-bound EnemyKilled, an enemy placed
// in the scene) takes the live count below 0; the next wave comes all the same.
TEST_F(SpawnerTest, SurplusDeathReportDoesNotStallTheNextWave) {
    auto c = MakeConductor(Level({{1, 0}, {1, 0, 1}}, enemy));
    Route(3);
    Point(c.spawner, {10, 0, 0});
    Frames(1);
    c.manager->StartLevel();
    RunLog log;
    Watch(log, 1);
    ASSERT_EQ(log.spawns.size(), 1u);
    c.spawner->EnemyKilled();
    Kill(LiveEnemies().at(0));
    EXPECT_EQ(c.spawner->ActiveEnemies, -1);
    Watch(log, 2);
    EXPECT_EQ(log.spawns.size(), 2u);
}

// EnemyKilled (a scene-bound report) frees a place under the cap: the waiting wave
// spawns its next enemy although no enemy died.
TEST_F(SpawnerTest, AnEnemyKilledReportLetsTheCappedWaveGoOn) {
    auto c = MakeConductor(Level({{2, 0}}, enemy));
    Route(3);
    Point(c.spawner, {10, 0, 0});
    Frames(1);
    c.manager->StartLevel();
    RunLog log;
    Watch(log, 2);
    ASSERT_EQ(log.spawns.size(), 1u) << "cap 0: one at a time";
    c.spawner->EnemyKilled();
    Watch(log, 0.5);
    EXPECT_EQ(log.spawns.size(), 2u);
    EXPECT_EQ(c.spawner->ActiveEnemies, 1);
}

// The wait between spawns comes after the cap wait: enemies of a wave under its cap
// come timeDelayBetweenSpawning (+ the 0.1 s after the sensor pulse) apart, and one that
// waited for a place comes that long after the death that freed it.
TEST_F(SpawnerTest, EachSpawnWaitsTheWavesDelayAfterThereIsRoom) {
    struct Case {
        Wave wave;
        double killEvery;
        const char* what;
    } cases[] = {
        {{.total = 3, .cap = 5, .between = 2}, 20, "under the cap"},
        {{.total = 3, .cap = 0, .between = 2}, 3, "each after the death before it"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ResetGameplayStatics();
        auto c = MakeConductor(Level({k.wave}, enemy));
        Route(3);
        Point(c.spawner, {10, 0, 0});
        Frames(1);
        const double start = eng::Time::GameTime();
        RunLog log = Play(c, k.killEvery, 80);
        ASSERT_EQ(log.spawns.size(), 3u);
        EXPECT_GE(log.spawns[0].time - start, 2.1 - 0.03);
        EXPECT_LE(log.spawns[0].time - start, 2.1 + 0.1) << "the spawner starts a frame after StartLevel";
        for (size_t i = 1; i < 3; ++i) {
            const double from = k.wave.cap > 0 ? log.spawns[i - 1].time : log.kills.at(i - 1).time;
            EXPECT_GE(log.spawns[i].time - from, 2.1 - 0.03) << "enemy " << i;
            EXPECT_LE(log.spawns[i].time - from, 2.1 + 0.05) << "enemy " << i;
        }
        for (auto* e : LiveEnemies()) Kill(e);
        world.Destroy(c.object);
        world.Destroy(c.gui->gameObject());
        Frames(1);
    }
}

// Each enemy's template is drawn from the whole list the wave uses (its own, or the
// level's default list), the last entry included.
TEST_F(SpawnerTest, TemplatesAreDrawnFromTheWholeList) {
    eng::GameObject* a = EnemyTemplate("A");
    eng::GameObject* b = EnemyTemplate("B");
    eng::GameObject* d = EnemyTemplate("D");
    for (bool defaults : {false, true}) {
        SCOPED_TRACE(defaults ? "the level's default list" : "the wave's own list");
        ResetGameplayStatics();
        auto level = Level({{16, 20}}, nullptr, [&](KTQ_LevelInfo& l) {
            l.WaveSetups[0].NPCSToSpawn = {a, b, d};
            if (defaults) {
                l.UseDefaultEnemies = true;
                l.DefaultNPCSToSpawn = {b, d};
            }
        });
        auto c = MakeConductor(level);
        Route(3);
        Point(c.spawner, {10, 0, 0});
        Frames(1);
        c.manager->StartLevel();
        RunLog log;
        Watch(log, 4);
        ASSERT_EQ(log.spawns.size(), 16u);
        std::set<std::string> names;
        for (const auto& s : log.spawns) names.insert(s.name);
        EXPECT_EQ(names, defaults ? (std::set<std::string>{"B", "D"}) : (std::set<std::string>{"A", "B", "D"}));
        for (auto* e : LiveEnemies()) Kill(e);
        world.Destroy(c.object);
        world.Destroy(c.gui->gameObject());
        Frames(1);
    }
}

// The player's spawn-point sensor is pulsed once before each spawn, and every 0.3 s
// while no spawn point is registered. A pulse counter: an object in the sensor's range
// that each detection moves out and each loss moves back, so every pulse raises one event.
TEST_F(SpawnerTest, ThePlayersSensorIsPulsedBeforeEachSpawnAndEveryThreeTenthsWhileNoPointIsThere) {
    struct Case {
        bool points;
        double watch;
        int spawns, minPulses, maxPulses;
    } cases[] = {
        {true, 1.0, 4, 4, 4},    // four spawns: one pulse each
        {false, 3.0, 0, 10, 11},  // no point: 0, 0.3, ... 2.7 (and 3.0 at the edge)
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.points ? "points registered" : "no point");
        ResetGameplayStatics();
        auto c = MakeConductor(Level({{4, 10}}, enemy));
        Route(3);
        int pulses = 0;
        eng::GameObject* sensorObj = nullptr;
        Batch([&] {
            sensorObj = world.CreateObject("SpawnSensor");
            sensorObj->transform()->SetPosition({0, 50, 0});
            auto* sensor = sensorObj->AddComponent<kit::RangeSensor>();
            sensor->PulseMode = kit::RangeSensor::PulseModes::Manual;
            sensor->SensorRange = 3;
            sensorObj->AddComponent<PlayerDetectSpawnpoint>();
            auto* blink = world.CreateObject("Blinker");
            blink->transform()->SetPosition({1, 50, 0});
            blink->AddComponent<eng::SphereCollider>()->radius = 0.3f;
            sensor->OnDetected.AddListener([&pulses, blink](eng::GameObject* o, kit::RangeSensor*) {
                if (o != blink) return;
                ++pulses;
                blink->transform()->SetPosition({40, 50, 0});
            });
            sensor->OnLostDetection.AddListener([&pulses, blink](eng::GameObject* o, kit::RangeSensor*) {
                if (o != blink) return;
                ++pulses;
                blink->transform()->SetPosition({1, 50, 0});
            });
        });
        if (k.points) Point(c.spawner, {10, 0, 0});
        Frames(1);
        c.manager->StartLevel();
        RunLog log;
        Watch(log, k.watch);
        EXPECT_EQ(int(log.spawns.size()), k.spawns);
        EXPECT_GE(pulses, k.minPulses);
        EXPECT_LE(pulses, k.maxPulses);
        for (auto* e : LiveEnemies()) Kill(e);
        world.Destroy(c.object);
        world.Destroy(c.gui->gameObject());
        world.Destroy(sensorObj);
        Frames(1);
    }
}

// The player's spawn-point sensor: a detected point is in view with scale 3 and its
// marker hidden; lost, it is out of view at scale 1 with its marker shown. Objects
// without a spawn point are left alone.
TEST_F(SpawnerTest, PlayerSensorMarksPointsInAndOutOfView) {
    auto c = MakeConductor(Level({}, enemy));
    PlayerDetectSpawnpoint* detector = nullptr;
    KTQ_Spawnpoint* point = nullptr;
    eng::GameObject* cube = nullptr;
    eng::GameObject* crate = nullptr;
    Batch([&] {
        auto* player = world.CreateObject("SpawnSensor");
        auto* sensor = player->AddComponent<kit::RangeSensor>();
        sensor->SensorRange = 5;
        detector = player->AddComponent<PlayerDetectSpawnpoint>();
        auto* pgo = world.CreateObject("Point");
        pgo->transform()->SetPosition({3, 0, 0});
        pgo->transform()->SetLocalScale({2, 2, 2});
        pgo->AddComponent<eng::SphereCollider>()->radius = 0.5f;
        point = pgo->AddComponent<KTQ_Spawnpoint>();
        cube = world.CreateObject("Cube", pgo->transform());
        point->DebugCube = cube;
        crate = world.CreateObject("Crate");
        crate->transform()->SetPosition({0, 0, 2});
        crate->AddComponent<eng::BoxCollider>();
    });
    EXPECT_EQ(PlayerDetectSpawnpoint::Instance.Get(), detector);
    Frames(1);
    EXPECT_FALSE(point->gameObject()->activeSelf()) << "a point hides until its group is chosen";
    point->RegisterEnemySpawnPoint();
    ASSERT_EQ(c.spawner->kTQ_Spawnpoints.size(), 1u);
    Frames(1);
    EXPECT_TRUE(point->UnderplayerView);
    EXPECT_EQ(point->transform()->localScale(), eng::Vector3(3, 3, 3));
    EXPECT_FALSE(cube->activeSelf());
    EXPECT_EQ(crate->transform()->localScale(), eng::Vector3(1, 1, 1));

    point->transform()->SetPosition({30, 0, 0});
    Frames(1);
    EXPECT_FALSE(point->UnderplayerView);
    EXPECT_EQ(point->transform()->localScale(), eng::Vector3(1, 1, 1));
    EXPECT_TRUE(cube->activeSelf());
}

// The player's real sensor drives the choice: a point it sees (scale 3) is never used;
// once the player turns to it and away from the other, it is lost (scale 1) and used,
// and the other, now seen, is not.
TEST_F(SpawnerTest, PointsThePlayersSensorSeesAreSkippedUntilLost) {
    auto c = MakeConductor(Level({{5, 4}, {3, 2}}, enemy));
    Route(3);
    eng::GameObject* player = nullptr;
    KTQ_Spawnpoint *near = nullptr, *far = nullptr;
    Batch([&] {
        player = world.CreateObject("SpawnSensor");
        player->AddComponent<kit::RangeSensor>()->SensorRange = 5;
        player->AddComponent<PlayerDetectSpawnpoint>();
        for (auto [slot, x] : {std::pair{&near, 3.f}, std::pair{&far, 30.f}}) {
            auto* go = world.CreateObject("Point");
            go->transform()->SetPosition({x, 0, 0});
            go->AddComponent<eng::SphereCollider>()->radius = 0.5f;
            *slot = go->AddComponent<KTQ_Spawnpoint>();
        }
    });
    Frames(1);
    near->RegisterEnemySpawnPoint();  // as the chosen group does
    far->RegisterEnemySpawnPoint();
    c.manager->StartLevel();
    RunLog log;
    Watch(log, 2);
    ASSERT_EQ(log.spawns.size(), 5u) << "the first wave, cap 4: all five alive";
    for (const auto& s : log.spawns) EXPECT_EQ(s.position, far->transform()->position());
    EXPECT_TRUE(near->UnderplayerView);
    EXPECT_EQ(near->transform()->localScale(), eng::Vector3(3, 3, 3));
    EXPECT_EQ(far->transform()->localScale(), eng::Vector3(1, 1, 1));

    player->transform()->SetPosition({27, 0, 0});
    Frames(2);
    EXPECT_FALSE(near->UnderplayerView);
    EXPECT_EQ(near->transform()->localScale(), eng::Vector3(1, 1, 1));
    EXPECT_EQ(far->transform()->localScale(), eng::Vector3(3, 3, 3));
    for (auto* e : LiveEnemies()) Kill(e);
    Watch(log, 2);
    ASSERT_EQ(log.spawns.size(), 8u);
    for (size_t i = 5; i < 8; ++i) EXPECT_EQ(log.spawns[i].position, near->transform()->position()) << i;
}
