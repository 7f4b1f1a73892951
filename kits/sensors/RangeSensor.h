// Sensor kit: a range sensor that detects objects within a radius on chosen
// layers (and, if given, with chosen tags) and raises a detected event when an
// object comes in and a lost-detection event when it leaves, each carrying the
// object and the sensor. Depends on the engine core and its physics queries.
//
// Detection pass (Pulse): an overlap sphere at the sensor's position; each
// collider found stands for the object of its attached rigid body, else its own
// object; the sensor's own object is never detected. Events of one pass come
// after the detection list is updated: first OnDetected for each newcomer, then
// OnLostDetection for each object gone, each in the order found. An object that
// was destroyed leaves the list without an event (there is nothing to pass).
// A disabled sensor forgets its detections without events.
#pragma once
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/physics/Physics.h"

namespace kit {

class RangeSensor : public eng::Component {
public:
    enum class PulseModes { EachFrame, FixedInterval, Manual };
    friend constexpr PulseModes ReflectEnumLast(PulseModes) { return PulseModes::Manual; }

    float SensorRange = 10;
    int DetectsOnLayers = eng::kAllLayers;  // layer mask
    std::vector<std::string> AllowedTags;   // empty: every tag
    PulseModes PulseMode = PulseModes::EachFrame;
    float PulseInterval = 1;  // seconds of game time in FixedInterval mode (the first update pulses at once)
    bool IgnoreTriggerColliders = false;

    eng::EventOf<eng::GameObject*, RangeSensor*> OnDetected;
    eng::EventOf<eng::GameObject*, RangeSensor*> OnLostDetection;

    RangeSensor() = default;
    // A copy (an instantiated template) keeps the settings and the events wired by
    // data, not the code listeners (they would call the original's owners) nor
    // the detections.
    RangeSensor(const RangeSensor& o);
    // The same for a reused instance reset from its template: settings and wired
    // events taken, code listeners and detections dropped (their buffers kept).
    RangeSensor& operator=(const RangeSensor& o);

    // A detection pass now.
    void Pulse();
    std::vector<eng::GameObject*> GetDetected() const;
    bool IsDetected(const eng::GameObject* go) const;
    // The detected object nearest to the sensor, or none.
    eng::GameObject* GetNearest() const;
    template <class T>
    std::vector<T*> GetDetectedByComponent() const {
        std::vector<T*> out;
        for (auto* go : GetDetected())
            if (T* t = go->GetComponent<T>()) out.push_back(t);
        return out;
    }

    void Update() override;
    void OnDisable() override;
    void OnDrawGizmos() override;

    static void Describe(eng::Fields<RangeSensor>& f) {
        f.Add("SensorRange", &RangeSensor::SensorRange);
        f.Add("DetectsOnLayers", &RangeSensor::DetectsOnLayers);
        f.Add("AllowedTags", &RangeSensor::AllowedTags);
        f.Add("PulseMode", &RangeSensor::PulseMode);
        f.Add("PulseInterval", &RangeSensor::PulseInterval);
        f.Add("IgnoreTriggerColliders", &RangeSensor::IgnoreTriggerColliders);
        f.Add("OnDetected", &RangeSensor::OnDetected);
        f.Add("OnLostDetection", &RangeSensor::OnLostDetection);
        f.Method("Pulse", &RangeSensor::Pulse);
    }

private:
    bool TagAllowed(const eng::GameObject* go) const;
    std::vector<eng::Ref<eng::GameObject>> detected;  // in order of detection
    double timer = 0, lastTime = -1;
};

// Registers "RangeSensor".
void RegisterSensorComponents();

}  // namespace kit
