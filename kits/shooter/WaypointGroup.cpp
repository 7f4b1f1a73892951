// Patrol routes; see WaypointGroup.h.
#include "kits/shooter/WaypointGroup.h"

#include "engine/Gizmos.h"
#include "engine/GameObject.h"

namespace kit {

// Turns a route into points that can be asked for by any index: waking fills the transform list
// from the children only when both lists are empty, and Point wraps the index.
void WaypointGroup::Awake() {
    if (wayPoints.empty() && positions.empty())
        for (eng::Transform* child : transform()->Children()) wayPoints.emplace_back(child);
}

int WaypointGroup::Count() const { return wayPoints.empty() ? int(positions.size()) : int(wayPoints.size()); }

eng::Vector3 WaypointGroup::Point(int i) const {
    int n = Count();
    if (n == 0) return transform()->position();
    // The second modulo handles negatives: with n = 4, -1 % 4 stays -1, and (-1 + 4) % 4 gives 3.
    i = ((i % n) + n) % n;
    if (wayPoints.empty()) return positions[size_t(i)];
    eng::Transform* t = wayPoints[size_t(i)].Get();
    return t ? t->position() : transform()->position();
}

void WaypointGroup::OnDrawGizmos() {
    int n = Count();
    for (int i = 0; i < n; ++i) {
        eng::Gizmos::DrawWireSphere(Point(i), 0.3f);
        // Point wraps i + 1, so the last line closes the loop.
        if (n > 1) eng::Gizmos::DrawLine(Point(i), Point(i + 1));
    }
}

}  // namespace kit
