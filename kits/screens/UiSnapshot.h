// The UI as the front end and tests see it after a frame: the visible widgets
// (engine/ui/UiQuery.h, WidgetSnapshot) and every screen element with its
// visibility. Depends on engine/ui and kits/screens/ScreenElement.h.
#pragma once
#include <nlohmann/json.hpp>

#include "engine/World.h"

namespace kit {

// {"widgets": [...as WidgetSnapshot...],
//  "screens": [{"element", "category", "visible", "path"}, ...] in creation order}
nlohmann::json UiSnapshot(const eng::World& world, eng::Vector2 canvasSize = {1920, 1080});

}  // namespace kit
