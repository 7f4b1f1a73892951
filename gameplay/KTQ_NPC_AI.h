// The game's layer on every enemy: when the enemy starts it takes a random patrol route
// from the wave spawner and the current enemy tuning from the gameplay manager (once);
// when it dies it books the death with the spawner and the HUD, alerts the enemies its
// sensor sees, leaves the radar and may leave a pickup. Through its sensor it alerts
// every enemy body it detects to go after the player.
// Depends on the engine, kits/shooter (agent, damage, attack), kits/sensors, kits/radar,
// the wave spawner, the gameplay manager and the HUD manager.
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "gameplay/ISensorDetected.h"
#include "kits/shooter/WaypointGroup.h"

class KTQ_NPC_AI : public eng::Component, public ISensorDetected {
public:
    eng::Ref<kit::WaypointGroup> WaypointGroup;  // the patrol route given at start

    // Connects the range sensor on this object to the two detection operations.
    void Awake() override;
    // Starts the start routine.
    void Start() override;
    // Once a live wave spawner exists: the manager's tuning, copied once as floats, and a
    // random registered route (first waypoint 1..n-1, never 0), waiting for the first
    // route when none has registered yet.
    eng::Routine TakeRouteAndTuning();

    // The death handler, wired to the kit's death event in the template. In this order:
    // one live enemy fewer, one kill on the HUD, a detection pass of this enemy's sensor
    // (alerting the bodies it now sees), the radar marker hidden, a pickup by chance at
    // the enemy's position. Booked once per enemy, however often it is called.
    void NPCDie();

    // A newly detected object that carries a KTQ_NPC_Body makes that body's enemy follow
    // the player.
    void DectectedBySensor(eng::GameObject* Target, kit::RangeSensor* sensor) override;
    // Nothing: an alerted enemy stays alerted.
    void RemovedFromDection(eng::GameObject* Target, kit::RangeSensor* sensor) override;

    bool DeathBooked() const { return deathBooked; }

    static void Describe(eng::Fields<KTQ_NPC_AI>& f);  // in the source: needs the complete types

private:
    void ConnectSensor();
    InstanceFlag sensorConnected;
    InstanceFlag deathBooked;
};
