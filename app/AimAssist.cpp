// See AimAssist.h.
#include "app/AimAssist.h"

#include <cmath>
#include <vector>

#include "engine/FloatMath.h"
#include "engine/World.h"
#include "kits/shooter/AimPoint.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/ShooterWorld.h"

namespace ktq {

// Turns each living enemy's aim point into a yaw and pitch seen from the camera and keeps the one
// needing the smallest turn. AimAssistMouse then rescales that turn into axis values.
eng::Vector2 AimAssistNudge(eng::World& w, float strength) {
    kit::CameraRig* rig = w.Service<kit::ShooterWorld>().MainRig();
    if (!rig) return {};
    auto* look = rig->GetComponent<kit::CameraControl>();
    if (!look) return {};
    eng::Vector3 eye = rig->transform()->position();
    // Starting at the cone's edge lets one comparison both reject enemies at 6 degrees or more and
    // pick the nearest.
    float bestAngle = kAimAssistConeDegrees;
    eng::Vector2 best;
    for (kit::EnemyAgent* e : w.FindObjectsOfType<kit::EnemyAgent>()) {
        auto* hp = e->GetComponent<kit::Damageable>();
        if (!hp) hp = e->gameObject()->GetComponentInChildren<kit::Damageable>();
        // An enemy without any Damageable counts as alive.
        if (hp && hp->hitPoints <= 0) continue;
        eng::Vector3 aim = kit::ChestPoint(*e->gameObject());
        std::vector<kit::BodyPart*> parts;
        e->gameObject()->GetComponentsInChildren(parts);
        for (kit::BodyPart* p : parts)
            if (!p->headShotSound.empty()) aim = p->transform()->position();
        eng::Vector3 d = aim - eye;
        float flat = std::sqrt(d.x * d.x + d.z * d.z);
        // Almost straight above or below the eye, yaw has no useful direction.
        if (flat < 0.01f) continue;
        float yaw = eng::fmath::Atan2(d.x, d.z) * eng::Mathf::Rad2Deg;
        float pitch = -eng::fmath::Atan2(d.y, flat) * eng::Mathf::Rad2Deg;
        // DeltaAngle takes the short way round: from 350 to 10 degrees is 20, not -340.
        float dy = eng::Mathf::DeltaAngle(look->yaw, yaw), dp = pitch - look->pitch;
        float angle = std::sqrt(dy * dy + dp * dp);
        if (angle < bestAngle) {
            bestAngle = angle;
            best = {dy * strength, dp * strength};
        }
    }
    return best;
}

eng::Vector2 AimAssistMouse(eng::World& w, float strength) {
    kit::CameraRig* rig = w.Service<kit::ShooterWorld>().MainRig();
    auto* look = rig ? rig->GetComponent<kit::CameraControl>() : nullptr;
    // Written as a negation so that a NaN sensitivity is refused too.
    if (!look || !(look->sensitivity > 0)) return {};
    eng::Vector2 nudge = AimAssistNudge(w, strength);
    return {nudge.x / look->sensitivity, -nudge.y / look->sensitivity};
}

}  // namespace ktq
