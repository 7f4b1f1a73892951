// See Lightflicker.h.
#include "gameplay/Lightflicker.h"

#include "engine/Random.h"
#include "engine/Time.h"

// Drives a light from a randomly chosen noise row, so that several lights needn't flicker in step.
void Lightflicker::Start() { randomintensity = eng::Random::Range(0.0f, 6.0f); }

void Lightflicker::Update() {
    const float n = eng::Mathf::Clamp01(eng::Mathf::PerlinNoise(randomintensity, float(eng::Time::GameTime())));
    mylight = GetComponent<eng::Light>();
    // With the default limits, noise 0.25 gives 0.5 + 2.0 * 0.25 = 1.0.
    if (eng::Light* light = mylight.Get())
        light->intensity = minFlickerIntensity + (maxFlickerIntensity - minFlickerIntensity) * n;
}
