// The page's input of the coming frame, as JSON, applied to the engine's input:
// {"axes": {name: value}, "buttons": {name: held}, "keys": {key: held},
//  "taps": [key, ...], "assist": strength 0..1}. Values of the wrong type and axis
// values that are not finite are skipped; an assist above 0 (at most 1) bends this
// frame's "Mouse X" / "Mouse Y" towards the nearest enemy in the cone (app/AimAssist).
// Depends on app/AimAssist and the engine's input.
#pragma once
#include <nlohmann/json.hpp>

namespace eng {
class World;
}

namespace ktq {

// Answers false (and changes nothing) when `input` is no JSON object.
bool ApplyPageInput(eng::World& world, const nlohmann::json& input);

}  // namespace ktq
