// Shared test support for the game's core and ad components: a small world with an
// in-memory save store and analytics sink, and the reset of the static game state
// and singletons that the game itself never resets.
// Depends on the engine test fixture, kits/save, kits/analytics and core/ads headers.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/KTQ_Advertisement.h"
#include "core/KTQ_Analytics.h"
#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_EventManager.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "kits/analytics/Analytics.h"
#include "kits/save/SaveStore.h"
#include "tests/engine/WorldFixture.h"

namespace gametest {

// Back to the state of a fresh run: game state at its initial values, no singleton registered.
inline void ResetGameStatics() {
    KTQ_Constants::CurrentlySelectedLevel = 0;
    KTQ_Constants::CurrenlySelectedObject = 0;
    KTQ_Constants::InitialCoins = 300;
    KTQ_Constants::InitiallyUnlockedLevel = 0;
    KTQ_Constants::testMode = true;
    KTQ_Constants::OpenLevelsmenu = false;
    KTQ_Constants::NumberOfEnvieroment = 4;
    KTQ_DataContainerFromMenu::instance.Reset();
    KTQ_EventManager::eventManager.Reset();
    KTQ_LevelInfoSaverAndLoader::instance.Reset();
    KTQ_Analytics::instance.Reset();
    KTQ_Advertisement::instance.Reset();
}

// A world stepped at 0.02 s a frame, with a fresh in-memory store and analytics
// service as the current ones of this thread.
struct GameTest : enginetest::WorldTest {
    std::unique_ptr<kit::SaveStore> store = kit::SaveStore::OpenMemory();
    kit::Analytics analytics;
    kit::MemoryAnalyticsSink& sink = analytics.AddSink<kit::MemoryAnalyticsSink>();

    GameTest() {
        ResetGameStatics();
        kit::SaveStore::SetCurrent(store.get());
        kit::Analytics::SetCurrent(&analytics);
    }
    ~GameTest() override {
        ResetGameStatics();
        kit::SaveStore::SetCurrent(nullptr);
        kit::Analytics::SetCurrent(nullptr);
    }

    // A new object in the active scene with one component.
    template <class T>
    T* Make(const std::string& name) {
        return world.CreateObject(name)->AddComponent<T>();
    }
    // Texts of the log lines written so far at one level.
    static std::vector<std::string> LogTexts(eng::LogLevel level) {
        std::vector<std::string> out;
        for (const auto& l : eng::Log::Lines())
            if (l.level == level) out.push_back(l.text);
        return out;
    }
};

}  // namespace gametest
