// Registration, explosions and the front end's view of the shooter kit; see ShooterKit.h.
#include "kits/shooter/ShooterKit.h"

#include <algorithm>
#include <vector>

#include "engine/Fingerprint.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/CharacterLook.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/EnemyAttack.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/WaypointGroup.h"
#include "kits/shooter/Weapon.h"
#include "kits/shooter/WeaponSet.h"
#include "kits/weaponrig/WeaponRig.h"

namespace kit {

// Joins the shooter kit to the rest of the program: it registers the component types, deals blast
// damage, and reports the kit's state to a front end. The JSON writer and the fingerprint walk the
// same path, from the world's ShooterWorld to the player, then through the main rig to its weapon
// set. They must stay in step, because a field written to the JSON but not added to the
// fingerprint could change without being noticed. Shots travel by id, so a caller can ask for just
// the ones it has not seen.
void RegisterShooterComponents() {
    eng::ComponentRegistry::Add<PlayerCharacter>("PlayerCharacter");
    eng::ComponentRegistry::Add<CameraControl>("CameraControl");
    eng::ComponentRegistry::Add<CameraRig>("CameraRig");
    eng::ComponentRegistry::Add<WeaponSet>("WeaponSet");
    eng::ComponentRegistry::Add<Weapon>("Weapon");
    eng::ComponentRegistry::Add<BodyPart>("BodyPart");
    eng::ComponentRegistry::Add<Damageable>("Damageable");
    eng::ComponentRegistry::Add<EnemyAttack>("EnemyAttack");
    eng::ComponentRegistry::Add<EnemyAgent>("EnemyAgent");
    eng::ComponentRegistry::Add<WaypointGroup>("WaypointGroup");
    eng::ComponentRegistry::Add<CharacterLook>("CharacterLook");
    eng::ComponentRegistry::Add<ModelLook>("ModelLook");
    RegisterWeaponRigComponents();
}

// Works in two passes: the overlap loop gathers each living enemy once and hurts players on the
// spot, then the second loop damages the enemies from nearest to farthest. Gathering first means a
// character with many colliders takes one hit, not one per collider.
int Explode(const eng::Vector3& center, float radius, float damage, bool byPlayer, bool hurtsPlayer) {
    if (radius <= 0) return 0;
    // Characters in the order the overlap found them (deterministic), each with its
    // nearest part; Refs because a death handler may remove objects meanwhile.
    struct Victim {
        eng::Ref<Damageable> character;
        eng::Ref<BodyPart> part;
        float distance;
    };
    std::vector<Victim> victims;
    std::vector<eng::Ref<PlayerCharacter>> players;
    for (eng::Collider* c : eng::Physics::OverlapSphere(center, radius)) {
        float d = eng::Vector3::Distance(center, c->ClosestPoint(center));
        eng::GameObject* go = c->gameObject();
        BodyPart* part = go->GetComponent<BodyPart>();
        // A body part names its own character; a collider without one looks up through its parents
        // instead.
        Damageable* ch = part ? part->Character() : go->GetComponentInParent<Damageable>();
        if (ch) {
            if (ch->dead) continue;
            auto it = std::find_if(victims.begin(), victims.end(),
                                   [ch](const Victim& v) { return v.character.Get() == ch; });
            // A hit with a body part beats one without, whatever the distances; between equals the
            // nearer wins. A bare collider at 1 gives way to an arm at 3, the arm to a chest at 2,
            // and a later bare collider at 0.5 changes nothing.
            if (it == victims.end()) victims.push_back({ch, part, d});
            else if ((part && !it->part) || (d < it->distance && (part || !it->part))) *it = {ch, part, d};
            continue;
        }
        PlayerCharacter* p = hurtsPlayer ? go->GetComponentInParent<PlayerCharacter>() : nullptr;
        if (!p) continue;
        // A player with several colliders in the blast must be hurt only once.
        bool seen = false;
        for (auto& q : players) seen = seen || q.Get() == p;
        if (seen) continue;
        players.emplace_back(p);
        // Linear falloff: with damage 80 and radius 10, a distance of 2.5 costs 60 hit points, and
        // the rim costs none.
        p->ApplyDamage(damage * (1 - eng::Mathf::Clamp01(d / radius)));
    }
    // The stable sort leaves equal distances in overlap order, so the same blast deals its damage
    // in the same sequence.
    std::stable_sort(victims.begin(), victims.end(),
                     [](const Victim& a, const Victim& b) { return a.distance < b.distance; });
    int hurt = 0;
    for (Victim& v : victims) {
        Damageable* ch = v.character.Get();
        // An earlier victim's death may have removed this one, which then is not counted.
        if (!ch) continue;
        float k = 1 - eng::Mathf::Clamp01(v.distance / radius);
        eng::Vector3 dir = (ch->transform()->position() - center).Normalized();
        // The part can vanish while its character remains; the damage then goes to the character
        // directly.
        if (BodyPart* part = v.part.Get()) part->ApplyDamage(damage * k, dir, center, byPlayer, true);
        else ch->ApplyDamage(damage * k, dir, center, byPlayer, true);
        ++hurt;
    }
    return hurt + int(players.size());
}

namespace {
nlohmann::json Vec(const eng::Vector3& v) { return {v.x, v.y, v.z}; }
}  // namespace

nlohmann::json ShotsJson(eng::World& world, uint64_t sinceShotId) {
    nlohmann::json shots = nlohmann::json::array();
    for (const ShotRecord& s : world.Service<ShooterWorld>().RecentShots()) {
        // Strictly greater, so passing the last id already received returns only newer shots: 7
        // skips shot 7 and starts at 8.
        if (s.id <= sinceShotId) continue;
        shots.push_back({{"id", s.id},
                         {"time", s.time},
                         {"byPlayer", s.byPlayer},
                         {"weaponPosition", s.weaponPosition},
                         {"shooter", s.shooter},
                         {"origin", Vec(s.origin)},
                         {"direction", Vec(s.direction)},
                         {"end", Vec(s.end)},
                         {"hit", s.hit},
                         {"hitObject", s.hitObject},
                         {"hitCharacter", s.hitCharacter}});
    }
    return shots;
}

// Hashes the values in a fixed order, and callers compare the result with an earlier one. Player
// position is left out on purpose, so movement alone does not change it.
uint64_t ShooterStateFingerprint(eng::World& world) {
    eng::Fingerprint h;
    ShooterWorld& kitWorld = world.Service<ShooterWorld>();
    if (PlayerCharacter* p = kitWorld.Player()) h.Add(p->hitPoints).Add(p->maximumHitPoints).Add(p->IsDead());
    else h.Add(uint64_t(0));
    if (CameraRig* rig = kitWorld.MainRig()) {
        // Resolve comes before the weapons reference is read, here as in the JSON writer.
        rig->Resolve();
        if (WeaponSet* set = rig->weapons.Get()) {
            h.Add(set->currentWeapon).Add(set->switching).Add(set->switchTime);
            if (Weapon* in = set->CurrentWeapon()) {
                // Uses the same fallback to the object's name as the JSON, so renaming an unnamed
                // weapon's object also shows up as a change.
                h.Add(in->weaponName.empty() ? in->gameObject()->name : in->weaponName);
                h.Add(in->unarmed).Add(in->bulletsLeft).Add(in->bulletsPerClip).Add(in->ammo);
                h.Add(in->reloading).Add(in->reloadTime).Add(in->autoFire);
            }
            // Adds the index of each weapon held, so gaining or losing one changes the result even
            // when the weapon in hand stays the same.
            for (int i = 0; i < set->Count(); ++i)
                if (Weapon* x = set->WeaponAt(i); x && x->haveWeapon) h.Add(i);
        }
    }
    // The last shot id stands for the whole shot list: each recorded shot raises it.
    h.Add(kitWorld.LastShotId()).Add(kitWorld.SlowMotionActive());
    return h.value();
}

// The "player" and "weapon" keys are missing when there is no player or no weapon set, so a reader
// must test for them. The shots, the last id and the slow-motion flag are written every time.
nlohmann::json ShooterStateJson(eng::World& world, uint64_t sinceShotId) {
    nlohmann::json out = nlohmann::json::object();
    ShooterWorld& kitWorld = world.Service<ShooterWorld>();
    if (PlayerCharacter* p = kitWorld.Player())
        out["player"] = {{"hitPoints", p->hitPoints},
                         {"maximumHitPoints", p->maximumHitPoints},
                         {"dead", p->IsDead()},
                         {"position", Vec(p->transform()->position())}};
    if (CameraRig* rig = kitWorld.MainRig()) {
        rig->Resolve();
        if (WeaponSet* set = rig->weapons.Get()) {
            nlohmann::json w = {
                {"position", set->currentWeapon}, {"switching", set->switching}, {"switchTime", set->switchTime}};
            // With no current weapon, "weapon" still carries the position, switching state and
            // held list, but none of the fields set here.
            if (Weapon* in = set->CurrentWeapon()) {
                w["name"] = in->weaponName.empty() ? in->gameObject()->name : in->weaponName;
                w["unarmed"] = in->unarmed;
                w["bulletsLeft"] = in->bulletsLeft;
                w["bulletsPerClip"] = in->bulletsPerClip;
                w["ammo"] = in->ammo;
                w["reloading"] = in->reloading;
                w["reloadTime"] = in->reloadTime;
                w["autoFire"] = in->autoFire;
            }
            nlohmann::json held = nlohmann::json::array();
            for (int i = 0; i < set->Count(); ++i)
                if (Weapon* x = set->WeaponAt(i); x && x->haveWeapon) held.push_back(i);
            w["held"] = held;
            out["weapon"] = w;
        }
    }
    out["shots"] = ShotsJson(world, sinceShotId);
    // Can be handed back as sinceShotId in the next call to receive only later shots.
    out["lastShotId"] = kitWorld.LastShotId();
    out["slowMotion"] = kitWorld.SlowMotionActive();
    return out;
}

}  // namespace kit
