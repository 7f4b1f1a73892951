// An object that drifts towards the player but stays within a radius of where it started
// (eyes that follow the player). Depends on the engine core.
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"

class KTQ_EyeballMoveMent : public eng::Component {
public:
    float speed = 5;        // fraction of the remaining distance per second, before clamping
    float maxDistance = 1;  // radius around the start position
    eng::Ref<eng::Transform> player;
    eng::Vector3 _origin;   // the position at start

    void Start() override;
    // Moves a step towards the player's position, clamped to the circle around _origin.
    void Update() override;

    static void Describe(eng::Fields<KTQ_EyeballMoveMent>& f) {
        f.Add("speed", &KTQ_EyeballMoveMent::speed);
        f.Add("maxDistance", &KTQ_EyeballMoveMent::maxDistance);
        f.Add("player", &KTQ_EyeballMoveMent::player);
    }
};
