// Patrol route registration; see KTQ_WayPointRegistery.h.
#include "gameplay/KTQ_WayPointRegistery.h"

#include "engine/Log.h"
#include "gameplay/KTQ_NPC_Spawning_System.h"
#include "kits/shooter/WaypointGroup.h"

// Offers the waypoint group beside it to the wave spawner as a patrol route.
void KTQ_WayPointRegistery::Start() {
    auto* group = GetComponent<kit::WaypointGroup>();
    auto* spawner = KTQ_NPC_Spawning_System::instance.Get();
    if (!group || !spawner) {
        eng::Log::Warning("KTQ_WayPointRegistery on '" + gameObject()->name +
                          (group ? "' found no wave spawner" : "' has no waypoint group beside it"));
        return;
    }
    // Must come after the spawner's Awake, which clears this list; the first entry also releases
    // enemies waiting for a route.
    spawner->wayPointGroup.emplace_back(group);
}
