// The gameplay manager; see KTQ_GamePlayManager.h. Depends on the wave spawner, the player
// spawn point groups, the HUD manager, the save store and the shooter kit's weapon set.
#include "gameplay/KTQ_GamePlayManager.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "engine/Log.h"
#include "engine/Observe.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "gameplay/KTQ_HudHooks.h"
#include "gameplay/KTQ_NPC_Spawning_System.h"
#include "gameplay/KTQ_PlayerSpawnPoints.h"
#include "kits/flythrough/FlyThrough.h"
#include "kits/save/SaveStore.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/WeaponSet.h"

namespace {

// One connection per world from every fly-through's stop to the registered manager.
struct CutSceneLink {
    explicit CutSceneLink(eng::World& world) {
        kit::FlyThroughHub::Of(world).OnAnyStopped.AddListener([](kit::FlyThrough*, eng::GameObject* moved) {
            if (auto* manager = KTQ_GamePlayManager::instance.Get()) manager->AerionCutSceneFinished(moved);
        });
    }
};

// The player's weapon set, reached through the camera rig on the main camera.
kit::WeaponSet* PlayerWeaponSet() {
    kit::CameraRig* rig = kit::CameraRig::Main();
    if (!rig) return nullptr;
    if (!rig->weapons) rig->Resolve();
    return rig->weapons.Get();
}

}  // namespace

void KTQ_GamePlayManager::Awake() {
    instance = this;
    kTQ_PlayerSpawnpoints.clear();
    gameObject()->world().Service<CutSceneLink>();
}

void KTQ_GamePlayManager::Start() {
    // The weapon pickup that kills may drop: one on the ground and the one replacing it.
    if (const eng::GameObject* original = PickAbleGun.Get()) gameObject()->world().PrepareInstances(original, 2);
    StartCoroutine(ArmAndPlacePlayer());
}

eng::Routine KTQ_GamePlayManager::ArmAndPlacePlayer() {
    co_await eng::WaitForSeconds(0.2);

    kit::WeaponSet* weapons = PlayerWeaponSet();
    weaponIndex = KTQ_Constants::CurrenlySelectedObject + 1;
    // Without a container (a level scene started on its own) there is no equipped list:
    // the player gets only the selected weapon, and the level plays on.
    if (auto* container = KTQ_DataContainerFromMenu::instance.Get()) {
        container->ListofWeaponEquipted.push_back(KTQ_Constants::CurrenlySelectedObject);
        if (weapons)
            for (int e : container->ListofWeaponEquipted) weapons->SetHeld(e + 1, true);
    } else {
        eng::Log::Info("No data container: the player starts with the selected weapon only");
    }
    if (weapons) {
        weapons->SetHeld(weaponIndex, true);
        weapons->StartSelectWeapon(weaponIndex);
    } else {
        eng::Log::Warning("KTQ_GamePlayManager: the main camera has no weapon set to arm");
    }

    if (auto* spawner = KTQ_NPC_Spawning_System::instance.Get()) KTQ_LevelInfo = spawner->CurrenLevel;

    const std::string key = gameObject()->world().scenes.GetActiveScene().name;
    auto& store = kit::SaveStore::Current();
    int groupIndex = store.LoadInt(key, 0);
    if (groupIndex >= int(kTQ_PlayerSpawnpoints.size()) || groupIndex < 0) {
        // A stored index the scene no longer fits (or a damaged negative one): start over.
        store.SaveInt(key, 0);
        groupIndex = 0;
    }
    KTQ_PlayerSpawnPoints* group =
        groupIndex < int(kTQ_PlayerSpawnpoints.size()) ? kTQ_PlayerSpawnpoints[size_t(groupIndex)].Get() : nullptr;
    if (!group) {
        eng::Log::Warning("KTQ_GamePlayManager: scene '" + key + "' has no player spawn point group " +
                          std::to_string(groupIndex) + "; the player stays where it is");
        co_return;
    }
    group->EnableAllChilderenSpawnPoints();

    if (auto* p = player.Get()) {
        eng::Transform* t = p->transform();
        t->SetPosition(group->transform()->position());
        // The group's local rotation, not its world one.
        t->SetRotation(group->transform()->localRotation());
        // The kit's mouse look adopts this turn as the player's new heading.
    }
}

void KTQ_GamePlayManager::StartLevel() {
    GameStarted = true;
    if (auto* spawner = GetComponent<KTQ_NPC_Spawning_System>())
        spawner->SetEnabled(true);
    else
        eng::Log::Warning("KTQ_GamePlayManager: no wave spawner on '" + gameObject()->name + "' to start");
    KTQ_HudHooks::Current().LevelStartedSetUpUI();
}

void KTQ_GamePlayManager::SpawnPickAbleGun(const eng::Vector3& pos) {
    const int r = eng::Random::Range(0, 100);
    bool place = false;
    if (auto* container = KTQ_DataContainerFromMenu::instance.Get()) {
        const int level = KTQ_Constants::CurrentlySelectedLevel;
        const auto& infos = container->kTQ_LevelInfos;
        if (level >= 0 && level < int(infos.size()) && infos[size_t(level)])
            place = r < infos[size_t(level)]->WeaponSpawnPosibillity;
    }
    if (!place) {
        auto* spawner = KTQ_NPC_Spawning_System::instance.Get();
        place = spawner && spawner->TestLevelInfo && r < spawner->TestLevelInfo->WeaponSpawnPosibillity;
    }
    if (!place) return;
    const eng::GameObject* original = PickAbleGun.Get();
    if (!original) {
        eng::Log::Warning("KTQ_GamePlayManager: no PickAbleGun template to place");
        return;
    }
    if (auto* old = gunPickUp.Get()) {
        eng::Observe(gameObject()->world(), "pickupExpired", [old] {
            eng::Vector3 p = old->transform()->position();
            return nlohmann::json{{"replaced", true}, {"position", {p.x, p.y, p.z}}};
        });
        gameObject()->world().Destroy(old);
    }
    eng::GameObject* pickup = gameObject()->world().Instantiate(original);
    gunPickUp = pickup;
    pickup->transform()->SetPosition(pos);
    eng::Log::Info(pickup->name);
}

void KTQ_GamePlayManager::AerionCutSceneFinished(eng::GameObject* target) {
    if (target) target->SetActive(false);
}

void KTQ_GamePlayManager::KeepCurrentlyweaponToNextLevel() {
    kit::WeaponSet* weapons = PlayerWeaponSet();
    if (!weapons) return;
    // Position 0 is the unarmed hands: no weapon number to carry on.
    if (weapons->currentWeapon >= 1) KTQ_Constants::CurrenlySelectedObject = weapons->currentWeapon - 1;
}

void KTQ_GamePlayManager::TakeAllEquiptedWeaponsFromPlayer() {
    if (auto* container = KTQ_DataContainerFromMenu::instance.Get()) container->ListofWeaponEquipted.clear();
}
