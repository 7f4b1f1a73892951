// Registration of the ad components; see RegisterAds.h. Depends on the engine
// registries.
#include "ads/RegisterAds.h"

#include "ads/KTQ_Advertisement.h"

void RegisterAdsComponents() { eng::ComponentRegistry::Add<KTQ_Advertisement>("KTQ_Advertisement"); }
