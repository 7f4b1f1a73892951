// See KTQ_CustomWeaponPickUp.h.
#include "gameplay/KTQ_CustomWeaponPickUp.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_LevelInfo.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Observe.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "gameplay/KTQ_NPC_Spawning_System.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/WeaponSet.h"

namespace {

// Decides by chance what a pickup contains, shows it for a limited time and grants it to the
// player on contact. StartRoutine draws the content and leaves its choice in isHealthBox and
// WeaponNumber, which OnTriggerEnter reads to know what to hand over. Both reach the player's
// weapons through the main camera rig. The object is destroyed when the stay time ends or when the
// player takes it, whichever comes first.
constexpr int kPickupLayer = 11;  // the player's layer: whatever enters on it is the player

// Resolves the rig only while one of its two references is missing; either may still be null
// afterwards, so callers check what they get.
kit::CameraRig* MainRig() {
    kit::CameraRig* rig = kit::CameraRig::Main();
    if (rig && (!rig->weapons || !rig->player)) rig->Resolve();
    return rig;
}

kit::WeaponSet* PlayerWeaponSet() {
    kit::CameraRig* rig = MainRig();
    return rig ? rig->weapons.Get() : nullptr;
}

kit::PlayerCharacter* PlayerCharacter() {
    kit::CameraRig* rig = MainRig();
    return rig ? rig->player.Get() : nullptr;
}

}  // namespace

float KTQ_CustomWeaponPickUp::StayTime() {
    if (auto* container = KTQ_DataContainerFromMenu::instance.Get()) {
        const int level = KTQ_Constants::CurrentlySelectedLevel;
        const auto& infos = container->kTQ_LevelInfos;
        // The test for a negative level must precede the cast, since -1 as size_t would become a
        // huge index. With five definitions, levels 0 to 4 pass; level 5 or a null entry falls
        // through to the test definition.
        if (level >= 0 && level < int(infos.size()) && infos[size_t(level)])
            return infos[size_t(level)]->WeaponStayTime;
        // A container without a definition for the selected level: read the scene's own one
        // rather than fail, and say so.
        eng::Log::Warning("KTQ_CustomWeaponPickUp: the data container has no level definition " +
                          std::to_string(level) + "; the pickup stays for the test definition's time");
    }
    auto* spawner = KTQ_NPC_Spawning_System::instance.Get();
    if (spawner && spawner->TestLevelInfo) return spawner->TestLevelInfo->WeaponStayTime;
    eng::Log::Warning("KTQ_CustomWeaponPickUp: no level definition to read the stay time from; using " +
                      std::to_string(KTQ_LevelInfo{}.WeaponStayTime) + " s");
    return KTQ_LevelInfo{}.WeaponStayTime;
}

void KTQ_CustomWeaponPickUp::Start() { StartCoroutine(StartRoutine()); }

// The lambda reads this object's fields and position, so callers report before they call Destroy.
void KTQ_CustomWeaponPickUp::Report(const char* what) {
    eng::Observe(gameObject()->world(), what, [this] {
        eng::Vector3 p = transform()->position();
        return nlohmann::json{{"kind", isHealthBox ? "health" : "weapon"},
                              {"weapon", WeaponNumber},
                              {"position", {p.x, p.y, p.z}}};
    });
}

eng::Routine KTQ_CustomWeaponPickUp::StartRoutine() {
    // The upper bound is excluded: the draw gives 0 to 4, and only 0 makes a health box.
    const int kind = eng::Random::Range(0, 5);
    if (kind == 0) {
        isHealthBox = true;
        if (eng::GameObject* box = HealthBox.Get()) box->SetActive(true);
        Report("pickupPlaced");
    } else {
        for (auto& w : AllWeapons)
            if (eng::GameObject* model = w.Get()) model->SetActive(false);
        co_await eng::WaitForSeconds(0.11);

        // Looked up after the wait, so the draw below is compared with the weapon in hand at that
        // moment.
        kit::WeaponSet* weapons = PlayerWeaponSet();
        myTransform = transform();
        auto inHand = [weapons] { return weapons ? weapons->currentWeapon : 0; };
        eng::Log::Info(std::to_string(inHand()));
        int a = 0;
        do {
            // Index a stands for weapon position a + 1. With weapon 3 in hand, a = 2 is drawn
            // again; with 0 (bare hands or no weapon set) every draw is accepted.
            a = eng::Random::Range(0, 5);
        } while (a + 1 == inHand());
        // A short list or an empty entry costs only the visible model; the weapon number is still
        // set and granted.
        if (a < int(AllWeapons.size()))
            if (eng::GameObject* model = AllWeapons[size_t(a)].Get()) model->SetActive(true);
        WeaponNumber = a + 1;
        Report("pickupPlaced");
    }

    co_await eng::WaitForSeconds(StayTime());
    Report("pickupExpired");
    gameObject()->world().Destroy(gameObject());
}

void KTQ_CustomWeaponPickUp::OnTriggerEnter(eng::Collider* other) {
    // A weapon pickup has no content during its first 0.11 s (WeaponNumber still 0). Handing
    // that over would select the bare hands and equip weapon -1 for the next level, so the
    // player's entry is ignored then and the pickup stays to be taken once it shows a weapon.
    const bool chosen = isHealthBox || WeaponNumber >= 1;
    if (other && other->gameObject()->layer == kPickupLayer && chosen) {
        if (isHealthBox) {
            kit::PlayerCharacter* player = PlayerCharacter();
            // At full health nothing is healed, but the box is still used up below.
            if (player && player->hitPoints < player->maximumHitPoints) player->Heal(float(healthToAdd), false);
        } else {
            if (kit::WeaponSet* weapons = PlayerWeaponSet()) {
                weapons->SetHeld(WeaponNumber, true);
                weapons->StartSelectWeapon(WeaponNumber);
            }
            // The equipped list counts from 0: weapon position 3 is stored as 2, and the gameplay
            // manager adds the 1 back when it arms the player.
            if (auto* container = KTQ_DataContainerFromMenu::instance.Get())
                container->ListofWeaponEquipted.push_back(WeaponNumber - 1);
            else
                eng::Log::Info("KTQ_CustomWeaponPickUp: no data container; the weapon is not kept for the next level");
        }
        Report("pickupTaken");
        gameObject()->world().Destroy(gameObject());
    }
    if (!pickupSound.empty()) {
        // A health box never sets myTransform: its sound plays at the pickup itself.
        eng::Transform* at = myTransform ? myTransform.Get() : transform();
        kit::PlaySoundAt(pickupSound, at->position(), 0.75f, 1, 1, 1, 500);
    }
}

void KTQ_CustomWeaponPickUp::Update() {
    // The earlier routine keeps running, so its stay time still ends the pickup; a new draw does
    // not prolong it.
    if (eng::Input::GetKeyDown("L")) StartCoroutine(StartRoutine());
}
