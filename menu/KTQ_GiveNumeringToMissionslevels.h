// The mission grid's organiser: registers itself, counts its buttons and reads the
// stored total of collected stars; it numbers no button (the designer does).
// Depends on the engine (objects) and kits/save.
#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"

class KTQ_GiveNumeringToMissionslevels : public eng::Component {
public:
    static inline thread_local eng::Ref<KTQ_GiveNumeringToMissionslevels> instance;
    int TotalNumerOfLevelInPage = 15;
    int TotalCollectedStars = 0;

    void Awake() override;
    // Offered to the page arrows without behaviour: the mission grid has one page.
    void Nextpage(int i) {}

    static void Describe(eng::Fields<KTQ_GiveNumeringToMissionslevels>& f) {
        using G = KTQ_GiveNumeringToMissionslevels;
        f.Add("TotalNumerOfLevelInPage", &G::TotalNumerOfLevelInPage);
        f.Add("TotalCollectedStars", &G::TotalCollectedStars);
        f.Method("Nextpage", &G::Nextpage);
    }
};
