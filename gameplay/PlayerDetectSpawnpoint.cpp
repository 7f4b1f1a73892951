// The player's spawn-point sensor; see PlayerDetectSpawnpoint.h.
#include "gameplay/PlayerDetectSpawnpoint.h"

#include "engine/Log.h"
#include "gameplay/KTQ_Spawnpoint.h"

// Turns the range sensor's detect and lose events into calls on the detected object's
// KTQ_Spawnpoint. Awake tries the hookup first and sensorConnected keeps the result, so Start
// retries only after a failure and warns if the retry fails too.
void PlayerDetectSpawnpoint::Awake() {
    Instance = this;
    sensorConnected = ConnectSensorDetection(this, Sensor());
}

void PlayerDetectSpawnpoint::Start() {
    // A sensor added after this component (objects built in code) is connected now.
    if (!sensorConnected) sensorConnected = ConnectSensorDetection(this, Sensor());
    if (!sensorConnected)
        eng::Log::Warning("PlayerDetectSpawnpoint on '" + gameObject()->name + "' has no range sensor beside it");
}

void PlayerDetectSpawnpoint::DectectedBySensor(eng::GameObject* Target, kit::RangeSensor* sensor) {
    if (!Target) return;
    // Detected objects without a KTQ_Spawnpoint are left alone, scale included.
    if (auto* point = Target->GetComponent<KTQ_Spawnpoint>()) {
        point->TheSpawnPointIsUnderThePlayerView();
        // The scale is set, not multiplied, so a repeated detection leaves 3, not 9.
        Target->transform()->SetLocalScale(eng::Vector3(3, 3, 3));
    }
}

void PlayerDetectSpawnpoint::RemovedFromDection(eng::GameObject* Target, kit::RangeSensor* sensor) {
    if (!Target) return;
    if (auto* point = Target->GetComponent<KTQ_Spawnpoint>()) {
        point->TheSpawnPointIsNotUnderThePlayerView();
        Target->transform()->SetLocalScale(eng::Vector3(1, 1, 1));
    }
}
