// Enemy body; see KTQ_NPC_Body.h.
#include "gameplay/KTQ_NPC_Body.h"

#include "kits/shooter/EnemyAgent.h"

void KTQ_NPC_Body::StartFollowingPlayer() {
    // Parents searched whatever their activation: a body below an inactive part still
    // belongs to its enemy.
    for (eng::Transform* t = transform(); t; t = t->parent())
        if (auto* agent = t->gameObject()->GetComponent<kit::EnemyAgent>()) {
            agent->huntPlayer = true;
            return;
        }
}
