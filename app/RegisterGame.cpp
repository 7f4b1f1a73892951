// See RegisterGame.h. Each layer registers its own types; this lists the layers.
#include "app/RegisterGame.h"

#include <mutex>

#include "ads/RegisterAds.h"
#include "core/RegisterCore.h"
#include "gameplay/RegisterBehaviours.h"
#include "gameplay/RegisterGameplay.h"
#include "hud/RegisterHud.h"
#include "kits/screens/UiComponents.h"
#include "kits/sensors/RegisterPhysicsAndKits.h"
#include "kits/shooter/ShooterKit.h"
#include "menu/RegisterMenu.h"

void RegisterGameTypes() {
    // The registries are shared by every thread; parallel plays boot at once, so
    // the first caller registers and the others wait for it.
    static std::once_flag once;
    std::call_once(once, [] {
        kit::RegisterUiComponents();
        kit::RegisterPhysicsAndKitsComponents();
        kit::RegisterShooterComponents();
        RegisterCoreComponents();
        RegisterCoreAssets();
        RegisterAdsComponents();
        RegisterHudComponents();
        RegisterMenuComponents();
        RegisterMenuAssets();
        RegisterBehaviourComponents();
        RegisterGameplayComponents();
    });
}
