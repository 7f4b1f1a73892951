// Where a shooter aims at a character: its chest. One definition for the enemies
// aiming at the player (their attack and their line of sight) and for the touch
// aim assist's enemies without a head part.
// Depends on the engine (objects, transforms, the character capsule).
#pragma once
#include "engine/Math.h"

namespace eng {
class GameObject;
}

namespace kit {

// Height of the chest above the feet of a character without a capsule.
inline constexpr float kChestHeightWithoutCapsule = 1.2f;

// The chest of `character`: the centre of its character capsule where the physics
// puts it (the capsule's centre turned and scaled with the object), raised by a
// fifth of the capsule's scaled height; without a capsule, 1.2 above its origin.
eng::Vector3 ChestPoint(const eng::GameObject& character);

}  // namespace kit
