// See KTQ_ExtensionMethods.h.
#include "gameplay/KTQ_ExtensionMethods.h"

#include "engine/Random.h"

// Pushes a 2D or 3D body with a force whose components are drawn separately between the given
// bounds. The body is made non-kinematic first, because a kinematic one does not respond to
// forces, and it stays so afterwards.
void KTQ_ExtensionMethods::AddRandom2Dforce(eng::Rigidbody2D* rb, const eng::Vector2& min, const eng::Vector2& max,
                                            eng::ForceMode2D forceMode2D) {
    if (!rb) return;
    rb->isKinematic = false;
    // Drawn into locals first: the order of draws must not depend on argument evaluation.
    const float x = eng::Random::Range(min.x, max.x);
    const float y = eng::Random::Range(min.y, max.y);
    rb->AddForce(eng::Vector2(x, y), forceMode2D);
}

void KTQ_ExtensionMethods::AddRandom3Dforce(eng::Rigidbody* rb, const eng::Vector3& min, const eng::Vector3& max,
                                            eng::ForceMode forceMode) {
    if (!rb) return;
    rb->isKinematic = false;
    const float x = eng::Random::Range(min.x, max.x);
    const float y = eng::Random::Range(min.y, max.y);
    const float z = eng::Random::Range(min.z, max.z);
    // Equal bounds fix a component: min (0, 2, 0) and max (0, 5, 0) push straight up with 2 to 5.
    rb->AddForce(eng::Vector3(x, y, z), forceMode);
}
