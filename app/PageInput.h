// The page's input of the coming frame, as JSON, applied to the engine's input:
// {"axes": {name: value}, "buttons": {name: held}, "keys": {key: held},
//  "taps": [key, ...], "assist": strength 0..1}. Values of the wrong type and axis
// values that are not finite are skipped; an assist above 0 (at most 1) bends this
// frame's "Mouse X" / "Mouse Y" towards the nearest enemy in the cone (app/AimAssist).
// Depends on app/AimAssist and the engine's input.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng {
class InputState;
class World;
}  // namespace eng

namespace ktq {

// Where the input goes: the world's input state, or a recorder that applies what
// it records (the page records every play for replays).
struct PageInputSink {
    std::function<void(const std::string& name, float value)> axis;
    std::function<void(const std::string& name, bool held)> button;
    std::function<void(const std::string& key, bool held)> key;
    std::function<void(const std::string& key)> tap;
    // Straight into `in`.
    static PageInputSink Into(eng::InputState& in);
};

// Answers false (and changes nothing) when `input` is no JSON object.
bool ApplyPageInput(eng::World& world, const nlohmann::json& input, const PageInputSink& sink);
// Into the world's own input state.
bool ApplyPageInput(eng::World& world, const nlohmann::json& input);

}  // namespace ktq
