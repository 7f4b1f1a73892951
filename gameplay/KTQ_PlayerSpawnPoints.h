// A player spawn point group: a place where the player can start a level, with the enemy
// spawn points below it. Joins the gameplay manager's list when the level starts; the
// manager enables the points of the one group it chooses. Depends on the engine.
#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

class KTQ_Spawnpoint;

class KTQ_PlayerSpawnPoints : public eng::Component {
public:
    eng::Color GizmosColor = eng::Color::White();
    // The spawn points below this group, in the order in which they started.
    std::vector<eng::Ref<KTQ_Spawnpoint>> kTQ_Spawnpoints;

    void Awake() override;
    // Appends this group to the gameplay manager's groups.
    void Start() override;
    // Registers each of this group's spawn points with the wave spawner, in list order.
    void EnableAllChilderenSpawnPoints();
    // Editor marker: a sphere of radius 0.5 at the group.
    void OnDrawGizmos() override;

    static void Describe(eng::Fields<KTQ_PlayerSpawnPoints>& f) {
        f.Add("GizmosColor", &KTQ_PlayerSpawnPoints::GizmosColor);
        f.Method("EnableAllChilderenSpawnPoints", &KTQ_PlayerSpawnPoints::EnableAllChilderenSpawnPoints);
    }
};
