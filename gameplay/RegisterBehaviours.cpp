// See RegisterBehaviours.h.
#include "gameplay/RegisterBehaviours.h"

#include "gameplay/KTQ_CustomWeaponPickUp.h"
#include "gameplay/KTQ_EyeballMoveMent.h"
#include "gameplay/KTQ_FadeCamera.h"
#include "gameplay/KTQ_FinishPoint.h"
#include "gameplay/KTQ_Tutorial.h"
#include "gameplay/Lightflicker.h"
#include "gameplay/Rotate.h"
#include "gameplay/playercontroller.h"

// Enters these component types in the engine's registry, each under a string equal to its class
// name. Scene data refers to a type by that string, so if a class is renamed the string must stay,
// or existing scenes no longer find it.
void RegisterBehaviourComponents() {
    eng::ComponentRegistry::Add<KTQ_CustomWeaponPickUp>("KTQ_CustomWeaponPickUp");
    eng::ComponentRegistry::Add<playercontroller>("playercontroller");
    eng::ComponentRegistry::Add<KTQ_Tutorial>("KTQ_Tutorial");
    eng::ComponentRegistry::Add<KTQ_FinishPoint>("KTQ_FinishPoint");
    eng::ComponentRegistry::Add<KTQ_EyeballMoveMent>("KTQ_EyeballMoveMent");
    eng::ComponentRegistry::Add<KTQ_FadeCamera>("KTQ_FadeCamera");
    eng::ComponentRegistry::Add<Lightflicker>("Lightflicker");
    eng::ComponentRegistry::Add<Rotate>("Rotate");
}
