// Code connection of a range sensor's events to an ISensorDetected component.
// Depends on ISensorDetected.h.
#include "gameplay/ISensorDetected.h"

bool ConnectSensorDetection(eng::Component* receiver, kit::RangeSensor* sensor) {
    if (!receiver || !sensor || !dynamic_cast<ISensorDetected*>(receiver)) return false;
    eng::Ref<eng::Component> self(receiver);
    sensor->OnDetected.AddListener([self](eng::GameObject* target, kit::RangeSensor* s) {
        if (auto* r = dynamic_cast<ISensorDetected*>(self.Get())) r->DectectedBySensor(target, s);
    });
    sensor->OnLostDetection.AddListener([self](eng::GameObject* target, kit::RangeSensor* s) {
        if (auto* r = dynamic_cast<ISensorDetected*>(self.Get())) r->RemovedFromDection(target, s);
    });
    return true;
}
