// The component on the player's spawn-point sensor: marks enemy spawn points within or
// out of the player's view as the range sensor beside it detects and loses them, and
// scales a detected point's object to 3 (1 again when lost). A singleton.
// Depends on the engine, kits/sensors and ISensorDetected.
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "gameplay/ISensorDetected.h"

class PlayerDetectSpawnpoint : public eng::Component, public ISensorDetected {
public:
    static inline thread_local eng::Ref<PlayerDetectSpawnpoint> Instance;

    // Registers Instance (replacing any earlier one) and connects the range sensor on this
    // object to the two detection operations.
    void Awake() override;
    // Connects a sensor that was not there at creation.
    void Start() override;

    void DectectedBySensor(eng::GameObject* Target, kit::RangeSensor* sensor) override;
    void RemovedFromDection(eng::GameObject* Target, kit::RangeSensor* sensor) override;

    // The range sensor beside this component (the one the wave spawner pulses), or null.
    kit::RangeSensor* Sensor() const { return GetComponent<kit::RangeSensor>(); }

private:
    InstanceFlag sensorConnected;
};
