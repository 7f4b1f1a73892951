// The enemy layer; see KTQ_NPC_AI.h.
#include "gameplay/KTQ_NPC_AI.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "gameplay/KTQ_GamePlayManager.h"
#include "gameplay/KTQ_HudHooks.h"
#include "gameplay/KTQ_NPC_Body.h"
#include "gameplay/KTQ_NPC_Spawning_System.h"
#include "kits/radar/RadarMarker.h"
#include "kits/sensors/RangeSensor.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/EnemyAttack.h"
#include "kits/shooter/WaypointGroup.h"

void KTQ_NPC_AI::Describe(eng::Fields<KTQ_NPC_AI>& f) {
    f.Add("WaypointGroup", &KTQ_NPC_AI::WaypointGroup);
    f.Method("NPCDie", &KTQ_NPC_AI::NPCDie);
}

void KTQ_NPC_AI::ConnectSensor() {
    if (sensorConnected) return;
    sensorConnected = ConnectSensorDetection(this, GetComponent<kit::RangeSensor>());
}

void KTQ_NPC_AI::Awake() { ConnectSensor(); }

void KTQ_NPC_AI::Start() {
    // A sensor added after this component (code-built enemies) is connected now.
    ConnectSensor();
    if (!sensorConnected)
        eng::Log::Warning("KTQ_NPC_AI on '" + gameObject()->name + "' has no range sensor beside it");
    StartCoroutine(TakeRouteAndTuning());
}

eng::Routine KTQ_NPC_AI::TakeRouteAndTuning() {
    // Without a spawner yet the enemy waits; with one it takes its tuning at once, before
    // anything can hurt it (a later copy would overwrite its damage).
    if (!KTQ_NPC_Spawning_System::instance)
        co_await eng::WaitUntil([] { return bool(KTQ_NPC_Spawning_System::instance); });
    auto* agent = GetComponent<kit::EnemyAgent>();

    if (KTQ_GamePlayManager* manager = KTQ_GamePlayManager::instance.Get()) {
        if (auto* damage = GetComponent<kit::Damageable>()) damage->hitPoints = float(manager->EnemyHealth);
        if (agent) {
            agent->shootRange = float(manager->ShootRange);
            agent->attackRange = float(manager->AttackRange);
            agent->listenRange = float(manager->AttackRange);
        }
        if (auto* attack = GetComponent<kit::EnemyAttack>()) attack->damage = float(manager->DamageOnPlayerPerShoot);
    } else {
        eng::Log::Warning("KTQ_NPC_AI on '" + gameObject()->name + "': no gameplay manager to take the tuning from");
    }

    // An enemy placed in the scene may start in the same frame as the patrol routes, before
    // they have registered: it waits for the first one rather than standing idle for good.
    if (KTQ_NPC_Spawning_System::instance->wayPointGroup.empty())
        co_await eng::WaitUntil([] {
            auto* spawner = KTQ_NPC_Spawning_System::instance.Get();
            return spawner && !spawner->wayPointGroup.empty();
        });
    const auto& routes = KTQ_NPC_Spawning_System::instance->wayPointGroup;
    const int pick = eng::Random::Range(0, int(routes.size()));
    WaypointGroup = routes[size_t(pick)];
    kit::WaypointGroup* route = WaypointGroup.Get();
    if (agent) {
        agent->waypointGroup = route;
        // Waypoint 0 is never the first one visited.
        const int n = route ? route->Count() : 0;
        if (n >= 2) agent->firstWaypoint = eng::Random::Range(1, n);
    }
}

void KTQ_NPC_AI::NPCDie() {
    // The kit raises its death event once; a second wiring must not count the enemy twice.
    if (deathBooked) return;
    deathBooked = true;

    if (auto* spawner = KTQ_NPC_Spawning_System::instance.Get()) spawner->ActiveEnemies = spawner->ActiveEnemies - 1;
    KTQ_HudHooks::Current().Enemykilled();
    if (auto* sensor = GetComponent<kit::RangeSensor>()) sensor->Pulse();
    if (auto* marker = gameObject()->GetComponentInChildren<kit::RadarMarker>(true)) marker->hideInRadar = true;
    if (auto* manager = KTQ_GamePlayManager::instance.Get()) manager->SpawnPickAbleGun(transform()->position());
}

void KTQ_NPC_AI::DectectedBySensor(eng::GameObject* Target, kit::RangeSensor* sensor) {
    if (!Target) return;
    if (auto* body = Target->GetComponent<KTQ_NPC_Body>()) body->StartFollowingPlayer();
}

void KTQ_NPC_AI::RemovedFromDection(eng::GameObject* Target, kit::RangeSensor* sensor) {}
