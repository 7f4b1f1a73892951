// Location damage and the head-shot rule; see BodyPart.h.
#include "kits/shooter/BodyPart.h"

#include "engine/Random.h"
#include "engine/Transform.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/ShooterWorld.h"

namespace kit {

Damageable* BodyPart::Character() const {
    if (EnemyAgent* a = agent.Get())
        if (auto* d = a->GetComponent<Damageable>()) return d;
    return GetComponentInParent<Damageable>();
}

void BodyPart::ApplyDamage(float damage, const eng::Vector3& direction, const eng::Vector3& attackerPos,
                           bool byPlayer, bool isExplosion) {
    Damageable* ch = Character();
    if (!ch) return;
    const float dealt = damage * damageMultiplier;
    // The head shot is judged on the hit points this hit leaves and reported before the
    // damage lands: the death it causes may be the level's last kill, and whatever the
    // game does on that kill (its head-shot bonus) must already count this head shot.
    const float left = ch->dead ? ch->hitPoints : ch->hitPoints - dealt;
    if (byPlayer && !isExplosion && !headShotDone && !headShotSound.empty() && left <= 0) {
        eng::Vector3 at = transform()->position();
        if (eng::Vector3::Distance(attackerPos, at) < kHeadShotDistance) {
            headShotDone = true;  // once per part, whatever the roll gives
            ch->pendingHeadShot = true;
            PlaySoundAt(headShotSound, at, kHeadShotVolume);
            if (eng::Random::Value() <= slowMotionChance) {
                ch->pendingSlowMotion = true;
                ShooterWorld& kitWorld = Shooter();
                kitWorld.StartSlowMotion(slowMotionTime);
                if (kitWorld.hooks.headShot) kitWorld.hooks.headShot(transform());
            }
        }
    }
    ch->ApplyDamage(dealt, direction, attackerPos, byPlayer, isExplosion);
}

void BodyPart::Describe(eng::Fields<BodyPart>& f) {
    f.Add("damageMultiplier", &BodyPart::damageMultiplier);
    f.Add("headShotSound", &BodyPart::headShotSound);
    f.Add("slowMotionChance", &BodyPart::slowMotionChance);
    f.Add("slowMotionTime", &BodyPart::slowMotionTime);
    f.Add("agent", &BodyPart::agent);
}

}  // namespace kit
