// The UI as the front end and tests see it after a frame: the visible widgets
// (engine/ui/UiQuery.h, WidgetSnapshot) and every screen element with its
// visibility. Depends on engine/ui and kits/screens/ScreenElement.h (the JSON form
// is declared with nlohmann/json_fwd.hpp: its callers include nlohmann/json.hpp).
#pragma once
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "engine/World.h"
#include "engine/ui/UiQuery.h"

namespace kit {

// {"widgets": [...as WidgetSnapshot...],
//  "screens": [{"element", "category", "visible", "path"}, ...] in creation order}
nlohmann::json UiSnapshot(const eng::World& world, eng::Vector2 canvasSize = {1920, 1080});

// A fingerprint of every value UiSnapshot writes, without writing it (equal:
// the snapshot is the same).
uint64_t UiFingerprint(const eng::World& world, eng::Vector2 canvasSize = {1920, 1080});

// The UI snapshot as changes against the last one answered, for a front end that
// keeps the whole of it:
//   {"widgets": the widget list's changes (eng::WidgetChanges),
//    "screens": the screen elements as in UiSnapshot}
// each part only when it changed (both on the first call and when `full`); null
// when nothing did.
class UiChanges {
public:
    nlohmann::json Next(const eng::World& world, eng::Vector2 canvasSize, bool full);

private:
    eng::WidgetChanges widgets_;
    uint64_t screensPrint_ = 0;
    bool screensSent_ = false;
};

// Brings `ui` (UiSnapshot's form; null for nothing kept yet) up to what `changes`
// describes. False, with `ui` unchanged, when the changes do not fit it.
bool ApplyUiChanges(nlohmann::json& ui, const nlohmann::json& changes);

}  // namespace kit
