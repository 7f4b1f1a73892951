// A small menu world for the menu tests: the game test world (in-memory store,
// 0.02 s frames) plus app services of its own, the menu screens of category "Menu",
// and helpers that build UI objects in code the way a scene load does (fields set
// before the objects wake). Depends on tests/core/GameTestSupport.h and menu/.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kits/app/AppServices.h"
#include "kits/screens/ScreenElement.h"
#include "kits/tweens/TweenService.h"
#include "menu/KTQ_BgRescale.h"
#include "menu/KTQ_GiveNumeringToMissionslevels.h"
#include "menu/KTQ_MenuManager.h"
#include "tests/core/GameTestSupport.h"

namespace menutest {

inline void ResetMenuStatics() {
    KTQ_MenuManager::instance.Reset();
    KTQ_GiveNumeringToMissionslevels::instance.Reset();
    KTQ_BgRescale::viewSource = nullptr;
}

struct MenuTest : gametest::GameTest {
    kit::AppServices app;
    kit::TweenService& tweens = world.Service<kit::TweenService>();

    MenuTest() {
        ResetMenuStatics();
        kit::AppServices::SetCurrent(&app);
    }
    ~MenuTest() override {
        ResetMenuStatics();
        kit::AppServices::SetCurrent(nullptr);
    }

    // Builds objects with their fields set before any of them wakes.
    void Batch(const std::function<void()>& build) {
        world.BeginBatch();
        build();
        world.EndBatch();
    }
    eng::GameObject* Obj(const std::string& name, eng::GameObject* parent = nullptr) {
        return world.CreateObject(name, parent ? parent->transform() : nullptr);
    }
    eng::Text* Label(const std::string& name, eng::GameObject* parent = nullptr) {
        return Obj(name, parent)->AddComponent<eng::Text>();
    }
    eng::Image* Picture(const std::string& name, eng::GameObject* parent = nullptr) {
        return Obj(name, parent)->AddComponent<eng::Image>();
    }
    // A screen of category "Menu".
    kit::ScreenElement* Screen(const std::string& name, bool startVisible = false) {
        auto* e = Obj(name)->AddComponent<kit::ScreenElement>();
        e->elementName = name;
        e->categoryName = "Menu";
        e->startVisible = startVisible;
        return e;
    }
    void MenuScreens() {
        Batch([&] {
            for (const char* s : {"Start", "LevelSelection", "ObjectSelection", "FinalPlaySubMenu", "Loading",
                                  "Notification", "HourlyReward"})
                Screen(s);
        });
    }
    // Removes every object of the loaded scenes at once (a table of cases rebuilds its scene).
    void ClearScene() {
        std::vector<eng::Ref<eng::GameObject>> roots;
        for (eng::GameObject* o : world.AllObjects())
            if (!o->transform()->parent()) roots.emplace_back(o);
        for (auto& r : roots)
            if (eng::GameObject* o = r.Get()) world.DestroyImmediate(o);
    }
    static bool Visible(const std::string& name) { return kit::Screens::IsVisible(name, "Menu"); }
    int Coins() { return store->LoadInt("COINS", -999999); }
    bool Opened(const std::string& url) const {
        for (const auto& u : app.OpenedURLs())
            if (u == url) return true;
        return false;
    }
};

}  // namespace menutest
