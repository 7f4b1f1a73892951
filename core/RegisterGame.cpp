// See RegisterGame.h. Each layer registers its own types; this lists the layers.
#include "core/RegisterGame.h"

#include "core/RegisterCore.h"
#include "gameplay/RegisterBehaviours.h"
#include "gameplay/RegisterGameplay.h"
#include "hud/RegisterHud.h"
#include "kits/screens/UiComponents.h"
#include "kits/sensors/RegisterPhysicsAndKits.h"
#include "kits/shooter/ShooterKit.h"
#include "menu/RegisterMenu.h"

void RegisterGameTypes() {
    // The flag is per thread: a repeated call on one thread returns at once, while another thread
    // runs the registrations for itself.
    static thread_local bool done = false;
    if (done) return;
    // Set before the registrations, so a call arriving from inside one of them would return
    // instead of recursing.
    done = true;
    kit::RegisterUiComponents();
    kit::RegisterPhysicsAndKitsComponents();
    kit::RegisterShooterComponents();
    RegisterCoreComponents();
    RegisterCoreAssets();
    RegisterHudComponents();
    RegisterMenuComponents();
    RegisterMenuAssets();
    RegisterBehaviourComponents();
    RegisterGameplayComponents();
}
