// Radar kit: marker elements that put an object on the radar with an icon, and
// the list of what a radar centred on a transform shows (read by the front end,
// which draws it). A marker whose hide-in-radar flag is set is left off the radar
// (a dead enemy). Depends on the engine core only.
#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace eng {
class World;
}

namespace kit {

class RadarMarker : public eng::Component {
public:
    bool hideInRadar = false;  // true: not shown on the radar
    eng::AssetPath icon;
    eng::Color color = eng::Color::Red();
    float size = 1;
    bool rotateWithObject = false;  // the icon turns with the object's heading

    void OnEnable() override;
    void OnDisable() override;
    void HideInRadar(bool hide) { hideInRadar = hide; }

    static void Describe(eng::Fields<RadarMarker>& f) {
        f.Add("hideInRadar", &RadarMarker::hideInRadar);
        f.Add("icon", &RadarMarker::icon);
        f.Add("color", &RadarMarker::color);
        f.Add("size", &RadarMarker::size);
        f.Add("rotateWithObject", &RadarMarker::rotateWithObject);
        f.Method("HideInRadar", &RadarMarker::HideInRadar);
    }
};

// One marker as the radar shows it.
struct RadarBlip {
    RadarMarker* marker = nullptr;
    eng::Vector3 position;  // world
    eng::Vector2 offset;    // from the centre in the centre's heading frame: x right, y ahead
    float distance = 0;     // on the ground plane
    float heading = 0;      // the object's yaw relative to the centre's, degrees (when it turns with the object)
};

namespace Radar {
// The enabled markers of a world whose objects are active, in the order they
// came on, that are not hidden and lie within `range` of the centre on the
// ground plane (range <= 0: any distance). With no centre, offsets are world x, z.
std::vector<RadarBlip> Blips(eng::World& world, const eng::Transform* centre, float range);
// Every enabled marker of the world, hidden or not.
std::vector<RadarMarker*> Markers(eng::World& world);
}  // namespace Radar

// Registers "RadarMarker".
void RegisterRadarComponents();

}  // namespace kit
