// The paged level grid: numbers its child buttons from the page that holds the
// last unlocked level and pages forward and back with wrap-around.
// Depends on the engine (objects, log), kits/save and menu/KTQ_LevelMenuOneButton.h.
#pragma once
#include "engine/GameObject.h"

class KTQ_LevelMenuOneButton;

class KTQ_LevelMenuOne : public eng::Component {
public:
    int TotalNumerOfLevelInPage = 15;
    int lastUnlockLevel = 1;
    int j = 0;
    int k = 0;
    int L = 0;
    int ratio = 0;
    int MaximumNumbersOfLevels = 0;

    // Numbers the page's buttons from the page that holds the last unlocked level.
    void Awake() override;
    // Shows the page `l` pages forward (1) or back (-1), wrapping at both ends.
    void Nextpage(int l);

    static void Describe(eng::Fields<KTQ_LevelMenuOne>& f) {
        using G = KTQ_LevelMenuOne;
        f.Add("TotalNumerOfLevelInPage", &G::TotalNumerOfLevelInPage);
        f.Add("lastUnlockLevel", &G::lastUnlockLevel);
        f.Add("j", &G::j);
        f.Add("k", &G::k);
        f.Add("L", &G::L);
        f.Add("ratio", &G::ratio);
        f.Add("MaximumNumbersOfLevels", &G::MaximumNumbersOfLevels);
        f.Method("Nextpage", &G::Nextpage);
    }

private:
    KTQ_LevelMenuOneButton* ButtonAt(int child) const;
};
