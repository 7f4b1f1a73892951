// Start-up registration of the physics, audio, animator, sensor, radar and
// fly-through component types; see RegisterPhysicsAndKits.h.
#include "kits/sensors/RegisterPhysicsAndKits.h"

#include "engine/animator/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "kits/flythrough/FlyThrough.h"
#include "kits/radar/RadarMarker.h"
#include "kits/sensors/RangeSensor.h"

namespace kit {

void RegisterPhysicsAndKitsComponents() {
    eng::RegisterPhysicsComponents();
    eng::RegisterRenderComponents();
    eng::RegisterAudioComponents();
    eng::RegisterAnimatorComponents();
    RegisterSensorComponents();
    RegisterRadarComponents();
    RegisterFlyThroughComponents();
}

}  // namespace kit
