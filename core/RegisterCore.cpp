// Registration of the core components and of the level definition asset;
// see RegisterCore.h. Depends on the engine registries.
#include "core/RegisterCore.h"

#include "core/KTQ_Analytics.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_EventManager.h"
#include "core/KTQ_LevelInfo.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "engine/data/AssetRegistry.h"

void RegisterCoreComponents() {
    eng::ComponentRegistry::Add<KTQ_DataContainerFromMenu>("KTQ_DataContainerFromMenu");
    eng::ComponentRegistry::Add<KTQ_EventManager>("KTQ_EventManager");
    eng::ComponentRegistry::Add<KTQ_LevelInfoSaverAndLoader>("KTQ_LevelInfoSaverAndLoader");
    eng::ComponentRegistry::Add<KTQ_Analytics>("KTQ_Analytics");
}

void RegisterCoreAssets() { eng::AssetRegistry::Add<KTQ_LevelInfo>("KTQ_LevelInfo"); }
