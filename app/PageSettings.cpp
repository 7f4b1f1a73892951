// See PageSettings.h.
#include "app/PageSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/KTQ_SaveKeys.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "kits/save/SaveStore.h"

namespace ktq {

// Carries settings between the save store and the page's JSON. Reading starts from a full set of
// defaults and overwrites them from the store, so the answer has all six keys either way. Saving
// checks each key on its own, so one bad value does not stop the others.
nlohmann::json PageSettings(kit::SaveStore* store) {
    nlohmann::json out = {{"sensitivity", 1.0},  {"invertY", false},  {"aimAssist", true},
                          {"leftHanded", false}, {"vibration", true}, {"touchLayout", nlohmann::json::object()}};
    if (!store) return out;
    out["sensitivity"] = KTQ_SaveKeys::LookSensitivity.LoadFloat(*store);
    out["invertY"] = KTQ_SaveKeys::InvertY.LoadBool(*store);
    out["aimAssist"] = KTQ_SaveKeys::AimAssist.LoadBool(*store);
    out["leftHanded"] = KTQ_SaveKeys::LeftHanded.LoadBool(*store);
    out["vibration"] = KTQ_SaveKeys::Vibration.LoadBool(*store);
    // With exceptions off, malformed text parses to a discarded value, which is no object, so the
    // default {} stays.
    nlohmann::json layout = nlohmann::json::parse(KTQ_SaveKeys::TouchLayout.LoadString(*store), nullptr, false);
    if (layout.is_object()) out["touchLayout"] = std::move(layout);
    return out;
}

bool SavePageSettings(kit::SaveStore& s, const nlohmann::json& j) {
    if (!j.is_object()) return false;
    if (auto v = j.find("sensitivity"); v != j.end() && v->is_number()) {
        float f = v->get<float>();
        // Tested before the clamp, as NaN has no place in a range; a finite 9 is stored as 5.
        if (std::isfinite(f))
            s.SaveFloat(KTQ_SaveKeys::LookSensitivity.name,
                        eng::Mathf::Clamp(f, kMinLookSensitivity, kMaxLookSensitivity));
    }
    if (auto v = j.find("invertY"); v != j.end() && v->is_boolean())
        s.SaveBool(KTQ_SaveKeys::InvertY.name, v->get<bool>());
    if (auto v = j.find("aimAssist"); v != j.end() && v->is_boolean())
        s.SaveBool(KTQ_SaveKeys::AimAssist.name, v->get<bool>());
    if (auto v = j.find("leftHanded"); v != j.end() && v->is_boolean())
        s.SaveBool(KTQ_SaveKeys::LeftHanded.name, v->get<bool>());
    if (auto v = j.find("vibration"); v != j.end() && v->is_boolean())
        s.SaveBool(KTQ_SaveKeys::Vibration.name, v->get<bool>());
    if (auto v = j.find("touchLayout"); v != j.end() && v->is_object()) {
        // Invalid UTF-8 is replaced, where the default handler would throw. The limit below
        // applies to this compact text, after any replacement.
        std::string text = v->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // Exactly 2048 bytes still fits; at 2049 nothing is written and the earlier arrangement
        // stays.
        if (text.size() <= kMaxTouchLayoutBytes)
            s.SaveString(KTQ_SaveKeys::TouchLayout.name, text);
        else
            eng::Log::Warning("settings: the touch-control arrangement is too long to keep");
    }
    // True means an object came in, even if it was empty or its values were skipped.
    return true;
}

}  // namespace ktq
