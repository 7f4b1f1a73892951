// Enemy spawn point; see KTQ_Spawnpoint.h. Depends on the group and the wave spawner.
#include "gameplay/KTQ_Spawnpoint.h"

#include "engine/Gizmos.h"
#include "engine/Log.h"
#include "gameplay/KTQ_NPC_Spawning_System.h"
#include "gameplay/KTQ_PlayerSpawnPoints.h"

// Keeps a point dormant until its group is chosen: Start hands it to the group, which later calls
// RegisterEnemySpawnPoint to pass it to the wave spawner. From then on the two view methods flip
// the flag that the spawner reads at each pick.
void KTQ_Spawnpoint::Start() {
    // The nearest group upwards, whatever the activation of the parents.
    KTQ_PlayerSpawnPoints* group = nullptr;
    for (eng::Transform* t = transform(); t && !group; t = t->parent())
        group = t->gameObject()->GetComponent<KTQ_PlayerSpawnPoints>();
    if (group)
        group->kTQ_Spawnpoints.emplace_back(this);
    else
        eng::Log::Warning("Spawn point '" + gameObject()->name + "' has no player spawn point group above it");
    // Must follow the joining: the group's list is how the inactive point is reached again.
    gameObject()->SetActive(false);
}

void KTQ_Spawnpoint::RegisterEnemySpawnPoint() {
    if (auto* spawner = KTQ_NPC_Spawning_System::instance.Get())
        spawner->kTQ_Spawnpoints.emplace_back(this);
    else
        eng::Log::Warning("Spawn point '" + gameObject()->name + "' found no wave spawner to register with");
    gameObject()->SetActive(true);
}

void KTQ_Spawnpoint::TheSpawnPointIsUnderThePlayerView() {
    // While this is true, a spawner that picks the point waits 0.1 s and picks again.
    UnderplayerView = true;
    if (auto* cube = DebugCube.Get()) cube->SetActive(false);
}

void KTQ_Spawnpoint::TheSpawnPointIsNotUnderThePlayerView() {
    UnderplayerView = false;
    if (auto* cube = DebugCube.Get()) cube->SetActive(true);
}

void KTQ_Spawnpoint::OnDrawGizmos() {
    eng::Gizmos::color = GizmosColor;
    eng::Gizmos::DrawWireCube(transform()->position(), eng::Vector3(0.5f, 10, 0.5f));
}
