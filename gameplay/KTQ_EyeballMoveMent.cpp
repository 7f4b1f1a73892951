// See KTQ_EyeballMoveMent.h.
#include "gameplay/KTQ_EyeballMoveMent.h"

#include "engine/Time.h"

// Eases the object each frame towards the player, aiming at a point no farther than maxDistance
// from its start position.
void KTQ_EyeballMoveMent::Start() { _origin = transform()->position(); }

void KTQ_EyeballMoveMent::Update() {
    eng::Transform* target = player.Get();
    if (!target) return;
    const eng::Vector3 offset = eng::Vector3::ClampMagnitude(target->position() - _origin, maxDistance);
    const eng::Vector3 goal = _origin + offset;
    // Clamped so a long frame cannot overshoot the goal: speed 5 covers a tenth of the gap in 0.02
    // s and all of it from 0.2 s.
    const float t = eng::Mathf::Clamp01(speed * eng::Time::DeltaTime());
    const eng::Vector3 pos = transform()->position();
    transform()->SetPosition(pos + (goal - pos) * t);
}
