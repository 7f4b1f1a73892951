// Firing, reloading and the aim ray of a player weapon; see Weapon.h.
#include "kits/shooter/Weapon.h"

#include <cmath>

#include "engine/FloatMath.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/WeaponSet.h"

namespace kit {

// Turns input and the aim ray into shots, and shots into damage and records. Update reads the
// trigger and calls TryFire, which spends a round, sets the next fire time and casts one ray per
// pellet through FirePellet. LateUpdate then casts the aim ray, classifies the hit and sets
// autoFire, so automatic firing acts on the aim of an earlier frame. Reloading is a routine that
// moves rounds into the magazine after a wait; its flag blocks firing meanwhile.
AimResult ClassifyAim(const eng::GameObject* hit) {
    AimResult r;
    if (!hit) return r;
    if (hit->CompareTag(kFleshTag) || hit->layer == kEnemyLayer) {
        r.cls = AimClass::Target;
        const Damageable* ch = nullptr;
        if (auto* part = hit->GetComponent<BodyPart>()) ch = part->Character();
        if (!ch) ch = hit->GetComponentInParent<Damageable>();
        // A body without a character counts as a live target, as metal does.
        r.liveCharacter = !ch || ch->hitPoints > 0;
        r.deadCharacter = !r.liveCharacter;
        return r;
    }
    if (hit->CompareTag(kMetalTag)) {
        r.cls = AimClass::Target;
        r.metal = true;
        return r;
    }
    r.cls = AimClass::Other;
    return r;
}

bool NextAutoFire(bool current, bool autoShootOn, const AimResult& aim) {
    if (!autoShootOn) return false;
    if (aim.cls != AimClass::Target) return false;
    // Keeping the current value means a body that has just died neither stops a burst nor starts
    // one.
    if (aim.deadCharacter) return current;
    return true;
}

namespace {

WeaponSet* SetOf(const Weapon& w) { return w.gameObject()->GetComponentInParent<WeaponSet>(); }

// The shooter's own colliders, which its rays pass through: the player object.
const eng::Transform* ShooterRoot(eng::Transform* camera) {
    // Without a registered player, the top of the camera's hierarchy stands in as the root to
    // ignore.
    if (PlayerCharacter* p = Shooter().Player()) return p->transform();
    return camera ? camera->root() : nullptr;
}

bool PlayerDead() {
    PlayerCharacter* p = Shooter().Player();
    return p && p->IsDead();
}

}  // namespace

int Weapon::Position() const {
    WeaponSet* set = SetOf(*this);
    if (!set) return -1;
    for (int i = 0; i < set->Count(); ++i)
        if (set->weaponOrder[size_t(i)].Get() == gameObject()) return i;
    return -1;
}

bool Weapon::CanFire() const {
    if (unarmed || reloading || !IsActiveAndEnabled()) return false;
    if (eng::Time::TimeScale() <= 0 || PlayerDead()) return false;
    if (WeaponSet* set = SetOf(*this); set && set->switching) return false;
    // The tiny tolerance lets a frame that lands on the fire time fire even when rounding leaves
    // the clock a hair below it.
    return eng::Time::GameTime() + 1e-9 >= nextFireTime;
}

void Weapon::Update() {
    if (unarmed || eng::Time::TimeScale() <= 0 || PlayerDead()) return;
    if (WeaponSet* set = SetOf(*this); set && set->switching) return;
    if (eng::Input::GetKeyDown("R")) Reload();
    bool trigger = automatic ? eng::Input::GetButton("Fire1") : eng::Input::GetButtonDown("Fire1");
    if (trigger || autoFire) TryFire();
}

bool Weapon::TryFire() {
    if (!CanFire()) return false;
    if (bulletsLeft <= 0) {
        // An empty magazine never fires in this call: it starts a reload if there are spare
        // rounds. The empty click needs a fresh press, so holding the button doesn't repeat it
        // every frame.
        if (ammo > 0 || infiniteAmmo) Reload();
        else if (eng::Input::GetButtonDown("Fire1")) PlaySoundAt(emptySound, transform()->position(), 1);
        return false;
    }
    double now = eng::Time::GameTime();
    // Counted from this shot, not from the previous deadline, so late frames are not made up for:
    // with fireRate 0.15 and frames 0.1 s apart, shots come every 0.2 s.
    nextFireTime = now + fireRate;
    // One round per shot, however many pellets it casts.
    --bulletsLeft;
    ShooterWorld& kitWorld = Shooter();
    eng::Transform* cam = kitWorld.MainCamera();
    eng::Vector3 origin = cam ? cam->position() : transform()->position();
    const eng::Transform* ignore = ShooterRoot(cam);
    // The ray starts at the camera but follows the weapon's own forward, as the aim ray in
    // LateUpdate does.
    eng::Vector3 forward = transform()->forward();
    for (int i = 0; i < eng::Mathf::Max(1, pellets); ++i) FirePellet(origin, forward, ignore);
    kitWorld.lastPlayerShotTime = now;
    kitWorld.lastPlayerShotPosition = origin;
    PlaySoundAt(fireSound, origin, fireVolume);
    if (bulletsLeft == 0 && (ammo > 0 || infiniteAmmo)) Reload();
    return true;
}

void Weapon::FirePellet(const eng::Vector3& origin, const eng::Vector3& forward, const eng::Transform* ignore) {
    eng::Vector3 dir = forward;
    if (spread > 0) {
        // A random point in the unit circle, scaled by the tangent, tilts the ray inside the cone:
        // spread 0.5 gives about 0.0087, so a pellet lands at most some 0.87 units off centre at
        // range 100.
        eng::Vector2 c = eng::Random::InsideUnitCircle() * eng::fmath::Tan(spread * eng::Mathf::Deg2Rad);
        dir = (forward + transform()->right() * c.x + transform()->up() * c.y).Normalized();
    }
    // Each pellet makes its own record and carries the full damage: 8 pellets at damage 25 pass on
    // 25 up to eight times and take 8 of the 64 slots kept.
    ShotRecord rec;
    rec.byPlayer = true;
    rec.weaponPosition = Position();
    rec.shooter = gameObject()->name;
    rec.origin = origin;
    rec.direction = dir;
    rec.damage = damage;
    eng::RaycastHit hit;
    rec.hit = ShotRaycast(origin, dir, range, hitMask, ignore, hit);
    rec.end = rec.hit ? hit.point : origin + dir * range;
    if (rec.hit) {
        eng::GameObject* go = hit.gameObject();
        rec.hitObject = go->name;
        if (auto* part = go->GetComponent<BodyPart>()) {
            Damageable* ch = part->Character();
            rec.hitCharacter = ch != nullptr;
            rec.headShot = ch && !part->headShotSound.empty();
            // Read before the damage is applied, so killed marks only the pellet that causes the
            // death, not later ones into the same body.
            bool alive = ch && !ch->dead;
            part->ApplyDamage(damage, dir, origin, true, false);
            rec.killed = alive && ch->dead;
        } else if (auto* ch = go->GetComponentInParent<Damageable>()) {
            rec.hitCharacter = true;
            bool alive = !ch->dead;
            ch->ApplyDamage(damage, dir, origin, true, false);
            rec.killed = alive && ch->dead;
        }
    }
    Shooter().RecordShot(std::move(rec));
}

void Weapon::Reload() {
    if (reloading || unarmed || bulletsLeft >= bulletsPerClip || (ammo <= 0 && !infiniteAmmo)) return;
    if (!gameObject()->activeInHierarchy()) return;
    reloading = true;
    StartCoroutine("Reload", ReloadRoutine());
}

eng::Routine Weapon::ReloadRoutine() {
    PlaySoundAt(reloadSound, transform()->position(), 1);
    co_await eng::WaitForSeconds(reloadTime);
    // Worked out after the wait, so it uses the counts as they are now. With a clip of 30, 12 left
    // and 10 spare, need is 18 but take is 10, leaving 22 loaded and 0 spare.
    int need = bulletsPerClip - bulletsLeft;
    int take = infiniteAmmo ? need : eng::Mathf::Min(need, ammo);
    bulletsLeft += take;
    if (!infiniteAmmo) ammo -= take;
    reloading = false;
}

// If the flag stayed set with no routine left to clear it, CanFire and Reload would both refuse
// once the weapon is raised again.
void Weapon::OnDisable() {
    // Lowering the weapon breaks off a reload (its routine stops with the object).
    reloading = false;
    autoFire = false;
}

void Weapon::LateUpdate() {
    ShooterWorld& kitWorld = Shooter();
    eng::Transform* cam = kitWorld.MainCamera();
    eng::Vector3 origin = cam ? cam->position() : transform()->position();
    eng::RaycastHit hit;
    bool got = ShotRaycast(origin, transform()->forward(), range, hitMask, ShooterRoot(cam), hit);
    lastAim = ClassifyAim(got ? hit.gameObject() : nullptr);
    if (lastAim.cls == AimClass::Target) {
        // Calling an empty std::function throws, so each call point is tested first.
        if (kitWorld.hooks.aimDetected) kitWorld.hooks.aimDetected();
    } else if (lastAim.cls == AimClass::Other) {
        if (kitWorld.hooks.aimUndetected) kitWorld.hooks.aimUndetected();
    }
    bool autoShoot = kitWorld.hooks.autoShootEnabled && kitWorld.hooks.autoShootEnabled();
    autoFire = NextAutoFire(autoFire, autoShoot, lastAim);
}

}  // namespace kit
