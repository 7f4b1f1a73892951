// A whole level from its scene data (tests/gameplay/level) under the headless game
// session, started on its own (no data container, as when a designer plays the level
// scene alone): the player is armed and placed, the waves run, the enemies patrol, notice
// the player and shoot at it through the shooter kit, scripted kills clear the level, and
// the store and the analytics sink hold the level's result. The same play run twice gives
// the same trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/GameSession.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/Weapon.h"
#include "kits/shooter/WeaponSet.h"
#include "tests/core/GameTestSupport.h"
#include "tests/gameplay/GameplayTestSupport.h"

namespace {

const std::string kLevelData = std::string(KTQ_SOURCE_DIR) + "/tests/gameplay/level";

struct Spawned {
    eng::Ref<KTQ_NPC_AI> enemy;
    eng::Vector3 at;
    float hitPoints = 0, damage = 0;
    bool moved = false, wentAfterPlayer = false;
};

struct LevelRun {
    std::vector<Spawned> spawned;
    int kills = 0;
    bool cleared = false;
    float playerHitPoints = 0;
    eng::Vector3 playerAt;
    size_t registeredPoints = 0;
    bool otherGroupHidden = false;
    bool heldRifle = false, heldPistol = false;
    int inHand = -1;
    std::string trace;
};

void ResetStatics() {
    gametest::ResetGameStatics();
    gameplaytest::ResetGameplayStatics();
    KTQ_GUI_Manager::EnableAutoShoot = true;
}

// Boots the session, loads the level scene (build index 1) and plays it: every 6 s the
// oldest started enemy alive is shot dead. Fills `sink` with the analytics events.
LevelRun PlayLevel(std::unique_ptr<ktq::GameSession>& session, kit::MemoryAnalyticsSink*& sink) {
    ResetStatics();
    LevelRun run;
    ktq::GameSessionOptions options;
    options.assets = std::make_shared<eng::DiskSource>(kLevelData);
    options.seed = 7;
    std::string error;
    session = ktq::GameSession::Boot(options, error);
    EXPECT_TRUE(session) << error;
    if (!session) return run;
    sink = &session->analytics().AddSink<kit::MemoryAnalyticsSink>();
    eng::World& world = session->world();
    EXPECT_TRUE(world.scenes.LoadSceneNow(1));
    EXPECT_EQ(session->loader().ErrorCount(), 0) << ktq::FaultText(session->loader());

    eng::HeadlessDriver& driver = session->headless();
    driver.RunSeconds(0.3);
    auto* spawner = KTQ_NPC_Spawning_System::instance.Get();
    auto* gui = KTQ_GUI_Manager::Instance.Get();
    auto* manager = KTQ_GamePlayManager::instance.Get();
    auto* player = manager ? manager->player.Get() : nullptr;
    EXPECT_TRUE(spawner && gui && manager && player);
    if (!spawner || !gui || !manager || !player) return run;
    run.playerAt = player->transform()->position();
    run.registeredPoints = spawner->kTQ_Spawnpoints.size();
    if (manager->kTQ_PlayerSpawnpoints.size() == 2) {
        auto& others = manager->kTQ_PlayerSpawnpoints[1]->kTQ_Spawnpoints;
        run.otherGroupHidden = others.size() == 1 && !others[0]->gameObject()->activeSelf();
    }
    auto* weapons = world.FindObjectOfType<kit::WeaponSet>();
    auto held = [weapons](int i) {
        return i < weapons->Count() && weapons->weaponOrder[size_t(i)]->GetComponent<kit::Weapon>()->haveWeapon;
    };
    run.heldRifle = held(1);
    run.heldPistol = held(2);

    // The scene's play control starts the level.
    world.Find("Play")->GetComponent<eng::Button>()->Click();

    std::ostringstream trace;
    auto* character = player->GetComponent<kit::PlayerCharacter>();
    double nextKill = eng::Time::GameTime() + 6;
    const double end = eng::Time::GameTime() + 400;
    while (eng::Time::GameTime() < end && !run.cleared) {
        driver.Frame();
        for (auto* e : world.FindObjectsOfType<KTQ_NPC_AI>()) {
            auto known = std::find_if(run.spawned.begin(), run.spawned.end(),
                                      [e](const Spawned& s) { return s.enemy.Get() == e; });
            if (known == run.spawned.end()) {
                run.spawned.push_back({e, e->transform()->position()});
                continue;
            }
            if (!e->Started()) continue;
            if (known->hitPoints == 0) {
                known->hitPoints = e->GetComponent<kit::Damageable>()->hitPoints;
                known->damage = e->GetComponent<kit::EnemyAttack>()->damage;
            }
            auto* agent = e->GetComponent<kit::EnemyAgent>();
            if (eng::Vector3::Distance(e->transform()->position(), known->at) > 1) known->moved = true;
            if (agent->mode == kit::EnemyAgent::Mode::Chase || agent->mode == kit::EnemyAgent::Mode::Attack)
                known->wentAfterPlayer = true;
        }
        if (eng::Time::GameTime() >= nextKill) {
            for (Spawned& s : run.spawned) {
                KTQ_NPC_AI* e = s.enemy.Get();
                auto* d = e ? e->GetComponent<kit::Damageable>() : nullptr;
                if (!d || d->dead || !e->Started()) continue;
                trace << eng::Time::GameTime() << " kill at " << e->transform()->position().x << ","
                      << e->transform()->position().z << " hp " << character->hitPoints << "\n";
                d->ApplyDamage(1e6f, {0, 0, 1}, player->transform()->position(), true, false);
                ++run.kills;
                nextKill = eng::Time::GameTime() + 6;
                break;
            }
        }
        run.cleared = gui->TotalEnemyToKill > 0 && gui->EnemyKilled == gui->TotalEnemyToKill;
    }
    // The level-cleared screen and the stars come 2 s after the last kill.
    driver.RunSeconds(2.5);
    run.playerHitPoints = character->hitPoints;
    run.inHand = weapons->currentWeapon;
    run.trace = trace.str();
    return run;
}

}  // namespace

TEST(LevelPlayTest, LevelSceneOnItsOwnPlaysItsTestWavesToTheEnd) {
    std::unique_ptr<ktq::GameSession> session;
    kit::MemoryAnalyticsSink* sink = nullptr;
    LevelRun run = PlayLevel(session, sink);
    ASSERT_TRUE(session);

    // Armed with the selected weapon only (no container, no equipped list), placed at
    // group 0 (first visit), whose three points alone take part.
    EXPECT_EQ(run.inHand, 1);
    EXPECT_TRUE(run.heldRifle);
    EXPECT_FALSE(run.heldPistol);
    EXPECT_LT(eng::Vector3::Distance(run.playerAt, {0, 0, 0}), 0.1f);
    EXPECT_EQ(run.registeredPoints, 3u);
    EXPECT_TRUE(run.otherGroupHidden);

    ASSERT_TRUE(run.cleared) << run.kills << " kills\n" << run.trace;
    ASSERT_EQ(run.spawned.size(), 5u);
    EXPECT_EQ(run.kills, 5);
    EXPECT_EQ(KTQ_NPC_Spawning_System::instance->ActiveEnemies, 0);
    for (size_t i = 0; i < run.spawned.size(); ++i) {
        SCOPED_TRACE("enemy " + std::to_string(i));
        const Spawned& s = run.spawned[i];
        EXPECT_GT(eng::Vector3::Distance(s.at, {0, 0, 6}), 1) << "the point in the player's view is never used";
        const bool secondWave = i >= 3;
        EXPECT_FLOAT_EQ(s.hitPoints, secondWave ? 200.f : 80.f);
        EXPECT_FLOAT_EQ(s.damage, secondWave ? 3.f : 2.f);
    }
    // The enemies fought through the shooter kit: they patrolled off their spawn points,
    // noticed the player and shot at it.
    EXPECT_TRUE(std::any_of(run.spawned.begin(), run.spawned.end(), [](const Spawned& s) { return s.moved; }));
    EXPECT_TRUE(std::any_of(run.spawned.begin(), run.spawned.end(),
                            [](const Spawned& s) { return s.wentAfterPlayer; }));
    EXPECT_LT(run.playerHitPoints, 100000.f);

    // What the level leaves behind: no head shots, so 150 bonus coins on the initial 300;
    // the next level unlocked; the cleared and in-time stars; the spawn rotation key
    // untouched on a first visit; the start and the completion reported.
    kit::SaveStore& store = session->store();
    EXPECT_EQ(store.LoadInt("COINS", -1), 450);
    EXPECT_EQ(store.LoadInt("LAST_UNLOCK_LEVEL", -1), 1);
    EXPECT_TRUE(store.LoadBool(KTQ_LevelInfoSaverAndLoader::StarKey(0, "_FIRST"), false));
    EXPECT_TRUE(store.LoadBool(KTQ_LevelInfoSaverAndLoader::StarKey(0, "_THIRD"), false));
    EXPECT_FALSE(store.HasKey("Level1"));
    ASSERT_NE(sink, nullptr);
    std::vector<std::string> names;
    for (const auto& e : sink->Events()) {
        names.push_back(e.name);
        EXPECT_EQ(e.parameters.at("levelNumber"), kit::AnalyticsValue(std::string("0"))) << e.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"LEVEL_STARTED", "LEVEL_COMPLETED"}));
    EXPECT_FALSE(KTQ_GamePlayManager::GameStarted);
    session.reset();
    ResetStatics();
}

TEST(LevelPlayTest, TheSamePlayTwiceGivesTheSameTrace) {
    std::string traces[2];
    for (std::string& t : traces) {
        std::unique_ptr<ktq::GameSession> session;
        kit::MemoryAnalyticsSink* sink = nullptr;
        t = PlayLevel(session, sink).trace;
        session.reset();
        ResetStatics();
    }
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}
