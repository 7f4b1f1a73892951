// A small level world for the pickup, controller and scene-behaviour tests: the shooter
// kit's test world (ground, player rig, call-point counters) with the game's static state
// reset before and after, and level definitions made in code.
// Depends on tests/shooter/ShooterFixture.h, tests/core/GameTestSupport.h and gameplay/.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_LevelInfo.h"
#include "gameplay/KTQ_NPC_Spawning_System.h"
#include "tests/core/GameTestSupport.h"
#include "tests/shooter/ShooterFixture.h"

namespace behaviourtest {

inline eng::AssetRef<KTQ_LevelInfo> LevelWithStayTime(float stay, const std::string& path = "levels/test.json") {
    auto info = std::make_shared<KTQ_LevelInfo>();
    info->WeaponStayTime = stay;
    return {info, path};
}

struct BehaviourTest : shootertest::ShooterTest {
    BehaviourTest() { Reset(); }
    ~BehaviourTest() override { Reset(); }
    static std::vector<std::string> LogTexts(eng::LogLevel level) {
        return gametest::GameTest::LogTexts(level);
    }
    static void Reset() {
        gametest::ResetGameStatics();
        KTQ_NPC_Spawning_System::instance.Reset();
    }

    // A wave spawner as a level scene holds it: disabled until the level starts, with its
    // test definition.
    KTQ_NPC_Spawning_System* MakeSpawner(eng::AssetRef<KTQ_LevelInfo> test) {
        world.BeginBatch();
        auto* go = world.CreateObject("Spawner");
        auto* s = go->AddComponent<KTQ_NPC_Spawning_System>();
        s->SetEnabled(false);
        s->TestLevelInfo = std::move(test);
        world.EndBatch();
        return s;
    }
    KTQ_DataContainerFromMenu* MakeContainer(std::vector<eng::AssetRef<KTQ_LevelInfo>> levels) {
        world.BeginBatch();
        auto* c = world.CreateObject("Container")->AddComponent<KTQ_DataContainerFromMenu>();
        c->kTQ_LevelInfos = std::move(levels);
        world.EndBatch();
        return c;
    }
};

}  // namespace behaviourtest
