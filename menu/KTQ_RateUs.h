// The rate-the-app star row: a tapped star lights the stars up to it; four or more
// open the app's store page. Depends on the engine (UI) and kits/app.
#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "menu/StoreLink.h"

class KTQ_RateUs : public eng::Component {
public:
    std::vector<eng::Ref<eng::Image>> YesStarsImages;
    // The app store's details-page address (a setting); the link adds query key `id`.
    std::string storeDetailsPage = storelink::kDefaultDetailsPage;

    // Star j (1-based) tapped.
    void StarClicked(int j);
    void RateUs();

    static void Describe(eng::Fields<KTQ_RateUs>& f) {
        f.Add("YesStarsImages", &KTQ_RateUs::YesStarsImages);
        f.Add("storeDetailsPage", &KTQ_RateUs::storeDetailsPage);
        f.Method("StarClicked", &KTQ_RateUs::StarClicked);
        f.Method("RateUs", &KTQ_RateUs::RateUs);
    }
};
