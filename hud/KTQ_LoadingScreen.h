// The two mission briefings a level's loading screen can carry: the selected level's
// three missions with their targets and a tick for each star already earned. They
// differ in wording only. Depends on the engine's UI, core/ game state, container and
// progress saver.
#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct KTQ_LevelInfo;

class KTQ_LoadingScreen : public eng::Component {
public:
    std::vector<eng::Ref<eng::Text>> LevelInfoTextInLoading;  // elements 0..2 used
    std::vector<eng::Ref<eng::Image>> Ticks;                  // elements 0..2 used
    int LevelNumber = 0;  // the level the briefing was last filled for

    // "Clear the mission", "Finish time For mission is " + mm:ss, "Total number of head
    // Shot " + n; ticks of earned stars enabled (never disabled here).
    void SetAllLevelUIForLoadingScreen();

    static void Describe(eng::Fields<KTQ_LoadingScreen>& f) {
        f.Add("LevelInfoTextInLoading", &KTQ_LoadingScreen::LevelInfoTextInLoading);
        f.Add("Ticks", &KTQ_LoadingScreen::Ticks);
        f.Add("LevelNumber", &KTQ_LoadingScreen::LevelNumber);
        f.Method("SetAllLevelUIForLoadingScreen", &KTQ_LoadingScreen::SetAllLevelUIForLoadingScreen);
    }
};

class KTQ_LodingScreenUI : public eng::Component {
public:
    std::vector<eng::Ref<eng::Text>> LevelInfoTextInLoading;
    std::vector<eng::Ref<eng::Image>> Ticks;

    // "Finish The Misson", "Kill All Eniemies in " + seconds + " Seconds", "Get " + n +
    // " HeadShots"; ticks as above.
    void UpdateLoadingUI();

    static void Describe(eng::Fields<KTQ_LodingScreenUI>& f) {
        f.Add("LevelInfoTextInLoading", &KTQ_LodingScreenUI::LevelInfoTextInLoading);
        f.Add("Ticks", &KTQ_LodingScreenUI::Ticks);
        f.Method("UpdateLoadingUI", &KTQ_LodingScreenUI::UpdateLoadingUI);
    }
};
