// The front end's view of the characters that carry a CharacterLook: what moves
// every frame (pose of the root, speed, the agent's state, the animator's bools,
// the time of the last attack, hit points, alive or dead) and what stays for a
// character's life (its look, its gait speeds, the body-part colliders relative to
// the root, how long a body stays, the ids of its plain meshes that the rig
// replaces). Depends on the engine (render ids, animator, physics) and the kit's
// agent, attack, damage and body parts.
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace eng {
class World;
}

namespace kit {

// {"time": game time, "list": [{"id", "p" [x,y,z], "q" [x,y,z,w], "speed" (m/s,
//  horizontal), "mode" ("patrol"|"chase"|"attack"|"idle"), "sees", "attack" (the
//  animator's "Attack"), "fired" (game time of the last attack, -1 before any), "hp",
//  "dead"}]}
nlohmann::json CharacterFrameJson(eng::World& world);

// [{"id", "rig", "animationSet", "colors" {primary, secondary, tertiary, accent} as
//  [r,g,b], "stride", "walkSpeed", "runSpeed", "removeBodyAfter", "fallTime",
//  "hide" [render ids of the plain meshes below the character], "parts" [{"name",
//  "head", "shape" ("sphere"|"box"|"capsule"), "p" [x,y,z] (collider centre in the
//  root's frame), "size" [x,y,z]}]}]: changes only when characters come and go.
nlohmann::json CharacterBodiesJson(eng::World& world);

// [{"id", "model", "p" [x,y,z], "q" [x,y,z,w], "scale", "hide" [render ids]}]: the
// weapon models drawn by the page (ModelLook), active in the hierarchy.
nlohmann::json ModelsJson(eng::World& world);

}  // namespace kit
