// One call that registers the component types of the engine's physics, audio and
// animator layers and of the sensor, radar and fly-through kits, for start-up.
#pragma once

namespace kit {

// Calls eng::RegisterPhysicsComponents, eng::RegisterAudioComponents,
// eng::RegisterAnimatorComponents, RegisterSensorComponents,
// RegisterRadarComponents and RegisterFlyThroughComponents.
void RegisterPhysicsAndKitsComponents();

}  // namespace kit
