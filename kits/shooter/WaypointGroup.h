// A patrol route: an ordered list of points. Points come from the listed transforms,
// else from the children of this object in order, else from fixed positions.
// Depends on the engine.
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"

namespace kit {

class WaypointGroup : public eng::Component {
public:
    std::vector<eng::Ref<eng::Transform>> wayPoints;
    std::vector<eng::Vector3> positions;  // used when there are no transforms

    int Count() const;
    // World position of point i (wrapped into range); the group's position when empty.
    eng::Vector3 Point(int i) const;

    void Awake() override;
    void OnDrawGizmos() override;

    static void Describe(eng::Fields<WaypointGroup>& f) {
        f.Add("wayPoints", &WaypointGroup::wayPoints);
        f.Add("positions", &WaypointGroup::positions);
    }
};

}  // namespace kit
