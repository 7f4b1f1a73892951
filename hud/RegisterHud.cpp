// See RegisterHud.h.
#include "hud/RegisterHud.h"

#include "engine/GameObject.h"
#include "hud/KTQ_GUI_Manager.h"
#include "hud/KTQ_LoadingScreen.h"
#include "hud/KTQ_RevivePannel.h"
#include "hud/KTQ_SceneLoader.h"

// Adds the five HUD components to the engine's registry, each under a string equal to its class
// name; renaming a class does not change the string it is registered under.
void RegisterHudComponents() {
    eng::ComponentRegistry::Add<KTQ_GUI_Manager>("KTQ_GUI_Manager");
    eng::ComponentRegistry::Add<KTQ_RevivePannel>("KTQ_RevivePannel");
    eng::ComponentRegistry::Add<KTQ_SceneLoader>("KTQ_SceneLoader");
    eng::ComponentRegistry::Add<KTQ_LoadingScreen>("KTQ_LoadingScreen");
    eng::ComponentRegistry::Add<KTQ_LodingScreenUI>("KTQ_LodingScreenUI");
}
