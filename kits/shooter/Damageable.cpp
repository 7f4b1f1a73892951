// The enemy's damage component; see Damageable.h.
#include "kits/shooter/Damageable.h"

#include <nlohmann/json.hpp>

#include "engine/Observe.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/Weapon.h"
#include "kits/shooter/WeaponSet.h"

namespace kit {

namespace {
// A body part of `d` on an object below `t` (inactive ones too), found without a list.
bool PartBelow(const eng::Transform* t, const Damageable* d) {
    for (eng::Transform* ch : t->Children()) {
        for (auto& c : ch->gameObject()->Components())
            if (auto* p = eng::ComponentCast<BodyPart>(c.get()); p && !c->Destroying() && p->Character() == d) return true;
        if (PartBelow(ch, d)) return true;
    }
    return false;
}
}  // namespace

bool Damageable::HasBodyParts() const { return PartBelow(transform(), this); }

void Damageable::ApplyDamage(float damage, const eng::Vector3& direction, const eng::Vector3& attackerPos,
                             bool byPlayer, bool isExplosion) {
    const bool headShot = pendingHeadShot, slowMotion = pendingSlowMotion;
    pendingHeadShot = pendingSlowMotion = false;
    if (dead) return;
    hitPoints -= damage;
    lastHitByPlayer = byPlayer;
    lastHitExplosion = isExplosion;
    killedByHeadShot = headShot;
    killedInSlowMotion = slowMotion;
    lastHitDirection = direction;
    if (byPlayer)
        if (auto* agent = GetComponent<EnemyAgent>()) agent->Alert();
    if (hitPoints <= 0) Die();
}

void Damageable::Die() {
    dead = true;
    eng::Observe(eng::World::Current(), "enemyKilled", [this] {
        std::string weapon;
        if (lastHitByPlayer)
            for (WeaponSet* set : eng::World::Current().FindObjectsOfType<WeaponSet>())
                if (Weapon* w = set->CurrentWeapon()) {
                    weapon = w->gameObject()->name;
                    break;
                }
        return nlohmann::json{{"name", gameObject()->name},
                              {"by", lastHitByPlayer ? "player" : lastHitExplosion ? "explosion" : "other"},
                              {"weapon", weapon},
                              {"headShot", killedByHeadShot},
                              {"slowMotion", killedInSlowMotion}};
    });
    // The enemy stops and no longer blocks the way; its body parts stay hittable until removal.
    if (auto* agent = GetComponent<EnemyAgent>()) agent->SetEnabled(false);
    if (auto* cc = GetComponent<eng::CharacterController>()) cc->SetEnabled(false);
    onDeath.Invoke();
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine("Fall", Fall());
    eng::World::Current().Destroy(gameObject(), removeBodyAfter);
}

eng::Routine Damageable::Fall() {
    // Tips over backwards (away from the last hit when it came from in front) about the
    // feet, reaching the ground after fallTime.
    eng::Transform* t = transform();
    eng::Quaternion from = t->rotation();
    eng::Vector3 away = lastHitDirection;
    away.y = 0;
    if (away.SqrMagnitude() < 1e-6f) away = -t->forward();
    away = away.Normalized();
    eng::Vector3 axis = eng::Vector3::Cross(eng::Vector3::Up(), away);
    eng::Quaternion to = eng::Quaternion::AngleAxis(90, axis) * from;
    float elapsed = 0;
    while (elapsed < fallTime) {
        co_await eng::NextFrame();
        elapsed += eng::Time::DeltaTime();
        float k = fallTime > 0 ? eng::Mathf::Clamp01(elapsed / fallTime) : 1;
        t->SetRotation(eng::Quaternion::Slerp(from, to, k * k));  // speeds up as it falls
    }
    t->SetRotation(to);
}

}  // namespace kit
