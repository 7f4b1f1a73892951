// See PageSettings.h.
#include "app/PageSettings.h"

#include <cmath>

#include "engine/Math.h"
#include "kits/save/SaveStore.h"

namespace ktq {

namespace {
constexpr const char* kSensitivityKey = "WEB_LOOK_SENSITIVITY";
constexpr const char* kInvertYKey = "WEB_INVERT_Y";
constexpr const char* kAimAssistKey = "WEB_AIM_ASSIST";
}  // namespace

nlohmann::json PageSettings(kit::SaveStore* store) {
    nlohmann::json out = {{"sensitivity", 1.0}, {"invertY", false}, {"aimAssist", true}};
    if (!store) return out;
    out["sensitivity"] = store->LoadFloat(kSensitivityKey, 1.0f);
    out["invertY"] = store->LoadBool(kInvertYKey, false);
    out["aimAssist"] = store->LoadBool(kAimAssistKey, true);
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
    return true;
}

}  // namespace ktq
