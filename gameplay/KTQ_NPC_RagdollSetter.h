// Prepares an enemy model's colliders for the kit's per-body-part damage: every collider
// on this object and its active children gets a location-damage component that reports
// to the enemy's agent. Run from the editor or the scene.
// Depends on the engine (physics colliders) and kits/shooter.
#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflect.h"

namespace eng {
class Collider;
}

class KTQ_NPC_RagdollSetter : public eng::Component {
public:
    eng::Ref<eng::GameObject> MaxamoRig;             // the model's rig; nothing reads it
    std::vector<eng::Ref<eng::Collider>> AllColliders;  // found by the last SetUpTheRagdoll

    // Collects the colliders, then gives each collider's object a body part (adding one
    // when it has none) reporting to the agent on this object or its parents.
    void SetUpTheRagdoll();

    static void Describe(eng::Fields<KTQ_NPC_RagdollSetter>& f);  // in the source: needs the complete types
};
