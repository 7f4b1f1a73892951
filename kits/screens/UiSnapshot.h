// The UI as the front end and tests see it after a frame: the visible widgets
// (engine/ui/UiQuery.h, WidgetSnapshot) and every screen element with its
// visibility. Depends on engine/ui and kits/screens/ScreenElement.h (the JSON form
// is declared with nlohmann/json_fwd.hpp: its callers include nlohmann/json.hpp).
#pragma once
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "engine/World.h"

namespace kit {

// {"widgets": [...as WidgetSnapshot...],
//  "screens": [{"element", "category", "visible", "path"}, ...] in creation order}
nlohmann::json UiSnapshot(const eng::World& world, eng::Vector2 canvasSize = {1920, 1080});

// A fingerprint of every value UiSnapshot writes, without writing it (equal:
// the snapshot is the same).
uint64_t UiFingerprint(const eng::World& world, eng::Vector2 canvasSize = {1920, 1080});

}  // namespace kit
