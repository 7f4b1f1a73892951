// The front end's own settings, kept with the progress in the save store: look
// sensitivity (kept in 0.1..5), invert-Y, touch aim assist, left-handed touch
// controls, vibration, and the player's arrangement of the touch controls.
// Depends on kits/save.
#pragma once
#include <cstddef>

#include <nlohmann/json_fwd.hpp>

namespace kit {
class SaveStore;
}

namespace ktq {

constexpr float kMinLookSensitivity = 0.1f;
constexpr float kMaxLookSensitivity = 5.0f;
// Longest touch-control arrangement kept (its JSON text, in bytes).
constexpr size_t kMaxTouchLayoutBytes = 2048;

// {"sensitivity", "invertY", "aimAssist", "leftHanded", "vibration",
// "touchLayout"} as stored, the defaults without a store. "touchLayout" is an
// object kept as the page gave it (the page checks its entries); a stored text
// that is not a JSON object answers as {}.
nlohmann::json PageSettings(kit::SaveStore* store);

// Saves the settings given (any subset of the keys above; values of the wrong
// type or not finite are ignored). Answers false when `settings` is no object.
bool SavePageSettings(kit::SaveStore& store, const nlohmann::json& settings);

}  // namespace ktq
