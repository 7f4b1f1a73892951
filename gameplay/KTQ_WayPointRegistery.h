// Registers the enemy patrol route (the shooter kit's waypoint group on the same object)
// with the wave spawner when the level starts; the enemies pick one of the registered
// routes. Depends on the engine and kits/shooter.
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"

class KTQ_WayPointRegistery : public eng::Component {
public:
    void Start() override;
};
