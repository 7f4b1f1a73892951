// Registration of the scene behaviours, pickups and the alternative player controller for
// scene data, under the names designers write. Depends on the engine registry.
#pragma once

// Registers "KTQ_CustomWeaponPickUp", "playercontroller", "KTQ_Tutorial", "KTQ_FinishPoint",
// "KTQ_EyeballMoveMent", "KTQ_FadeCamera", "Lightflicker" and "Rotate".
void RegisterBehaviourComponents();
