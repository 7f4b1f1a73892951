// The game's layer on the enemies: the route and tuning an enemy takes when it starts
// (and its wait for a spawner), the death booked once with its side effects, the
// alerting of the bodies an enemy's sensor sees, a copied live enemy, the ragdoll
// collider set-up, and the plant monster's attack cycle.
#include <gtest/gtest.h>

#include <set>

#include "engine/animator/Animator.h"
#include "engine/Time.h"
#include "gameplay/KTQ_EnemyMonsterPlant.h"
#include "gameplay/KTQ_NPC_RagdollSetter.h"
#include "kits/shooter/BodyPart.h"
#include "tests/gameplay/GameplayTestSupport.h"

using namespace gameplaytest;

struct EnemyTest : GameplayTest {
    // The template with a collider, so that other enemies' sensors can find its body.
    eng::GameObject* enemy = [this] {
        eng::GameObject* t = EnemyTemplate();
        t->AddComponent<eng::SphereCollider>()->radius = 0.5f;
        return t;
    }();

    KTQ_NPC_AI* Spawn(const eng::Vector3& at) {
        return world.Instantiate(enemy, at, eng::Quaternion::Identity())->GetComponent<KTQ_NPC_AI>();
    }
    static kit::EnemyAgent* Agent(KTQ_NPC_AI* e) { return e->GetComponent<kit::EnemyAgent>(); }

    // A plant with a manually pulsed sensor of range 5, and a target at `targetAt`.
    struct PlantRig {
        eng::Animator* anim = nullptr;
        kit::RangeSensor* sensor = nullptr;
        KTQ_EnemyMonsterPlant* plant = nullptr;
        eng::GameObject* target = nullptr;
    };
    PlantRig MakePlant(const eng::Vector3& targetAt) {
        PlantRig r;
        Batch([&] {
            auto* go = world.CreateObject("Plant");
            r.anim = go->AddComponent<eng::Animator>();
            r.sensor = go->AddComponent<kit::RangeSensor>();
            r.sensor->PulseMode = kit::RangeSensor::PulseModes::Manual;
            r.sensor->SensorRange = 5;
            r.plant = go->AddComponent<KTQ_EnemyMonsterPlant>();
            r.target = world.CreateObject("Player");
            r.target->transform()->SetPosition(targetAt);
            r.target->AddComponent<eng::SphereCollider>();
        });
        Frames(1);
        return r;
    }
};

TEST_F(EnemyTest, RouteIsOneOfTheRegisteredAndItsFirstWaypointIsNeverZero) {
    MakeConductor(Level({}, nullptr));
    kit::WaypointGroup* five = Route(5);
    kit::WaypointGroup* two = Route(2, {0, 0, 50});
    Frames(1);
    std::vector<KTQ_NPC_AI*> enemies;
    for (int i = 0; i < 60; ++i) enemies.push_back(Spawn({float(i) * 3, 0, -20}));
    Frames(2);
    std::set<int> firstOnFive;
    std::set<const kit::WaypointGroup*> routes;
    for (KTQ_NPC_AI* e : enemies) {
        kit::EnemyAgent* agent = Agent(e);
        ASSERT_EQ(agent->waypointGroup.Get(), e->WaypointGroup.Get());
        routes.insert(e->WaypointGroup.Get());
        if (e->WaypointGroup.Get() == five) firstOnFive.insert(agent->firstWaypoint);
        if (e->WaypointGroup.Get() == two) {
            EXPECT_EQ(agent->firstWaypoint, 1);
        }
    }
    EXPECT_EQ(routes, (std::set<const kit::WaypointGroup*>{five, two}));
    EXPECT_EQ(firstOnFive, (std::set<int>{1, 2, 3, 4}));
}

// Tuning is copied once, as floats, with the listening range equal to the attack range;
// an enemy that starts before any spawner exists waits and takes what holds then.
TEST_F(EnemyTest, EnemyWaitsForASpawnerAndCopiesTheTuningOnce) {
    KTQ_NPC_AI* early = Spawn({0, 0, 0});
    Frames(3);
    EXPECT_FALSE(early->WaypointGroup);
    EXPECT_FLOAT_EQ(early->GetComponent<kit::Damageable>()->hitPoints, 100);

    auto c = MakeConductor(Level({}, nullptr));
    kit::WaypointGroup* route = Route(3);
    c.manager->EnemyHealth = 250;
    c.manager->AttackRange = 40;
    c.manager->ShootRange = 12;
    c.manager->DamageOnPlayerPerShoot = 7;
    Frames(2);
    auto check = [&](KTQ_NPC_AI* e) {
        kit::EnemyAgent* agent = Agent(e);
        EXPECT_EQ(e->WaypointGroup.Get(), route);
        EXPECT_FLOAT_EQ(e->GetComponent<kit::Damageable>()->hitPoints, 250);
        EXPECT_FLOAT_EQ(e->GetComponent<kit::EnemyAttack>()->damage, 7);
        EXPECT_FLOAT_EQ(agent->shootRange, 12);
        EXPECT_FLOAT_EQ(agent->attackRange, 40);
        EXPECT_FLOAT_EQ(agent->listenRange, 40);
    };
    check(early);
    KTQ_NPC_AI* later = Spawn({5, 0, 0});
    Frames(1);
    check(later);

    c.manager->EnemyHealth = 999;
    c.manager->DamageOnPlayerPerShoot = 50;
    Frames(3);
    check(early);
    check(later);
}

// An enemy placed in the scene starts with the patrol routes, possibly before they
// register: it still gets one.
TEST_F(EnemyTest, EnemyPlacedBeforeTheRoutesStillGetsOne) {
    MakeConductor(Level({}, nullptr));
    KTQ_NPC_AI* placed = nullptr;
    kit::WaypointGroup* route = nullptr;
    Batch([&] {
        placed = Spawn({0, 0, 0});
        auto* go = world.CreateObject("Route");
        for (int i = 0; i < 3; ++i) world.CreateObject("W", go->transform())->transform()->SetLocalPosition({0, 0, float(i)});
        route = go->AddComponent<kit::WaypointGroup>();
        go->AddComponent<KTQ_WayPointRegistery>();
    });
    Frames(2);
    EXPECT_EQ(placed->WaypointGroup.Get(), route);
    EXPECT_EQ(Agent(placed)->waypointGroup.Get(), route);
}

// A death lowers the live count and raises the kill count once, however often the
// handler runs; the dying enemy's sensor looks around once more and alerts the bodies
// it finds; its radar marker hides; a pickup (chance 100) lies where it died.
TEST_F(EnemyTest, DeathIsBookedOnceAlertsNearbyBodiesAndLeavesAPickup) {
    auto c = MakeConductor(Level({}, nullptr, [](KTQ_LevelInfo& l) { l.WeaponSpawnPosibillity = 100; }));
    c.manager->PickAbleGun = world.CreateObject("PickUp");
    Route(3);
    KTQ_NPC_AI* dying = Spawn({0, 0, 0});
    KTQ_NPC_AI* near = Spawn({3, 0, 0});
    KTQ_NPC_AI* far = Spawn({12, 0, 0});
    Frames(2);
    c.spawner->ActiveEnemies = 3;
    c.gui->TotalEnemyToKill = 10;
    const eng::Vector3 at = dying->transform()->position();

    Kill(dying);
    EXPECT_EQ(c.spawner->ActiveEnemies, 2);
    EXPECT_EQ(c.gui->EnemyKilled, 1);
    EXPECT_TRUE(Agent(near)->huntPlayer);
    EXPECT_FALSE(Agent(far)->huntPlayer);
    EXPECT_TRUE(dying->GetComponentInChildren<kit::RadarMarker>(true)->hideInRadar);
    ASSERT_TRUE(c.manager->gunPickUp);
    EXPECT_EQ(c.manager->gunPickUp->transform()->position(), at);

    Kill(dying);
    dying->NPCDie();
    EXPECT_EQ(c.spawner->ActiveEnemies, 2);
    EXPECT_EQ(c.gui->EnemyKilled, 1);
}

// During an enemy's life its sensor alerts each body it newly detects; a body that
// leaves detection stays alerted.
TEST_F(EnemyTest, ABodyOnceDetectedFollowsThePlayerForGood) {
    MakeConductor(Level({}, nullptr));
    Route(3);
    KTQ_NPC_AI* watcher = Spawn({0, 0, 0});
    KTQ_NPC_AI* other = Spawn({20, 0, 0});
    Frames(2);
    auto* sensor = watcher->GetComponent<kit::RangeSensor>();
    sensor->Pulse();
    EXPECT_FALSE(Agent(other)->huntPlayer);
    EXPECT_FALSE(Agent(watcher)->huntPlayer) << "a sensor never detects its own enemy";
    other->transform()->SetPosition({2, 0, 0});
    sensor->Pulse();
    EXPECT_TRUE(Agent(other)->huntPlayer);
    other->transform()->SetPosition({30, 0, 0});
    sensor->Pulse();
    Frames(5);
    EXPECT_TRUE(Agent(other)->huntPlayer);
}

// A copy of an enemy that is already alive in the scene listens to its own sensor and
// books its own death.
TEST_F(EnemyTest, ACopiedLiveEnemyHasItsOwnSensorAndDeath) {
    auto c = MakeConductor(Level({}, nullptr));
    Route(3);
    KTQ_NPC_AI* original = Spawn({0, 0, 0});
    Frames(2);
    Kill(original);
    eng::GameObject* copyObj = world.Instantiate(original->gameObject(), {50, 0, 0}, eng::Quaternion::Identity());
    copyObj->GetComponent<kit::Damageable>()->dead = false;
    KTQ_NPC_AI* copy = copyObj->GetComponent<KTQ_NPC_AI>();
    KTQ_NPC_AI* body = Spawn({52, 0, 0});
    Frames(2);
    copy->GetComponent<kit::RangeSensor>()->Pulse();
    EXPECT_TRUE(Agent(body)->huntPlayer);
    const int killed = c.gui->EnemyKilled;
    copy->NPCDie();
    EXPECT_EQ(c.gui->EnemyKilled, killed + 1);
}

// Colliders on the setter's object and its active children get a body part (an existing
// one is kept) reporting to the agent above; an inactive child is left out.
TEST_F(EnemyTest, RagdollSetUpGivesEachActiveColliderABodyPartOfTheAgent) {
    eng::GameObject *root = nullptr, *model = nullptr, *head = nullptr, *arm = nullptr, *hidden = nullptr;
    kit::BodyPart* kept = nullptr;
    KTQ_NPC_RagdollSetter* setter = nullptr;
    Batch([&] {
        root = world.CreateObject("Enemy");
        root->AddComponent<kit::EnemyAgent>();
        model = world.CreateObject("Model", root->transform());
        model->AddComponent<eng::CapsuleCollider>();
        setter = model->AddComponent<KTQ_NPC_RagdollSetter>();
        head = world.CreateObject("Head", model->transform());
        head->AddComponent<eng::SphereCollider>();
        kept = head->AddComponent<kit::BodyPart>();
        arm = world.CreateObject("Arm", model->transform());
        arm->AddComponent<eng::BoxCollider>();
        hidden = world.CreateObject("Hidden", model->transform());
        hidden->AddComponent<eng::BoxCollider>();
        hidden->SetActive(false);
    });
    setter->SetUpTheRagdoll();
    EXPECT_EQ(setter->AllColliders.size(), 3u);
    for (eng::GameObject* go : {model, head, arm}) {
        SCOPED_TRACE(go->name);
        std::vector<kit::BodyPart*> parts = go->GetComponents<kit::BodyPart>();
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0]->agent.Get(), root->GetComponent<kit::EnemyAgent>());
    }
    EXPECT_EQ(head->GetComponent<kit::BodyPart>(), kept);
    EXPECT_FALSE(hidden->GetComponent<kit::BodyPart>());
}

// The plant attacks 1 or 2 whole seconds (both come) after a detection and again after each reset;
// a lost detection ends the attack at once and for good.
TEST_F(EnemyTest, PlantAttacksOneOrTwoSecondsAfterDetectionUntilTheTargetIsLost) {
    auto [anim, sensor, plant, target] = MakePlant({20, 0, 0});
    EXPECT_EQ(plant->Anim.Get(), anim);
    // Time from now until "Attack" turns true, or -1 within `limit` seconds.
    auto untilAttack = [&](double limit) {
        const double start = eng::Time::GameTime();
        while (eng::Time::GameTime() - start < limit) {
            Frames(1);
            if (anim->GetBool("Attack")) return eng::Time::GameTime() - start;
        }
        return -1.0;
    };
    target->transform()->SetPosition({2, 0, 0});
    sensor->Pulse();
    std::set<int> waits;
    for (int pass = 0; pass < 12; ++pass) {
        SCOPED_TRACE("attack " + std::to_string(pass));
        const double t = untilAttack(3);
        const bool one = t > 0.99 && t < 1.03, two = t > 1.99 && t < 2.03;
        EXPECT_TRUE(one || two) << t;
        if (one || two) waits.insert(one ? 1 : 2);
        plant->DisableAttack();  // the end of the attack animation
    }
    EXPECT_EQ(waits, (std::set<int>{1, 2})) << "the wait is drawn anew each time, both lengths come";
    Seconds(0.5);
    target->transform()->SetPosition({20, 0, 0});
    sensor->Pulse();
    EXPECT_FALSE(anim->GetBool("Attack"));
    EXPECT_LT(untilAttack(5), 0) << "no attack after the target was lost";
}

// A target lost while the attack plays: "Attack" drops at once, without waiting for the
// animation's end, and no attack follows.
TEST_F(EnemyTest, PlantLosingItsTargetMidAttackDropsTheAttackAtOnce) {
    auto [anim, sensor, plant, target] = MakePlant({2, 0, 0});
    sensor->Pulse();
    for (int i = 0; i < 150 && !anim->GetBool("Attack"); ++i) Frames(1);
    ASSERT_TRUE(anim->GetBool("Attack")) << "attacking within 3 s";
    target->transform()->SetPosition({20, 0, 0});
    sensor->Pulse();
    EXPECT_FALSE(anim->GetBool("Attack"));
    for (int i = 0; i < 250; ++i) {
        Frames(1);
        ASSERT_FALSE(anim->GetBool("Attack")) << "attacked again after " << (i + 1) * 0.02 << " s";
    }
}
