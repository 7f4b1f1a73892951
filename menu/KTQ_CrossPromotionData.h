// The cross-promotion list: the games the menu advertises, in showing order, each
// with its name, store package identifier and pictures. Shared read-only.
// Depends on engine/Reflect.h.
#pragma once
#include <string>
#include <vector>

#include "engine/Reflect.h"

struct GamesData {
    std::string GameName;
    std::string BundleID;
    eng::AssetPath Icon;
    eng::AssetPath LandScape;

    static void Describe(eng::Fields<GamesData>& f) {
        f.Add("GameName", &GamesData::GameName);
        f.Add("BundleID", &GamesData::BundleID);
        f.Add("Icon", &GamesData::Icon);
        f.Add("LandScape", &GamesData::LandScape);
    }
};

struct KTQ_CrossPromotionData {
    std::vector<GamesData> gamesDatas;

    static void Describe(eng::Fields<KTQ_CrossPromotionData>& f) {
        f.Add("gamesDatas", &KTQ_CrossPromotionData::gamesDatas);
    }
};
