// One button of the paged level grid: the level's number, its lock, its stars and,
// on the last unlocked level, a pulse; a tap selects an unlocked level and opens the
// weapon shop. Depends on the engine (UI), kits/tweens, kits/screens and core/ (progress, game state).
#pragma once
#include "engine/GameObject.h"
#include "engine/NotCopied.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "kits/tweens/Tween.h"

class KTQ_LevelMenuOneButton : public eng::Component {
public:
    int LevelNumber = 0;
    eng::Ref<eng::Text> levelNumnerUIText;
    eng::Ref<eng::GameObject> LockImage;
    eng::Ref<eng::GameObject> star1;
    eng::Ref<eng::GameObject> star2;
    eng::Ref<eng::GameObject> star3;
    int lastUnlockLevel = 1;
    int OptainedStars = 0;
    bool isLocked = true;
    // A copy (an instantiated template) makes its own pulse at its first refresh.
    eng::NotCopied<kit::Tween> LastLevelThatUnlock;
    bool CheckForStarsWhenNoMissions = false;
    bool CheckForStarsWithMissions = false;


    void Start() override { RefreshButton(); }
    void OnDestroy() override { LastLevelThatUnlock.Kill(); }

    // Lock state, stars and pulse from the saved progress (at start and from the grid's paging).
    void RefreshButton();
    void SelectLevel();

    static void Describe(eng::Fields<KTQ_LevelMenuOneButton>& f) {
        using B = KTQ_LevelMenuOneButton;
        f.Add("LevelNumber", &B::LevelNumber);
        f.Add("levelNumnerUIText", &B::levelNumnerUIText);
        f.Add("LockImage", &B::LockImage);
        f.Add("star1", &B::star1);
        f.Add("star2", &B::star2);
        f.Add("star3", &B::star3);
        f.Add("lastUnlockLevel", &B::lastUnlockLevel);
        f.Add("OptainedStars", &B::OptainedStars);
        f.Add("isLocked", &B::isLocked);
        f.Add("CheckForStarsWhenNoMissions", &B::CheckForStarsWhenNoMissions);
        f.Add("CheckForStarsWithMissions", &B::CheckForStarsWithMissions);
        f.Method("SelectLevel", &B::SelectLevel);
    }
};
