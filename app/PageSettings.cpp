// See PageSettings.h.
#include "app/PageSettings.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Math.h"
#include "kits/save/SaveStore.h"

namespace ktq {

namespace {
constexpr const char* kSensitivityKey = "WEB_LOOK_SENSITIVITY";
constexpr const char* kInvertYKey = "WEB_INVERT_Y";
constexpr const char* kAimAssistKey = "WEB_AIM_ASSIST";
constexpr const char* kLeftHandedKey = "WEB_LEFT_HANDED";
constexpr const char* kVibrationKey = "WEB_VIBRATION";
constexpr const char* kTouchLayoutKey = "WEB_TOUCH_LAYOUT";
}  // namespace

nlohmann::json PageSettings(kit::SaveStore* store) {
    nlohmann::json out = {{"sensitivity", 1.0},  {"invertY", false},  {"aimAssist", true},
                          {"leftHanded", false}, {"vibration", true}, {"touchLayout", nlohmann::json::object()}};
    if (!store) return out;
    out["sensitivity"] = store->LoadFloat(kSensitivityKey, 1.0f);
    out["invertY"] = store->LoadBool(kInvertYKey, false);
    out["aimAssist"] = store->LoadBool(kAimAssistKey, true);
    out["leftHanded"] = store->LoadBool(kLeftHandedKey, false);
    out["vibration"] = store->LoadBool(kVibrationKey, true);
    nlohmann::json layout = nlohmann::json::parse(store->LoadString(kTouchLayoutKey, "{}"), nullptr, false);
    if (layout.is_object()) out["touchLayout"] = std::move(layout);
    return out;
}

bool SavePageSettings(kit::SaveStore& s, const nlohmann::json& j) {
    if (!j.is_object()) return false;
    if (auto v = j.find("sensitivity"); v != j.end() && v->is_number()) {
        float f = v->get<float>();
        if (std::isfinite(f)) s.SaveFloat(kSensitivityKey, eng::Mathf::Clamp(f, kMinLookSensitivity, kMaxLookSensitivity));
    }
    if (auto v = j.find("invertY"); v != j.end() && v->is_boolean()) s.SaveBool(kInvertYKey, v->get<bool>());
    if (auto v = j.find("aimAssist"); v != j.end() && v->is_boolean()) s.SaveBool(kAimAssistKey, v->get<bool>());
    if (auto v = j.find("leftHanded"); v != j.end() && v->is_boolean()) s.SaveBool(kLeftHandedKey, v->get<bool>());
    if (auto v = j.find("vibration"); v != j.end() && v->is_boolean()) s.SaveBool(kVibrationKey, v->get<bool>());
    if (auto v = j.find("touchLayout"); v != j.end() && v->is_object()) {
        std::string text = v->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (text.size() <= kMaxTouchLayoutBytes) s.SaveString(kTouchLayoutKey, text);
        else eng::Log::Warning("settings: the touch-control arrangement is too long to keep");
    }
    return true;
}

}  // namespace ktq
