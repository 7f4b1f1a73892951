// Static clock accessors of the world on this thread; see Time.h.
#include "engine/Time.h"

#include "engine/World.h"

namespace eng::Time {
// Answers clock questions from the world current on this thread, looked up afresh on each call.
static Clock& C() { return World::Current().clock; }
float DeltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float UnscaledDeltaTime() { return C().unscaledDeltaTime; }
float FixedDeltaTime() { return C().fixedDeltaTime; }
// Follows fixedTime inside a fixed step, so it pairs with the delta that DeltaTime gives there.
double GameTime() { return C().inFixedStep ? C().fixedTime : C().time; }
double UnscaledTime() { return C().unscaledTime; }
double FixedTime() { return C().fixedTime; }
float TimeScale() { return C().timeScale; }
void SetTimeScale(float s) { C().timeScale = s < 0 ? 0 : s; }
int64_t FrameCount() { return C().frameCount; }
}  // namespace eng::Time
