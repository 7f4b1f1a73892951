// Radar markers and the radar's list; see RadarMarker.h.
#include "kits/radar/RadarMarker.h"

#include <algorithm>

#include "engine/Transform.h"
#include "engine/World.h"

namespace kit {

namespace {
// The markers of a world that are on (enabled, object active), in the order they came on.
struct RadarService {
    explicit RadarService(eng::World&) { markers.reserve(32); }  // a level's worth: spawns do not grow it
    std::vector<RadarMarker*> markers;
};
}  // namespace

void RadarMarker::OnEnable() { gameObject()->world().Service<RadarService>().markers.push_back(this); }

void RadarMarker::OnDisable() {
    if (auto* s = gameObject()->world().FindService<RadarService>())
        s->markers.erase(std::remove(s->markers.begin(), s->markers.end(), this), s->markers.end());
}

namespace Radar {
std::vector<RadarMarker*> Markers(eng::World& world) {
    auto* s = world.FindService<RadarService>();
    return s ? s->markers : std::vector<RadarMarker*>{};
}

std::vector<RadarBlip> Blips(eng::World& world, const eng::Transform* centre, float range) {
    std::vector<RadarBlip> out;
    eng::Vector3 c = centre ? centre->position() : eng::Vector3::Zero();
    float yaw = centre ? centre->eulerAngles().y : 0;
    eng::Quaternion toLocal = eng::Quaternion::Euler(0, -yaw, 0);
    for (RadarMarker* m : Markers(world)) {
        if (m->hideInRadar) continue;
        RadarBlip b;
        b.marker = m;
        b.position = m->transform()->position();
        eng::Vector3 d = b.position - c;
        d.y = 0;
        b.distance = d.Magnitude();
        if (range > 0 && b.distance > range) continue;
        eng::Vector3 local = toLocal * d;
        b.offset = {local.x, local.z};
        b.heading = m->rotateWithObject ? eng::Mathf::DeltaAngle(yaw, m->transform()->eulerAngles().y) : 0;
        out.push_back(b);
    }
    return out;
}
}  // namespace Radar

void RegisterRadarComponents() { eng::ComponentRegistry::Add<RadarMarker>("RadarMarker"); }

}  // namespace kit
