// The conductor of a level scene: arms the player and places it at the scene's current
// player spawn point group, starts the level (the waves and the HUD), holds the enemy
// tuning the spawner hands to the enemies, drops pickups where enemies die, and keeps or
// drops the equipped weapons when the player leaves the level. A singleton.
// Depends on the engine, core/ game state and container, kits/shooter, kits/flythrough.
#pragma once
#include <vector>

#include "core/KTQ_LevelInfo.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "gameplay/KTQ_PlayerSpawnPoints.h"

class KTQ_GamePlayManager : public eng::Component {
public:
    static inline thread_local eng::Ref<KTQ_GamePlayManager> instance;
    eng::Ref<eng::GameObject> player;  // moved to the chosen group at start
    bool HaveWeapon = false;           // kept for the scene data; nothing reads it
    int weaponIndex = 0;               // kit weapon position selected at start
    // The enemy tuning: written by the spawner before each wave, copied by each enemy when it starts.
    int EnemyHealth = 100;
    int AttackRange = 30;
    int ShootRange = 15;
    int DamageOnPlayerPerShoot = 1;
    // The scene's player spawn point groups, in the order they registered.
    std::vector<eng::Ref<KTQ_PlayerSpawnPoints>> kTQ_PlayerSpawnpoints;
    eng::AssetRef<::KTQ_LevelInfo> KTQ_LevelInfo;  // the definition in play, copied at start
    // True while a started level runs; only the level-cleared flow clears it.
    static inline thread_local bool GameStarted = false;
    eng::Ref<eng::GameObject> PickAbleGun;  // pickup template
    eng::Ref<eng::GameObject> gunPickUp;    // the pickup last placed, while it exists

    // Registers instance (replacing any earlier one), starts the group list empty and
    // makes sure the world's fly-through stops reach AerionCutSceneFinished.
    void Awake() override;
    // Starts the start routine.
    void Start() override;
    // 0.2 s after start: arms the player from the equipped list and places it at the
    // group stored under the scene's name, whose enemy spawn points it registers.
    eng::Routine ArmAndPlacePlayer();

    // Sets GameStarted, enables the wave spawner on this object and fades the HUD in.
    void StartLevel();
    // By the level's chance (the larger of the container's and the test definition's),
    // replaces the pickup by a new one at `pos`.
    void SpawnPickAbleGun(const eng::Vector3& pos);
    // Deactivates `target`, the object a stopped fly-through moved.
    void AerionCutSceneFinished(eng::GameObject* target);
    // The weapon in hand becomes the selected weapon of the next level.
    void KeepCurrentlyweaponToNextLevel();
    // Empties the container's equipped list.
    void TakeAllEquiptedWeaponsFromPlayer();

    static void Describe(eng::Fields<KTQ_GamePlayManager>& f) {
        f.Add("player", &KTQ_GamePlayManager::player);
        f.Add("HaveWeapon", &KTQ_GamePlayManager::HaveWeapon);
        f.Add("weaponIndex", &KTQ_GamePlayManager::weaponIndex);
        f.Add("EnemyHealth", &KTQ_GamePlayManager::EnemyHealth);
        f.Add("AttackRange", &KTQ_GamePlayManager::AttackRange);
        f.Add("ShootRange", &KTQ_GamePlayManager::ShootRange);
        f.Add("DamageOnPlayerPerShoot", &KTQ_GamePlayManager::DamageOnPlayerPerShoot);
        f.Add("PickAbleGun", &KTQ_GamePlayManager::PickAbleGun);
        f.Method("StartLevel", &KTQ_GamePlayManager::StartLevel);
        f.Method("KeepCurrentlyweaponToNextLevel", &KTQ_GamePlayManager::KeepCurrentlyweaponToNextLevel);
        f.Method("TakeAllEquiptedWeaponsFromPlayer", &KTQ_GamePlayManager::TakeAllEquiptedWeaponsFromPlayer);
    }
};
