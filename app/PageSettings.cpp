// See PageSettings.h.
#include "app/PageSettings.h"

#include <cmath>

#include "core/KTQ_SaveKeys.h"
#include "engine/Math.h"
#include "kits/save/SaveStore.h"

namespace ktq {

nlohmann::json PageSettings(kit::SaveStore* store) {
    nlohmann::json out = {{"sensitivity", 1.0}, {"invertY", false}, {"aimAssist", true}};
    if (!store) return out;
    out["sensitivity"] = KTQ_SaveKeys::LookSensitivity.LoadFloat(*store);
    out["invertY"] = KTQ_SaveKeys::InvertY.LoadBool(*store);
    out["aimAssist"] = KTQ_SaveKeys::AimAssist.LoadBool(*store);
    return out;
}

bool SavePageSettings(kit::SaveStore& s, const nlohmann::json& j) {
    if (!j.is_object()) return false;
    if (auto v = j.find("sensitivity"); v != j.end() && v->is_number()) {
        float f = v->get<float>();
        if (std::isfinite(f))
            s.SaveFloat(KTQ_SaveKeys::LookSensitivity.name,
                        eng::Mathf::Clamp(f, kMinLookSensitivity, kMaxLookSensitivity));
    }
    if (auto v = j.find("invertY"); v != j.end() && v->is_boolean())
        s.SaveBool(KTQ_SaveKeys::InvertY.name, v->get<bool>());
    if (auto v = j.find("aimAssist"); v != j.end() && v->is_boolean())
        s.SaveBool(KTQ_SaveKeys::AimAssist.name, v->get<bool>());
    return true;
}

}  // namespace ktq
