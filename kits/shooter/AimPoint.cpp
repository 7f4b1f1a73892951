// See AimPoint.h.
#include "kits/shooter/AimPoint.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/physics/Physics.h"

namespace kit {

// Works out the capsule's centre in world space with absolute scales, so that a mirrored object
// still gets its chest above the centre.
eng::Vector3 ChestPoint(const eng::GameObject& character) {
    const eng::Transform* t = character.transform();
    const auto* cc = character.GetComponent<eng::CharacterController>();
    if (!cc) return t->position() + eng::Vector3(0, kChestHeightWithoutCapsule, 0);
    eng::Vector3 sc = t->lossyScale();
    sc = {std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)};
    eng::Vector3 centre = t->position() + t->rotation() * eng::Vector3::Scale(cc->center, sc);
    // Raised along the world's Y axis: height 2 at scale 1.5 gives 0.6.
    return centre + eng::Vector3(0, std::fabs(cc->height) * sc.y * 0.2f, 0);
}

}  // namespace kit
