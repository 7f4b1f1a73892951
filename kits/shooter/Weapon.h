// One weapon of the player's weapon set: damage, fire rate, range, magazine and reload,
// spread; fires from the main camera along its own forward direction on "Fire1" (or by
// its automatic firing), and late in each frame casts its aim ray for the game's
// cross-hair and auto-shoot call points. Depends on the engine and ShooterWorld.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"

namespace kit {

// What the aim ray found, for the game's call points and the automatic firing.
enum class AimClass {
    None,       // no hit: neither call point
    Target,     // "Flesh", layer 13 or "Metal": detected
    Other,      // anything else: undetected
};
struct AimResult {
    AimClass cls = AimClass::None;
    bool liveCharacter = false;  // a "Flesh"/layer-13 hit whose character has hit points above 0
    bool deadCharacter = false;  // a "Flesh"/layer-13 hit whose character has 0 or fewer
    bool metal = false;
};
// Classifies the object an aim ray hit (nullptr: no hit).
AimResult ClassifyAim(const eng::GameObject* hit);
// The automatic firing after this frame's aim: on for a live character or metal, off for
// anything else, no hit or the switch off; unchanged for a dead character.
bool NextAutoFire(bool current, bool autoShootOn, const AimResult& aim);

class Weapon : public eng::Component {
public:
    // ---- designer fields ----
    std::string weaponName;
    bool haveWeapon = false;  // held flag: the weapon set switches only to held weapons
    bool unarmed = false;     // the hands at position 0: aim, never fire
    float damage = 25;
    float fireRate = 0.15f;   // seconds between shots
    float range = 100;
    int bulletsPerClip = 30;
    int bulletsLeft = 30;
    int ammo = 120;           // spare rounds outside the magazine
    bool infiniteAmmo = false;
    float reloadTime = 1.5f;
    float spread = 0.5f;      // half-angle of the shot cone, degrees
    int pellets = 1;          // rays per shot (shotguns)
    bool automatic = true;    // holding "Fire1" keeps firing; else one shot per press
    int hitMask = ~(1 << 2);  // layers shots and the aim ray test (not "Ignore Raycast")
    eng::AudioClip fireSound, emptySound, reloadSound;
    float fireVolume = 1;

    // ---- state ----
    bool autoFire = false;  // the kit's automatic firing, switched by the aim rules
    bool reloading = false;
    double nextFireTime = 0;
    AimResult lastAim;

    // Fires once now if it can (in hand, ready, loaded, not reloading, time running).
    bool TryFire();
    void Reload();
    bool CanFire() const;
    // Position of this weapon in the player's weapon set, -1 when not in one.
    int Position() const;

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    static void Describe(eng::Fields<Weapon>& f) {
        f.Add("weaponName", &Weapon::weaponName);
        f.Add("haveWeapon", &Weapon::haveWeapon);
        f.Add("unarmed", &Weapon::unarmed);
        f.Add("damage", &Weapon::damage);
        f.Add("fireRate", &Weapon::fireRate);
        f.Add("range", &Weapon::range);
        f.Add("bulletsPerClip", &Weapon::bulletsPerClip);
        f.Add("bulletsLeft", &Weapon::bulletsLeft);
        f.Add("ammo", &Weapon::ammo);
        f.Add("infiniteAmmo", &Weapon::infiniteAmmo);
        f.Add("reloadTime", &Weapon::reloadTime);
        f.Add("spread", &Weapon::spread);
        f.Add("pellets", &Weapon::pellets);
        f.Add("automatic", &Weapon::automatic);
        f.Add("hitMask", &Weapon::hitMask);
        f.Add("fireSound", &Weapon::fireSound);
        f.Add("emptySound", &Weapon::emptySound);
        f.Add("reloadSound", &Weapon::reloadSound);
        f.Add("fireVolume", &Weapon::fireVolume);
        f.Method("Reload", &Weapon::Reload);
    }

private:
    eng::Routine ReloadRoutine();
    void FirePellet(const eng::Vector3& origin, const eng::Vector3& forward, const eng::Transform* ignore);
};

}  // namespace kit
