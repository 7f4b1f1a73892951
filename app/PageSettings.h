// The front end's own settings, kept with the progress in the save store: look
// sensitivity (kept in 0.1..5), invert-Y and touch aim assist.
// Depends on kits/save.
#pragma once
#include <nlohmann/json.hpp>

namespace kit {
class SaveStore;
}

namespace ktq {

constexpr float kMinLookSensitivity = 0.1f;
constexpr float kMaxLookSensitivity = 5.0f;

// {"sensitivity", "invertY", "aimAssist"} as stored, the defaults without a store.
nlohmann::json PageSettings(kit::SaveStore* store);

// Saves the settings given (any subset of the keys above; values of the wrong
// type or not finite are ignored). Answers false when `settings` is no object.
bool SavePageSettings(kit::SaveStore& store, const nlohmann::json& settings);

}  // namespace ktq
