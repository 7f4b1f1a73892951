// Clocks of the running world: scaled game time, unscaled time, the fixed step
// and the frame count. Read by game code through the static accessors, which
// forward to the world running on this thread.
#pragma once
#include <cstdint>

namespace eng {

struct Clock {
    double time = 0;              // scaled game time, seconds
    double unscaledTime = 0;      // real time since the world started
    float deltaTime = 0;          // scaled duration of this frame (fixed delta inside a fixed step)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;  // scaled seconds per physics step
    double fixedTime = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // frames longer than this are cut (no step avalanche)
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float FixedDeltaTime();
double GameTime();  // scaled time since start ("time")
double UnscaledTime();
double FixedTime();
float TimeScale();
void SetTimeScale(float scale);  // negative values are taken as 0
int64_t FrameCount();
}  // namespace Time

}  // namespace eng
