// The wave spawner of a level scene: fixes the level definition when the scene loads (the
// data container's entry, else the scene's test definition) and, once the level starts,
// runs its waves as one routine, spawning each enemy at a registered spawn point out of
// the player's view. Counts the enemies it has alive; the HUD counts kills.
// Depends on the engine (routines, random, instantiation), core/ level data, kits/shooter.
#pragma once
#include <vector>

#include "core/KTQ_LevelInfo.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "gameplay/KTQ_Spawnpoint.h"
#include "gameplay/PlayerDetectSpawnpoint.h"
namespace kit {
class WaypointGroup;
}

class KTQ_NPC_Spawning_System : public eng::Component {
public:
    static inline thread_local eng::Ref<KTQ_NPC_Spawning_System> instance;
    eng::AssetRef<KTQ_LevelInfo> CurrenLevel;  // the definition this level plays, fixed at creation
    int LevelNumber = 0;                       // the selected level at creation
    std::vector<eng::Ref<KTQ_Spawnpoint>> kTQ_Spawnpoints;  // registered points; only ever added to
    std::vector<eng::Ref<kit::WaypointGroup>> wayPointGroup;  // patrol routes; only ever added to
    int TotalEnemiesToKill = 0;  // enemies of the current wave still to spawn
    int ActiveEnemies = 0;       // spawned enemies alive: +1 at a spawn, -1 at a death
    eng::AssetRef<KTQ_LevelInfo> TestLevelInfo;  // the scene's own definition
    eng::Ref<PlayerDetectSpawnpoint> playerDetectSpawnpoint;

    // Registers instance (replacing any earlier one), starts both lists empty and
    // chooses the level definition.
    void Awake() override;
    // When StartLevel first enables the spawner: starts the wave routine, then adds every
    // wave's enemies to the HUD's kill target, refreshing its counter after each.
    void Start() override;
    // The wave routine.
    eng::Routine StartSpawningNPCs();
    // One spawned enemy fewer alive.
    void EnemyKilled();

    static void Describe(eng::Fields<KTQ_NPC_Spawning_System>& f) {
        f.Add("TestLevelInfo", &KTQ_NPC_Spawning_System::TestLevelInfo);
        f.Method("EnemyKilled", &KTQ_NPC_Spawning_System::EnemyKilled);
    }

private:
    // An immediate detection pass of the player's spawn-point sensor.
    void PulsePlayerSensor();
    bool HasLiveSpawnPoint() const;
};
