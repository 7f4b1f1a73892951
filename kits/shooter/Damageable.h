// The enemy's damage component: hit points, damage from shots and explosions, and a
// death event raised once, when the hit points fall to 0 or below (the game wires its
// death handler to it in the enemy template). A dead enemy stops, tips over and is
// removed after a few seconds. Depends on the engine (events, routines, physics).
#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

namespace kit {

class Damageable : public eng::Component {
public:
    float hitPoints = 100;
    float removeBodyAfter = 4;  // seconds from death to removal
    float fallTime = 0.5f;      // seconds the body takes to tip over
    eng::Event onDeath;         // raised once, right after the hit points reach 0 or below

    // ---- state ----
    bool dead = false;
    bool lastHitByPlayer = false;
    bool lastHitExplosion = false;
    // Set by a body part just before the hit it passes on is a head shot; read
    // (and cleared) by that hit, so that the death it causes reports it.
    // The slow motion of a head shot (which the HUD counts) came with it.
    bool pendingHeadShot = false, pendingSlowMotion = false;
    bool killedByHeadShot = false, killedInSlowMotion = false;
    eng::Vector3 lastHitDirection;

    // Subtracts `damage` (nothing once dead). `attackerPos` is where the shot or blast came
    // from. Being hurt by the player alerts the enemy's agent.
    void ApplyDamage(float damage, const eng::Vector3& direction, const eng::Vector3& attackerPos, bool byPlayer,
                     bool isExplosion);
    // True when a body part on an object below this one (not on this object itself)
    // reports to this character: the parts inside its capsule take the hits then.
    bool HasBodyParts() const;

    static void Describe(eng::Fields<Damageable>& f) {
        f.Add("hitPoints", &Damageable::hitPoints);
        f.Add("removeBodyAfter", &Damageable::removeBodyAfter);
        f.Add("fallTime", &Damageable::fallTime);
        f.Add("onDeath", &Damageable::onDeath);
    }

private:
    void Die();
    eng::Routine Fall();
};

}  // namespace kit
