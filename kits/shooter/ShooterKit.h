// Entry points of the first-person shooter kit: registration of its component types
// for scene data, explosions, and the state the front end draws (weapon in hand, hit
// points, recent shots). Depends on the kit's components and nlohmann::json.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/World.h"

namespace kit {

// Registers the shooter kit's and the weapon-rig kit's component types under the names
// designers write: "PlayerCharacter", "CameraControl", "CameraRig", "WeaponSet", "Weapon",
// "BodyPart", "Damageable", "EnemyAttack", "EnemyAgent", "WaypointGroup", and
// "BodyTurn", "WeaponInventory", "CameraLook".
void RegisterShooterComponents();

// A blast at `center`: every enemy character within `radius` takes damage falling off
// linearly to 0 at the rim (through its nearest body part, as an explosion, so it never
// counts as a head shot); the player within the radius is hurt the same way when
// `hurtsPlayer`. Answers the number of characters hurt.
int Explode(const eng::Vector3& center, float radius, float damage, bool byPlayer, bool hurtsPlayer = true);

// What the front end draws of the kit in `world`: the player's hit points, the weapon in
// hand (position, name, magazine, reloading, switching, automatic firing) and the shots
// with an id greater than `sinceShotId` (origin, direction, end, hit).
nlohmann::json ShooterStateJson(eng::World& world, uint64_t sinceShotId = 0);
// The "shots" of ShooterStateJson alone, and a fingerprint of everything else it
// writes but the player's position (which moves in nearly every frame), so a front
// end sent only changes need not write it to tell it changed.
nlohmann::json ShotsJson(eng::World& world, uint64_t sinceShotId);
uint64_t ShooterStateFingerprint(eng::World& world);

}  // namespace kit
