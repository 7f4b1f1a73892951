// The cross-promotion panel: each time it becomes active it shows the next game
// of the promotion list (skipping this app's own entry) and remembers the position
// in "PROMOAD". Depends on the engine (UI), kits/save, kits/app and menu/KTQ_CrossPromotionData.h.
#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menu/KTQ_CrossPromotionData.h"
#include "menu/StoreLink.h"

class KTQ_CrossPromoUI : public eng::Component {
public:
    eng::Ref<eng::Image> CrossPromoImageLandScape;
    eng::Ref<eng::Image> SquairIcon;
    int Index = 0;
    eng::AssetRef<KTQ_CrossPromotionData> _Data;
    eng::Ref<eng::Text> GameName;
    std::string url;
    // The app store's details-page address (a setting); the game's link adds query key `id`.
    std::string storeDetailsPage = storelink::kDefaultDetailsPage;

    // Shows the next promoted game each time the panel becomes active.
    void OnEnable() override;
    // The panel hides itself when it starts; the scene shows it when it wants.
    void Start() override;
    void OpenGameLink();

    static void Describe(eng::Fields<KTQ_CrossPromoUI>& f) {
        using C = KTQ_CrossPromoUI;
        f.Add("CrossPromoImageLandScape", &C::CrossPromoImageLandScape);
        f.Add("SquairIcon", &C::SquairIcon);
        f.Add("Index", &C::Index);
        f.Add("_Data", &C::_Data);
        f.Add("GameName", &C::GameName);
        f.Add("url", &C::url);
        f.Add("storeDetailsPage", &C::storeDetailsPage);
        f.Method("OpenGameLink", &C::OpenGameLink);
    }
};
