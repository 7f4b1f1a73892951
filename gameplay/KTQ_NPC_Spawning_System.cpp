// The wave spawner; see KTQ_NPC_Spawning_System.h. Depends on the gameplay manager (enemy
// tuning), the spawn points, the player's sensor, the data container and the HUD.
#include "gameplay/KTQ_NPC_Spawning_System.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "engine/Log.h"
#include "engine/Observe.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "gameplay/KTQ_GamePlayManager.h"
#include "gameplay/KTQ_HudHooks.h"
#include "gameplay/KTQ_Spawnpoint.h"
#include "gameplay/PlayerDetectSpawnpoint.h"
#include "kits/sensors/RangeSensor.h"
#include "kits/shooter/WaypointGroup.h"

void KTQ_NPC_Spawning_System::Awake() {
    instance = this;
    kTQ_Spawnpoints.clear();
    wayPointGroup.clear();
    LevelNumber = KTQ_Constants::CurrentlySelectedLevel;
    auto* container = KTQ_DataContainerFromMenu::instance.Get();
    if (!container) {
        CurrenLevel = TestLevelInfo;
        return;
    }
    const auto& infos = container->kTQ_LevelInfos;
    if (LevelNumber >= 0 && LevelNumber < int(infos.size()) && infos[size_t(LevelNumber)]) {
        CurrenLevel = infos[size_t(LevelNumber)];
        return;
    }
    // A selected level without a definition would leave the level without waves.
    eng::Log::Error("KTQ_NPC_Spawning_System: level " + std::to_string(LevelNumber) +
                    " has no definition in the data container (" + std::to_string(infos.size()) +
                    " defined); playing the scene's test definition");
    CurrenLevel = TestLevelInfo;
}

void KTQ_NPC_Spawning_System::Start() {
    StartCoroutine("StartSpawningNPCs", StartSpawningNPCs());
    if (!CurrenLevel) return;
    const KTQ_HudHooks& hud = KTQ_HudHooks::Current();
    if (!hud.addToKillTarget) {
        eng::Log::Warning("KTQ_NPC_Spawning_System: no KTQ_GUI_Manager to announce the kill target to");
        return;
    }
    for (const WaveSetup& wave : CurrenLevel->WaveSetups) hud.addToKillTarget(wave.TotalNumberOfEnemiesToSpawn);
}

void KTQ_NPC_Spawning_System::EnemyKilled() { ActiveEnemies = ActiveEnemies - 1; }

void KTQ_NPC_Spawning_System::PulsePlayerSensor() {
    if (auto* detector = playerDetectSpawnpoint.Get())
        if (auto* sensor = detector->Sensor()) sensor->Pulse();
}

bool KTQ_NPC_Spawning_System::HasLiveSpawnPoint() const {
    for (const auto& p : kTQ_Spawnpoints)
        if (p) return true;
    return false;
}

eng::Routine KTQ_NPC_Spawning_System::StartSpawningNPCs() {
    // Held for the whole routine: the waves and templates live in the definition.
    std::shared_ptr<const KTQ_LevelInfo> level = CurrenLevel.ptr;
    if (!level) {
        eng::Log::Error("KTQ_NPC_Spawning_System on '" + gameObject()->name +
                        "': no level definition to play (no container entry and no TestLevelInfo)");
        co_return;
    }
    if (auto* manager = KTQ_GamePlayManager::instance.Get()) {
        manager->EnemyHealth = level->EnemyHealth;
        manager->AttackRange = level->AttackRange;
        manager->ShootRange = level->ShootRange;
        manager->DamageOnPlayerPerShoot = level->DamageOnPlayerPerShoot;
    }
    playerDetectSpawnpoint = PlayerDetectSpawnpoint::Instance;
    // Enemies of each template ready before the first wave, as many as may exist at once
    // (a wave keeps up to its cap + 1 alive, and as many fallen ones may still lie there
    // while the next come), so that no spawn has to allocate them.
    for (const WaveSetup& wave : level->WaveSetups) {
        const auto& templates = level->UseDefaultEnemies ? level->DefaultNPCSToSpawn : wave.NPCSToSpawn;
        const int most = std::min(2 * (wave.NumberOfActiveEnemiesAtTheTime + 1), wave.TotalNumberOfEnemiesToSpawn);
        for (const auto& t : templates)
            if (const eng::GameObject* original = t.Get()) gameObject()->world().PrepareInstances(original, most);
    }

    for (size_t i = 0; i < level->WaveSetups.size(); ++i) {
        const WaveSetup& wave = level->WaveSetups[i];
        co_await eng::WaitForSeconds(wave.DelayBeforeSpawningStart);
        if (auto* manager = KTQ_GamePlayManager::instance.Get()) {
            manager->EnemyHealth = wave.UseDefaultValues ? level->EnemyHealth : wave._EnemyHealth;
            manager->DamageOnPlayerPerShoot =
                wave.UseDefaultValues ? level->DamageOnPlayerPerShoot : wave._DamageOnPlayerPerShoot;
        }
        TotalEnemiesToKill = wave.TotalNumberOfEnemiesToSpawn;
        const auto& templates = level->UseDefaultEnemies ? level->DefaultNPCSToSpawn : wave.NPCSToSpawn;

        while (TotalEnemiesToKill > 0) {
            // Equality allowed: up to cap + 1 enemies are alive at once.
            const int cap = wave.NumberOfActiveEnemiesAtTheTime;
            co_await eng::WaitUntil([this, cap] { return ActiveEnemies <= cap; });
            co_await eng::WaitForSeconds(wave.timeDelayBetweenSpawning);

            // A registered point out of the player's view; destroyed points count as unusable.
            eng::Ref<KTQ_Spawnpoint> point;
            for (;;) {
                if (!HasLiveSpawnPoint()) {
                    PulsePlayerSensor();
                    co_await eng::WaitForSeconds(0.3);
                    continue;
                }
                int pick = eng::Random::Range(0, int(kTQ_Spawnpoints.size()));
                point = kTQ_Spawnpoints[size_t(pick)];
                if (point && !point->UnderplayerView) break;
                co_await eng::WaitForSeconds(0.1);
            }
            eng::Vector3 position = point->transform()->position();
            PulsePlayerSensor();
            co_await eng::WaitForSeconds(0.1);
            // Used even if it came into view meanwhile; its last place if it was destroyed.
            if (point) position = point->transform()->position();

            if (templates.empty()) {
                eng::Log::Error("KTQ_NPC_Spawning_System: wave " + std::to_string(i) + " of level " +
                                std::to_string(LevelNumber) + " has no enemy template to spawn; waves stopped");
                co_return;
            }
            int which = eng::Random::Range(0, int(templates.size()));
            const eng::GameObject* original = templates[size_t(which)].Get();
            if (!original) {
                eng::Log::Error("KTQ_NPC_Spawning_System: enemy template " + std::to_string(which) + " of wave " +
                                std::to_string(i) + " of level " + std::to_string(LevelNumber) +
                                " is missing; waves stopped");
                co_return;
            }
            gameObject()->world().Instantiate(original, position, eng::Quaternion::Identity());
            eng::Observe(gameObject()->world(), "enemySpawned", [&] {
                return nlohmann::json{{"template", original->name},
                                      {"spawnPoint", point ? point->gameObject()->name : std::string()},
                                      {"inView", point && point->UnderplayerView},
                                      {"position", {position.x, position.y, position.z}}};
            });
            TotalEnemiesToKill = TotalEnemiesToKill - 1;
            ActiveEnemies = ActiveEnemies + 1;
        }
        // Every enemy alive, of this wave or an earlier one, dies before the next wave.
        // At most 0 rather than exactly 0: a surplus death report must not stall the level.
        co_await eng::WaitUntil([this] { return ActiveEnemies <= 0; });
    }
}
