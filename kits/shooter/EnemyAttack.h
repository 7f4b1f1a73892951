// The enemy's attack: damage per attack and the interval between attacks. An attack is
// one shot from the enemy's eye at the player; it hurts the player when the ray reaches
// the player's colliders first. Depends on the engine, PlayerCharacter and ShooterWorld.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/audio/Audio.h"

namespace kit {

class PlayerCharacter;

class EnemyAttack : public eng::Component {
public:
    float damage = 1;           // hit points taken from the player per attack
    float attackInterval = 1;   // seconds between attacks
    float inaccuracy = 1;       // half-angle of the shot cone, degrees
    float range = 100;          // longest shot
    eng::AudioClip fireSound;

    double nextAttackTime = 0;

    // Shoots once at `target` from `eye` when the interval has passed (and game time runs);
    // answers whether a shot was fired.
    bool TryAttack(PlayerCharacter& target, const eng::Vector3& eye);

    static void Describe(eng::Fields<EnemyAttack>& f) {
        f.Add("damage", &EnemyAttack::damage);
        f.Add("attackInterval", &EnemyAttack::attackInterval);
        f.Add("inaccuracy", &EnemyAttack::inaccuracy);
        f.Add("range", &EnemyAttack::range);
        f.Add("fireSound", &EnemyAttack::fireSound);
    }
};

}  // namespace kit
