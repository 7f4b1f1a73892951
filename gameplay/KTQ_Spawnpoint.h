// An enemy spawn point below a player spawn point group: joins its group and hides when
// the level starts, is registered with the wave spawner only when its group is chosen, and
// knows whether the player's spawn-point sensor sees it (such a point is never used).
// Depends on the engine (components, gizmos).
#pragma once
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

class KTQ_Spawnpoint : public eng::Component {
public:
    eng::Color GizmosColor = eng::Color::White();
    bool UnderplayerView = false;         // true while the player's sensor detects this point
    eng::Ref<eng::GameObject> DebugCube;  // marker: shown while out of view

    // Joins the nearest group among this object and its parents, then deactivates this
    // object, so that no point can be detected before its group is chosen.
    void Start() override;
    // Appends this point to the wave spawner's points and activates this object.
    void RegisterEnemySpawnPoint();
    void TheSpawnPointIsUnderThePlayerView();
    void TheSpawnPointIsNotUnderThePlayerView();
    // Editor marker: a box 0.5 wide, 10 high, 0.5 deep at the point.
    void OnDrawGizmos() override;

    static void Describe(eng::Fields<KTQ_Spawnpoint>& f) {
        f.Add("GizmosColor", &KTQ_Spawnpoint::GizmosColor);
        f.Add("UnderplayerView", &KTQ_Spawnpoint::UnderplayerView);
        f.Add("DebugCube", &KTQ_Spawnpoint::DebugCube);
        f.Method("RegisterEnemySpawnPoint", &KTQ_Spawnpoint::RegisterEnemySpawnPoint);
        f.Method("TheSpawnPointIsUnderThePlayerView", &KTQ_Spawnpoint::TheSpawnPointIsUnderThePlayerView);
        f.Method("TheSpawnPointIsNotUnderThePlayerView", &KTQ_Spawnpoint::TheSpawnPointIsNotUnderThePlayerView);
    }
};
