// See RegisterGameplay.h.
#include "gameplay/RegisterGameplay.h"

#include "engine/GameObject.h"
#include "gameplay/KTQ_EnemyMonsterPlant.h"
#include "gameplay/KTQ_GamePlayManager.h"
#include "gameplay/KTQ_NPC_AI.h"
#include "gameplay/KTQ_NPC_Body.h"
#include "gameplay/KTQ_NPC_RagdollSetter.h"
#include "gameplay/KTQ_NPC_Spawning_System.h"
#include "gameplay/KTQ_PlayerSpawnPoints.h"
#include "gameplay/KTQ_Spawnpoint.h"
#include "gameplay/KTQ_WayPointRegistery.h"
#include "gameplay/PlayerDetectSpawnpoint.h"

// Ties each level-play component class to the string by which scene data names it. The strings are
// plain literals, not derived from the types, so a class can be renamed as long as its string
// stays. A new level-play component needs both its include and an Add line here before scenes can
// name it.
void RegisterGameplayComponents() {
    eng::ComponentRegistry::Add<KTQ_GamePlayManager>("KTQ_GamePlayManager");
    eng::ComponentRegistry::Add<KTQ_NPC_Spawning_System>("KTQ_NPC_Spawning_System");
    eng::ComponentRegistry::Add<KTQ_PlayerSpawnPoints>("KTQ_PlayerSpawnPoints");
    eng::ComponentRegistry::Add<KTQ_Spawnpoint>("KTQ_Spawnpoint");
    eng::ComponentRegistry::Add<PlayerDetectSpawnpoint>("PlayerDetectSpawnpoint");
    eng::ComponentRegistry::Add<KTQ_WayPointRegistery>("KTQ_WayPointRegistery");
    eng::ComponentRegistry::Add<KTQ_NPC_AI>("KTQ_NPC_AI");
    eng::ComponentRegistry::Add<KTQ_NPC_Body>("KTQ_NPC_Body");
    eng::ComponentRegistry::Add<KTQ_NPC_RagdollSetter>("KTQ_NPC_RagdollSetter");
    eng::ComponentRegistry::Add<KTQ_EnemyMonsterPlant>("KTQ_EnemyMonsterPlant");
}
