// A constant spin of its object about the vertical axis, 100 degrees per second of game
// time (pickups, props). Depends on the engine core.
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"

class Rotate : public eng::Component {
public:
    // The object's Euler angles, taken at start and advanced every frame; the stored y
    // angle keeps growing (it is never wrapped), the object takes it as it is.
    eng::Vector3 angle;

    void Start() override;
    void Update() override;

    static void Describe(eng::Fields<Rotate>& f) { f.Add("angle", &Rotate::angle); }
};
