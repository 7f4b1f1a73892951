// Mission grid organiser; see KTQ_GiveNumeringToMissionslevels.h.
#include "menu/KTQ_GiveNumeringToMissionslevels.h"

#include "kits/save/SaveStore.h"

void KTQ_GiveNumeringToMissionslevels::Awake() {
    instance = this;
    TotalNumerOfLevelInPage = transform()->childCount();
    TotalCollectedStars = kit::SaveStore::Current().LoadInt("COLLECTED_STARS", 0);
}
