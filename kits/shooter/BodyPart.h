// Location damage on one collider of an enemy body: multiplies the damage it receives
// and hands it to the enemy's character; a part with a head-shot sound turns a close,
// killing player shot into a head shot (sound, slow motion, the game's call point), at
// most once. Depends on the engine, Damageable, EnemyAgent and ShooterWorld.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/audio/Audio.h"
#include "kits/shooter/EnemyAgent.h"

namespace kit {

class Damageable;

class BodyPart : public eng::Component {
public:
    float damageMultiplier = 1;
    eng::AudioClip headShotSound;  // set on head parts only
    float slowMotionChance = 1;    // 0..1: a roll at or below it starts slow motion
    float slowMotionTime = 1;      // real seconds of slow motion
    eng::Ref<EnemyAgent> agent;    // the agent this part reports to (else found in the parents)

    static constexpr float kHeadShotDistance = 15;  // a head shot is closer than this
    static constexpr float kHeadShotVolume = 0.6f;

    // ---- state ----
    bool headShotDone = false;

    // A hit on this part: damage × multiplier to the character, then the head-shot rule.
    void ApplyDamage(float damage, const eng::Vector3& direction, const eng::Vector3& attackerPos, bool byPlayer,
                     bool isExplosion);
    // The character this part damages (the agent's, else the nearest in the parents).
    Damageable* Character() const;

    static void Describe(eng::Fields<BodyPart>& f);  // in the source: needs the complete types
};

}  // namespace kit
