// Range sensor of the sensor kit; see RangeSensor.h.
#include "kits/sensors/RangeSensor.h"

#include <algorithm>
#include <deque>

#include "engine/Gizmos.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace kit {

RangeSensor::RangeSensor(const RangeSensor& o)
    : eng::Component(o),
      SensorRange(o.SensorRange),
      DetectsOnLayers(o.DetectsOnLayers),
      AllowedTags(o.AllowedTags),
      PulseMode(o.PulseMode),
      PulseInterval(o.PulseInterval),
      IgnoreTriggerColliders(o.IgnoreTriggerColliders) {
    OnDetected.calls = o.OnDetected.calls;
    OnLostDetection.calls = o.OnLostDetection.calls;
}

RangeSensor& RangeSensor::operator=(const RangeSensor& o) {
    eng::Component::operator=(o);
    SensorRange = o.SensorRange;
    DetectsOnLayers = o.DetectsOnLayers;
    AllowedTags = o.AllowedTags;
    PulseMode = o.PulseMode;
    PulseInterval = o.PulseInterval;
    IgnoreTriggerColliders = o.IgnoreTriggerColliders;
    OnDetected.calls = o.OnDetected.calls;
    OnDetected.RemoveAllListeners();
    OnLostDetection.calls = o.OnLostDetection.calls;
    OnLostDetection.RemoveAllListeners();
    detected.clear();
    timer = 0;
    lastTime = -1;
    return *this;
}

bool RangeSensor::TagAllowed(const eng::GameObject* go) const {
    if (AllowedTags.empty()) return true;
    return std::find(AllowedTags.begin(), AllowedTags.end(), go->tag) != AllowedTags.end();
}

void RangeSensor::Pulse() {
    if (!gameObject()->activeInHierarchy()) return;
    eng::GameObject* self = gameObject();
    auto triggers = IgnoreTriggerColliders ? eng::QueryTriggers::Ignore : eng::QueryTriggers::Collide;
    // Lists kept between pulses, so that a pulse that changes nothing allocates nothing.
    // Only the part before the events uses them (a listener may pulse again).
    static thread_local std::vector<eng::Collider*> hits;
    static thread_local std::vector<eng::GameObject*> found;
    eng::Physics::OverlapSphere(transform()->position(), SensorRange, DetectsOnLayers, triggers, hits);
    found.clear();
    for (eng::Collider* c : hits) {
        eng::Rigidbody* rb = c->attachedRigidbody();
        eng::GameObject* go = rb ? rb->gameObject() : c->gameObject();
        if (go == self || !TagAllowed(go)) continue;
        if (std::find(found.begin(), found.end(), go) == found.end()) found.push_back(go);
    }

    // New list first, then the events: a listener may pulse again or destroy things.
    // The newcomers and the losses of a pass sit in buffers kept per depth of such
    // nested pulses (a deque: a deeper one added leaves the outer ones in place).
    static thread_local std::deque<std::vector<eng::Ref<eng::GameObject>>> gainedAt, lostAt;
    static thread_local size_t depth = 0;
    if (gainedAt.size() <= depth) {
        gainedAt.resize(depth + 1);
        lostAt.resize(depth + 1);
    }
    auto& gained = gainedAt[depth];
    auto& lost = lostAt[depth];
    gained.clear();
    lost.clear();
    struct Nested {
        Nested() { ++depth; }
        ~Nested() { --depth; }
    } nested;
    bool gone = false;  // a detected object died
    for (auto& r : detected)
        if (!r)
            gone = true;
        else if (std::find(found.begin(), found.end(), r.Get()) == found.end())
            lost.push_back(r);
    for (eng::GameObject* go : found) {
        bool known = std::any_of(detected.begin(), detected.end(), [&](const auto& r) { return r.Get() == go; });
        if (!known) gained.emplace_back(go);
    }
    if (gone || !lost.empty() || !gained.empty()) {
        static thread_local std::vector<eng::Ref<eng::GameObject>> next;
        next.clear();
        for (auto& r : detected)
            if (r && std::find(found.begin(), found.end(), r.Get()) != found.end()) next.push_back(r);
        for (auto& g : gained) next.push_back(g);
        detected.assign(next.begin(), next.end());  // into its own room
        next.clear();
    }

    eng::Ref<RangeSensor> me(this);
    for (auto& g : gained) {
        if (!me) return;
        if (g) OnDetected.Invoke(g.Get(), this);
    }
    for (auto& l : lost) {
        if (!me) return;
        if (l) OnLostDetection.Invoke(l.Get(), this);
    }
}

std::vector<eng::GameObject*> RangeSensor::GetDetected() const {
    std::vector<eng::GameObject*> out;
    for (auto& r : detected)
        if (r) out.push_back(r.Get());
    return out;
}

bool RangeSensor::IsDetected(const eng::GameObject* go) const {
    return go && std::any_of(detected.begin(), detected.end(), [&](const auto& r) { return r.Get() == go; });
}

eng::GameObject* RangeSensor::GetNearest() const {
    eng::GameObject* best = nullptr;
    float bestD = 0;
    eng::Vector3 p = transform()->position();
    for (auto* go : GetDetected()) {
        float d = (go->transform()->position() - p).SqrMagnitude();
        if (!best || d < bestD) {
            best = go;
            bestD = d;
        }
    }
    return best;
}

void RangeSensor::Update() {
    switch (PulseMode) {
        case PulseModes::EachFrame:
            Pulse();
            break;
        case PulseModes::FixedInterval: {
            // Game time from the world clock (double), so a beat lands on its frame.
            // The first update pulses at once, then every interval.
            double now = gameObject()->world().clock.time;
            if (lastTime < 0) {
                lastTime = now;
                timer = PulseInterval;
            }
            timer += now - lastTime;
            lastTime = now;
            if (timer + 1e-6 >= PulseInterval) {
                timer = PulseInterval > 0 ? std::fmod(timer + 1e-6, double(PulseInterval)) : 0;
                Pulse();
            }
            break;
        }
        case PulseModes::Manual:
            break;
    }
}

void RangeSensor::OnDisable() {
    detected.clear();
    timer = 0;
    lastTime = -1;
}

void RangeSensor::OnDrawGizmos() { eng::Gizmos::DrawWireSphere(transform()->position(), SensorRange); }

void RegisterSensorComponents() { eng::ComponentRegistry::Add<RangeSensor>("RangeSensor"); }

}  // namespace kit
