// Ragdoll collider set-up; see KTQ_NPC_RagdollSetter.h.
#include "gameplay/KTQ_NPC_RagdollSetter.h"

#include "engine/physics/Physics.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/EnemyAgent.h"

// Links every active collider of an enemy model to one agent, so that the kit's damage parts know
// whom they belong to.
void KTQ_NPC_RagdollSetter::Describe(eng::Fields<KTQ_NPC_RagdollSetter>& f) {
    f.Add("MaxamoRig", &KTQ_NPC_RagdollSetter::MaxamoRig);
    f.Add("AllColliders", &KTQ_NPC_RagdollSetter::AllColliders);
    f.Method("SetUpTheRagdoll", &KTQ_NPC_RagdollSetter::SetUpTheRagdoll);
}

void KTQ_NPC_RagdollSetter::SetUpTheRagdoll() {
    std::vector<eng::Collider*> found;
    gameObject()->GetComponentsInChildren<eng::Collider>(found, false);
    // Replaces the earlier list, so a second run leaves no stale entries.
    AllColliders.assign(found.begin(), found.end());

    kit::EnemyAgent* agent = nullptr;
    for (eng::Transform* t = transform(); t && !agent; t = t->parent())
        agent = t->gameObject()->GetComponent<kit::EnemyAgent>();
    for (eng::Collider* collider : found) {
        eng::GameObject* go = collider->gameObject();
        auto* part = go->GetComponent<kit::BodyPart>();
        // An object with two colliders gets one part: the second collider finds the part added for
        // the first.
        if (!part) part = go->AddComponent<kit::BodyPart>();
        // Null when no parent has an agent.
        part->agent = agent;
    }
}
