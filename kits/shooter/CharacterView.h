// The front end's view of the characters that carry a CharacterLook: what moves
// every frame (pose of the root, speed, the agent's state, the animator's bools,
// the time of the last attack, hit points, alive or dead) and what stays for a
// character's life (its look, its gait speeds, the body-part colliders relative to
// the root, how long a body stays, the ids of its plain meshes that the rig
// replaces). Depends on the engine (render ids, animator, physics) and the kit's
// agent, attack, damage and body parts.
#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace eng {
class World;
}

namespace kit {

class CharacterLook;
class ModelLook;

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

// What moves every frame, as plain values (what CharacterFrameJson writes of each
// character; the page's frame numbers carry them packed).
struct CharacterPose {
    enum class Mode : int { Patrol = 0, Chase = 1, Attack = 2, Idle = 3 };
    CharacterLook* look = nullptr;  // the character's look component (valid for this frame)
    uint32_t id = 0;
    eng::Vector3 position;
    eng::Quaternion rotation;
    float speed = 0;
    Mode mode = Mode::Idle;
    bool sees = false, attack = false, dead = false;
    double fired = -1;
    float hp = 0;
};
std::vector<CharacterPose> CharacterPoses(eng::World& world);
// "patrol", "chase", "attack", "idle".
const char* CharacterModeName(CharacterPose::Mode mode);

// The weapon models drawn by the page (ModelLook, active in the hierarchy), in two
// parts: where each is drawn, which moves ({"p" [x,y,z], "q" [x,y,z,w], "scale"}
// of the page's frame), ...
struct ModelPose {
    ModelLook* look = nullptr;  // valid for this frame
    uint32_t id = 0;
    eng::Vector3 position;
    eng::Quaternion rotation;
    float scale = 1;
};
std::vector<ModelPose> ModelPoses(eng::World& world);
// ... and what lasts: [{"id", "model", "hide" [render ids of the plain meshes it
// replaces]}], with a fingerprint of it (ids, model names and hidden ids) from
// this frame's ModelPoses, so it need not be written to tell it changed.
nlohmann::json ModelLooksJson(eng::World& world);
uint64_t ModelLooksFingerprint(eng::World& world, const std::vector<ModelPose>& models);
// CharacterPoses and ModelPoses at once, in one walk over the objects.
void ViewPoses(eng::World& world, std::vector<CharacterPose>& characters, std::vector<ModelPose>& models);
// A fingerprint of the characters CharacterBodiesJson describes, from this frame's
// CharacterPoses: who they are (render ids) and the meshes below each.
uint64_t CharacterBodiesFingerprint(eng::World& world, const std::vector<CharacterPose>& characters);

}  // namespace kit
