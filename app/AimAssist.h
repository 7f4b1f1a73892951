// Mild aim assist for touch play: when the cross-hair is within a few degrees of
// a live enemy's head (else its chest), the look input of the frame is bent a part
// of the way towards it.
// Depends on the engine (World, math) and the shooter kit (camera rig, enemies).
#pragma once
#include "engine/Math.h"

namespace eng {
class World;
}

namespace ktq {

// Half-angle of the cone around the cross-hair in which an enemy draws the aim.
constexpr float kAimAssistConeDegrees = 6;

// The extra (yaw, pitch) in degrees that bends the view `strength` (0..1) of the
// way onto the nearest enemy inside the cone; zero without a main camera rig or
// an enemy in the cone.
eng::Vector2 AimAssistNudge(eng::World& world, float strength);

// The same nudge as extra "Mouse X" / "Mouse Y" axis values of this frame (what
// the camera rig turns by, divided by its look sensitivity; Mouse Y up is pitch
// down). Zero when the rig has no positive sensitivity.
eng::Vector2 AimAssistMouse(eng::World& world, float strength);

}  // namespace ktq
