// The game's detection interface: what a component beside a range sensor does when the
// sensor begins or stops detecting an object, and the code connection of a sensor's
// two events to it. Depends on the engine (components) and kits/sensors.
#pragma once
#include "engine/GameObject.h"
#include "engine/NotCopied.h"
#include "kits/sensors/RangeSensor.h"

class ISensorDetected {
public:
    virtual ~ISensorDetected() = default;
    // `sensor` has begun to detect `Target`.
    virtual void DectectedBySensor(eng::GameObject* Target, kit::RangeSensor* sensor) = 0;
    // `sensor` no longer detects `Target`.
    virtual void RemovedFromDection(eng::GameObject* Target, kit::RangeSensor* sensor) = 0;
};

// Connects the detected and lost-detection events of `sensor` to the two operations of
// `receiver` (a component that implements ISensorDetected). Scene data cannot wire these
// two-argument events, so the receiver connects itself when it is created. The calls are
// bound to the receiver's life: once it is destroyed they do nothing. A null sensor or a
// receiver without the interface connects nothing and answers false.
bool ConnectSensorDetection(eng::Component* receiver, kit::RangeSensor* sensor);

// A flag of one component instance that a copy does not inherit. Instantiating a live
// object copies its components, but not the code listeners of their sensors; a copy that
// took over "already connected" (or "death already booked") would stay deaf (or never
// count). Copies therefore start false (see engine/NotCopied.h).
using InstanceFlag = eng::NotCopied<bool>;
