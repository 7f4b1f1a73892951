// One button of the unpaged level grid: the level's number and lock; a tap selects
// an unlocked level and opens the final play menu. The button stays tappable while
// locked (the tap then only logs). Depends on the engine (UI), kits/screens, core/.
#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

class KTQ_Level_UI : public eng::Component {
public:
    int LevelNumber = 0;
    eng::Ref<eng::Text> levelNumnerUIText;
    eng::Ref<eng::GameObject> LockImage;
    int lastUnlockLevel = 1;
    bool isLocked = true;

    void Start() override { RefreshButton(); }
    void RefreshButton();
    void SelectLevel();

    static void Describe(eng::Fields<KTQ_Level_UI>& f) {
        f.Add("LevelNumber", &KTQ_Level_UI::LevelNumber);
        f.Add("levelNumnerUIText", &KTQ_Level_UI::levelNumnerUIText);
        f.Add("LockImage", &KTQ_Level_UI::LockImage);
        f.Add("lastUnlockLevel", &KTQ_Level_UI::lastUnlockLevel);
        f.Add("isLocked", &KTQ_Level_UI::isLocked);
        f.Method("SelectLevel", &KTQ_Level_UI::SelectLevel);
    }
};
