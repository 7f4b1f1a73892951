// One button of the mission grid, numbered by the designer: the level's number and
// lock; a tap selects an unlocked level and opens the weapon shop.
// Depends on the engine (UI), kits/screens and core/ (progress, game state).
#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

class KTQ_Mission_Level_UI : public eng::Component {
public:
    int LevelNumber = 0;
    eng::Ref<eng::Text> levelNumberUIText;
    eng::Ref<eng::GameObject> LockImage;
    eng::Ref<eng::GameObject> star1;
    eng::Ref<eng::GameObject> star2;
    eng::Ref<eng::GameObject> star3;
    int lastUnlockLevel = 1;
    int OptainedStars = 0;
    bool isLocked = true;

    void Start() override { RefreshButton(); }
    void RefreshButton();
    void SelectLevel();

    static void Describe(eng::Fields<KTQ_Mission_Level_UI>& f) {
        using B = KTQ_Mission_Level_UI;
        f.Add("LevelNumber", &B::LevelNumber);
        f.Add("levelNumberUIText", &B::levelNumberUIText);
        f.Add("LockImage", &B::LockImage);
        f.Add("star1", &B::star1);
        f.Add("star2", &B::star2);
        f.Add("star3", &B::star3);
        f.Add("lastUnlockLevel", &B::lastUnlockLevel);
        f.Add("OptainedStars", &B::OptainedStars);
        f.Add("isLocked", &B::isLocked);
        f.Method("SelectLevel", &B::SelectLevel);
    }
};
