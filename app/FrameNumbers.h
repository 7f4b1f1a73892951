// The numbers of the page's snapshot that change in nearly every frame (the clock,
// the camera, the lights, the listener, the player's position, the characters' and
// weapon models' poses),
// packed as
// doubles the page reads straight from the module's memory instead of parsing
// them out of JSON text. A double holds every float and id exactly, so the page
// sees the same values the JSON form had.
//
// FrameNumbersLayout is the one definition of where each value is; the page reads
// it from the module at boot (ktq_frame_layout) and refuses a module whose layout
// differs from its own reading (web/public/framelayout.js).
// Depends on the engine's render snapshot and the kits' character view and audio.
#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/RenderSnapshot.h"
#include "kits/shooter/CharacterView.h"

namespace eng {
class World;
}

namespace ktq {

// A header of `header` values, then `characterCount` character records of
// `Character::stride` values, `modelCount` model records of `Model::stride` and
// `lightCount` light records of `Light::stride`. Flags are 0 or 1; a vector,
// quaternion or colour takes 3 or 4 values from its offset.
struct FrameNumbersLayout {
    static constexpr int time = 0;  // unscaled game time, seconds
    static constexpr int timeScale = 1;
    static constexpr int meshCount = 2;  // packed meshes of this frame (ktq_meshes)
    static constexpr int cameraFound = 3;
    static constexpr int cameraPosition = 4;  // x, y, z
    static constexpr int cameraRotation = 7;  // x, y, z, w
    static constexpr int cameraFov = 11;
    static constexpr int cameraNear = 12;
    static constexpr int cameraFar = 13;
    static constexpr int cameraBackground = 14;  // r, g, b, a
    static constexpr int cameraOrthographic = 18;
    static constexpr int cameraOrthographicSize = 19;
    static constexpr int listenerVolume = 20;
    static constexpr int listenerPaused = 21;
    static constexpr int listenerFound = 22;     // 0: no listener, no pose
    static constexpr int listenerPosition = 23;  // x, y, z
    static constexpr int listenerForward = 26;   // x, y, z
    static constexpr int characterTime = 29;     // game (scaled) time of the poses
    static constexpr int characterCount = 30;
    static constexpr int modelCount = 31;
    static constexpr int lightCount = 32;
    static constexpr int playerFound = 33;     // 0: no player, no position
    static constexpr int playerPosition = 34;  // x, y, z (the kit's player character)
    static constexpr int header = 37;
    struct Character {
        static constexpr int id = 0;
        static constexpr int position = 1;
        static constexpr int rotation = 4;
        static constexpr int speed = 8;
        static constexpr int mode = 9;  // kit::CharacterPose::Mode, see "modes" of the JSON
        static constexpr int sees = 10;
        static constexpr int attack = 11;
        static constexpr int fired = 12;  // game time of the last attack, -1 before any
        static constexpr int hp = 13;
        static constexpr int dead = 14;
        static constexpr int stride = 15;
    };
    struct Model {
        static constexpr int id = 0;
        static constexpr int position = 1;
        static constexpr int rotation = 4;
        static constexpr int scale = 8;
        static constexpr int stride = 9;
    };
    struct Light {
        static constexpr int id = 0;
        // The index of the light's kind in kLightKinds; a kind not among them is
        // drawn as a point light, and so reported.
        static constexpr int kind = 1;
        static constexpr int position = 2;
        static constexpr int direction = 5;
        static constexpr int color = 8;
        static constexpr int intensity = 12;
        static constexpr int range = 13;
        static constexpr int spotAngle = 14;
        static constexpr int stride = 15;
    };
};
// Light kinds by code ("lightKinds" of the layout's JSON).
inline constexpr const char* kLightKinds[] = {"Directional", "Point", "Spot", "Ambient"};

// The layout as JSON: every offset of the header by name, "character", "model" and
// "light" with theirs, "modes" and "lightKinds": the names by code.
nlohmann::json FrameNumbersLayoutJson();

// Writes the numbers of the frame just stepped in `world` (whose render snapshot is
// `render`, its characters' and models' poses `characters` and `models`) to `out`,
// resized to fit.
void PackFrameNumbers(eng::World& world, const eng::RenderFrame& render,
                      const std::vector<kit::CharacterPose>& characters, const std::vector<kit::ModelPose>& models,
                      std::vector<double>& out);

}  // namespace ktq
