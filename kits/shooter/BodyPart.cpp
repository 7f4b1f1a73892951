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
    ch->ApplyDamage(damage * damageMultiplier, direction, attackerPos, byPlayer, isExplosion);
    if (!byPlayer || isExplosion || headShotDone || headShotSound.empty() || ch->hitPoints > 0) return;
    eng::Vector3 at = transform()->position();
    if (eng::Vector3::Distance(attackerPos, at) >= kHeadShotDistance) return;
    headShotDone = true;  // once per part, whatever the roll gives
    PlaySoundAt(headShotSound, at, kHeadShotVolume);
    if (eng::Random::Value() <= slowMotionChance) {
        ShooterWorld& kitWorld = Shooter();
        kitWorld.StartSlowMotion(slowMotionTime);
        if (kitWorld.hooks.headShot) kitWorld.hooks.headShot(transform());
    }
}

void BodyPart::Describe(eng::Fields<BodyPart>& f) {
    f.Add("damageMultiplier", &BodyPart::damageMultiplier);
    f.Add("headShotSound", &BodyPart::headShotSound);
    f.Add("slowMotionChance", &BodyPart::slowMotionChance);
    f.Add("slowMotionTime", &BodyPart::slowMotionTime);
    f.Add("agent", &BodyPart::agent);
}

}  // namespace kit
