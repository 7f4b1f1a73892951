// Player spawn point group; see KTQ_PlayerSpawnPoints.h. Depends on the gameplay manager
// and the enemy spawn points.
#include "gameplay/KTQ_PlayerSpawnPoints.h"

#include "engine/Gizmos.h"
#include "engine/Log.h"
#include "gameplay/KTQ_GamePlayManager.h"
#include "gameplay/KTQ_Spawnpoint.h"

void KTQ_PlayerSpawnPoints::Awake() { kTQ_Spawnpoints.clear(); }

void KTQ_PlayerSpawnPoints::Start() {
    if (auto* manager = KTQ_GamePlayManager::instance.Get())
        manager->kTQ_PlayerSpawnpoints.emplace_back(this);
    else
        eng::Log::Warning("Player spawn point group '" + gameObject()->name + "' found no gameplay manager");
}

void KTQ_PlayerSpawnPoints::EnableAllChilderenSpawnPoints() {
    // A copy: registering never changes this list, but a point may be gone.
    auto points = kTQ_Spawnpoints;
    for (auto& p : points)
        if (auto* point = p.Get()) point->RegisterEnemySpawnPoint();
}

void KTQ_PlayerSpawnPoints::OnDrawGizmos() {
    eng::Gizmos::color = GizmosColor;
    eng::Gizmos::DrawWireSphere(transform()->position(), 0.5f);
}
