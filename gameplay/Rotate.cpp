// See Rotate.h.
#include "gameplay/Rotate.h"

#include "engine/Time.h"

// Accumulates yaw in a stored angle and writes it back whole, overriding outside rotation changes.
void Rotate::Start() { angle = transform()->eulerAngles(); }

void Rotate::Update() {
    angle.y += eng::Time::DeltaTime() * 100;
    transform()->SetEulerAngles(angle);
}
