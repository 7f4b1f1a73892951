// Rate-us star row; see KTQ_RateUs.h.
#include "menu/KTQ_RateUs.h"

#include "engine/Log.h"
#include "kits/app/AppServices.h"

void KTQ_RateUs::StarClicked(int j) {
    if (j <= 0) return;
    // A star number past the row lights the whole row.
    for (int n = 0; n < j && n < int(YesStarsImages.size()); ++n)
        if (eng::Image* star = YesStarsImages[size_t(n)].Get()) star->SetEnabled(true);
    if (j >= 4) RateUs();
}

void KTQ_RateUs::RateUs() { storelink::OpenOwnPage(storeDetailsPage, "KTQ_RateUs"); }
