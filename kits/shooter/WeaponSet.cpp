// The player's weapon set and its select-weapon routine; see WeaponSet.h.
#include "kits/shooter/WeaponSet.h"

#include <string>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "kits/shooter/Weapon.h"

namespace kit {

// Keeps one weapon object active at a time. Every change of weapon goes through SelectWeapon,
// which lowers all of them, waits, then raises the chosen one; Update only starts that routine.
// switchSerial ties the overlapping routines together: each selection takes a new number, and
// Holster does too, so a routine that wakes to a different number gives up.
void WeaponSet::Awake() {
    if (weaponOrder.empty())
        for (eng::Transform* child : transform()->Children())
            if (child->gameObject()->GetComponent<Weapon>()) weaponOrder.emplace_back(child->gameObject());
    // The hands are always at hand.
    if (Weapon* hands = WeaponAt(0)) hands->haveWeapon = true;
    if (currentWeapon < 0 || currentWeapon >= Count()) currentWeapon = 0;
    ShowOnly(currentWeapon);
}

Weapon* WeaponSet::WeaponAt(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    eng::GameObject* go = weaponOrder[size_t(index)].Get();
    return go ? go->GetComponent<Weapon>() : nullptr;
}

int WeaponSet::NextHeld() const {
    for (int step = 1; step < Count(); ++step) {
        // With 4 positions and 2 in hand this tries 3, 0 (skipped as the hands) and 1; stopping
        // short of Count() leaves out the weapon in hand.
        int i = (currentWeapon + step) % Count();
        if (i == 0) continue;
        if (Weapon* w = WeaponAt(i); w && w->haveWeapon) return i;
    }
    return -1;
}

void WeaponSet::SetHeld(int index, bool held) {
    if (Weapon* w = WeaponAt(index)) w->haveWeapon = held;
}

void WeaponSet::ShowOnly(int index) {
    for (int i = 0; i < Count(); ++i)
        if (eng::GameObject* go = weaponOrder[size_t(i)].Get()) go->SetActive(i == index && !holstered);
}

void WeaponSet::Holster() {
    holstered = true;
    switching = false;
    // Makes a selection still waiting out its switch time end without raising its weapon.
    ++switchSerial;
    ShowOnly(-1);
}

void WeaponSet::StartSelectWeapon(int index) { StartCoroutine("SelectWeapon", SelectWeapon(index, false, false)); }

eng::Routine WeaponSet::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
    if (holstered) co_return;
    if (endOffhandThrow) index = weaponBeforeThrow;
    Weapon* target = WeaponAt(index);
    if (!target || !target->haveWeapon) {
        eng::Log::Info("WeaponSet: weapon " + std::to_string(index) + " is not held");
        co_return;
    }
    // While a switch is running, choosing the same weapon again is let through and restarts the
    // wait.
    if (index == currentWeapon && !switching) co_return;
    if (isOffhandThrow) weaponBeforeThrow = currentWeapon;
    uint32_t serial = ++switchSerial;
    currentWeapon = index;
    switching = true;
    ShowOnly(-1);  // the weapon in hand goes down
    co_await eng::WaitForSeconds(switchTime);
    // If 1 is chosen and then 2 before the wait ends, the first routine stops here, and switching
    // stays true until the second finishes.
    if (serial != switchSerial) co_return;  // a newer selection took over
    switching = false;
    ShowOnly(currentWeapon);
}

void WeaponSet::Update() {
    if (!numberKeys) return;
    for (int i = 0; i <= 9 && i < Count(); ++i)
        if (eng::Input::GetKeyDown(std::to_string(i))) {
            StartSelectWeapon(i);
            return;
        }
}

}  // namespace kit
