// Mission grid organiser; see KTQ_GiveNumeringToMissionslevels.h.
#include "menu/KTQ_GiveNumeringToMissionslevels.h"

#include "core/KTQ_SaveKeys.h"
#include "kits/save/SaveStore.h"

// The last grid to awake becomes `instance`; the child count replaces whatever page size the scene
// data gave.
void KTQ_GiveNumeringToMissionslevels::Awake() {
    instance = this;
    TotalNumerOfLevelInPage = transform()->childCount();
    TotalCollectedStars = KTQ_SaveKeys::CollectedStars.LoadInt(kit::SaveStore::Current());
}
