// The player's weapon set: an ordered list of weapons (position 0 the unarmed hands,
// 1..N the weapons), each with its held flag on the Weapon, and the select-weapon
// routine that switches to a held weapon with a short switch time. Only the weapon in
// hand is active. Digit keys "0".."9" select by position. Depends on the engine and Weapon.
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

namespace kit {

class Weapon;

class WeaponSet : public eng::Component {
public:
    // Weapon objects in order; when left empty, the children of this object that carry a
    // Weapon, in child order.
    std::vector<eng::Ref<eng::GameObject>> weaponOrder;
    float switchTime = 0.25f;  // seconds of game time between lowering one and raising the next
    bool numberKeys = true;    // digit keys select weapons

    // ---- state ----
    int currentWeapon = 0;  // the weapon in hand (or being raised)
    bool switching = false;

    // The select-weapon routine: switches to the weapon at `index` when it exists, is held
    // and is not already in hand; otherwise it does nothing. The position in hand changes at
    // once; the weapon is raised (activated) after switchTime. `isOffhandThrow` remembers the
    // weapon in hand so that a later call with `endOffhandThrow` returns to it (index is then
    // ignored). A newer selection supersedes one still switching.
    eng::Routine SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow);
    // Starts SelectWeapon(index, false, false) on this component.
    void StartSelectWeapon(int index);

    int Count() const { return int(weaponOrder.size()); }
    Weapon* WeaponAt(int index) const;
    Weapon* CurrentWeapon() const { return WeaponAt(currentWeapon); }
    // The position a "next weapon" control selects: the next held weapon after the one in
    // hand, in order and round again, the hands left out; -1 when no other weapon is held.
    int NextHeld() const;
    // Sets the held flag of the weapon at `index` (ignored when there is none).
    void SetHeld(int index, bool held);
    // Lowers the weapon in hand for good (the player died).
    void Holster();

    void Awake() override;
    void Update() override;

    static void Describe(eng::Fields<WeaponSet>& f) {
        f.Add("weaponOrder", &WeaponSet::weaponOrder);
        f.Add("switchTime", &WeaponSet::switchTime);
        f.Add("numberKeys", &WeaponSet::numberKeys);
        f.Add("currentWeapon", &WeaponSet::currentWeapon);
        f.Method("SelectWeapon", &WeaponSet::StartSelectWeapon);
    }

private:
    void ShowOnly(int index);
    uint32_t switchSerial = 0;
    int weaponBeforeThrow = 0;
    bool holstered = false;
};

}  // namespace kit
