// The enemy's shot at the player; see EnemyAttack.h.
#include "kits/shooter/EnemyAttack.h"

#include <cmath>

#include "engine/FloatMath.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "kits/shooter/AimPoint.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"

namespace kit {

namespace {
// The player's chest: where enemies aim.
eng::Vector3 AimPoint(PlayerCharacter& p) { return ChestPoint(*p.gameObject()); }
}  // namespace

// Refuses or fires in one call: once the checks pass, it aims at the player's chest, bends the
// direction within a cone, casts one ray, hurts the player if the ray lands on them, then records
// the shot and plays the sound. True means a shot was fired, even when it missed.
bool EnemyAttack::TryAttack(PlayerCharacter& target, const eng::Vector3& eye) {
    double now = eng::Time::GameTime();
    if (eng::Time::TimeScale() <= 0 || target.IsDead() || now + 1e-9 < nextAttackTime) return false;
    // Counted from now, not from the previous due time, so a long spell without shots does not
    // build up a burst.
    nextAttackTime = now + attackInterval;
    eng::Vector3 dir = (AimPoint(target) - eye).Normalized();
    if (inaccuracy > 0) {
        eng::Vector3 right = eng::Vector3::Cross(eng::Vector3::Up(), dir).Normalized();
        // Aiming straight up or down makes the cross product vanish, so the world's right axis
        // takes over.
        if (right.SqrMagnitude() < 0.5f) right = eng::Vector3::Right();
        eng::Vector3 up = eng::Vector3::Cross(dir, right);
        // The tangent turns the angle into a sideways offset per unit of distance: 1 degree gives
        // about 0.0175, at most some 1.75 units off at a range of 100.
        eng::Vector2 c = eng::Random::InsideUnitCircle() * eng::fmath::Tan(inaccuracy * eng::Mathf::Deg2Rad);
        dir = (dir + right * c.x + up * c.y).Normalized();
    }
    ShotRecord rec;
    rec.shooter = gameObject()->name;
    rec.origin = eye;
    rec.direction = dir;
    rec.damage = damage;
    eng::RaycastHit hit;
    rec.hit = ShotRaycast(eye, dir, range, ~(1 << kIgnoreRaycastLayer), transform()->root(), hit);
    rec.end = rec.hit ? hit.point : eye + dir * range;
    if (rec.hit) {
        rec.hitObject = hit.gameObject()->name;
        if (auto* p = hit.gameObject()->GetComponentInParent<PlayerCharacter>()) {
            rec.hitCharacter = true;
            p->ApplyDamage(damage);
        }
    }
    Shooter().RecordShot(std::move(rec));
    PlaySoundAt(fireSound, eye, 1);
    return true;
}

}  // namespace kit
