// Marks an enemy's body (on the agent's object or below it) for the alerting of other
// enemies: a body that an enemy's sensor detects makes its own enemy follow the player.
// Depends on the engine and kits/shooter.
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"

class KTQ_NPC_Body : public eng::Component {
public:
    // Sets the follow-the-player flag of the kit's agent on this object or its parents.
    // Never cleared by the game.
    void StartFollowingPlayer();

    static void Describe(eng::Fields<KTQ_NPC_Body>& f) {
        f.Method("StartFollowingPlayer", &KTQ_NPC_Body::StartFollowingPlayer);
    }
};
