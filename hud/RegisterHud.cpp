// See RegisterHud.h.
#include "hud/RegisterHud.h"

#include "engine/GameObject.h"
#include "hud/KTQ_GUI_Manager.h"

void RegisterHudComponents() { eng::ComponentRegistry::Add<KTQ_GUI_Manager>("KTQ_GUI_Manager"); }
