// A flickering light: the intensity of the light on the same object follows Perlin noise
// over game time, between a minimum and a maximum. Depends on engine/render (Light).
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/render/Render.h"

class Lightflicker : public eng::Component {
public:
    float minFlickerIntensity = 0.5f;  // intensity at noise 0
    float maxFlickerIntensity = 2.5f;  // intensity at noise 1
    eng::Ref<eng::Light> mylight;      // the light on this object, looked up every frame
    float randomintensity = 0;         // the noise row, in [0, 6], picked at start

    void Start() override;
    void Update() override;

    static void Describe(eng::Fields<Lightflicker>& f) {
        f.Add("minFlickerIntensity", &Lightflicker::minFlickerIntensity);
        f.Add("maxFlickerIntensity", &Lightflicker::maxFlickerIntensity);
    }
};
