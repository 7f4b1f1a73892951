// Cross-promotion rotation; see KTQ_CrossPromoUI.h.
#include "menu/KTQ_CrossPromoUI.h"

#include "core/KTQ_SaveKeys.h"
#include "engine/Log.h"
#include "kits/app/AppServices.h"
#include "kits/save/SaveStore.h"

namespace {
// Rotates through the promoted games, one step per activation, with the position kept in the save
// store under this key. OnEnable picks the entry, fills the widgets that are set and builds `url`;
// OpenGameLink later opens that stored address.
constexpr const char* kPromo = KTQ_SaveKeys::PromoAd.name;
}

void KTQ_CrossPromoUI::Start() { gameObject()->SetActive(false); }

void KTQ_CrossPromoUI::OnEnable() {
    const KTQ_CrossPromotionData* data = _Data.get();
    if (!data || data->gamesDatas.empty()) {
        eng::Log::Error("KTQ_CrossPromoUI '" + name() + "': the promotion list is missing or empty");
        return;
    }
    const int count = int(data->gamesDatas.size());
    auto& store = kit::SaveStore::Current();
    Index = store.LoadInt(kPromo, 0);
    // A stored position outside the list (a shorter list, a damaged value) starts again at the first game.
    if (Index >= count || Index < 0) Index = 0;
    // When the entry is this app, the next one is taken, wrapping at the end: in a list of three
    // with the app last, position 2 becomes 0.
    if (data->gamesDatas[size_t(Index)].BundleID == kit::AppServices::Current().PackageIdentifier()) {
        Index = Index + 1;
        if (Index >= count) Index = 0;
    }
    const GamesData& game = data->gamesDatas[size_t(Index)];
    if (eng::Image* image = CrossPromoImageLandScape.Get()) image->sprite = game.LandScape;
    if (eng::Image* image = SquairIcon.Get()) image->sprite = game.Icon;
    if (eng::Text* label = GameName.Get()) label->text = game.GameName;
    url = storelink::PageFor(storeDetailsPage, game.BundleID);
    // The saved value may equal the list size: after showing entry 2 of three, 3 is stored, and
    // the range check on the next activation turns it into 0.
    Index = Index + 1;
    store.SaveInt(kPromo, Index);
}

void KTQ_CrossPromoUI::OpenGameLink() {
    if (url.empty()) {
        eng::Log::Warning("KTQ_CrossPromoUI '" + name() + "': no game link to open (no store details page is set)");
        return;
    }
    kit::AppServices::Current().OpenURL(url);
}
