// The pickup the gameplay manager may leave where an enemy dies. When it starts it decides
// what it is: one time in five a health box, else one of the five weapons other than the
// one in hand; it vanishes after the level's pickup stay time. The player (whatever enters
// on the player layer, 11) takes it: a health box heals, a weapon is given, selected and
// added to the equipped list so the next level keeps it. Key L draws the content again.
// Depends on the engine, core/ game state and container, the wave spawner's test
// definition and kits/shooter (camera rig, weapon set, player character, sound call).
#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/audio/Audio.h"

namespace eng {
class Collider;
}

class KTQ_CustomWeaponPickUp : public eng::Component {
public:
    int WeaponNumber = 0;                 // kit weapon position granted, 1..5; 0 until chosen
    eng::Ref<eng::Transform> myTransform;  // where the pickup sound plays
    eng::AudioClip pickupSound;           // may be empty
    std::vector<eng::Ref<eng::GameObject>> AllWeapons;  // entry k shows the weapon at position k + 1
    eng::Ref<eng::GameObject> HealthBox;
    bool isHealthBox = false;
    int healthToAdd = 0;

    // Starts the start routine.
    void Start() override;
    // Chooses the content, waits the stay time, removes the pickup.
    eng::Routine StartRoutine();
    // Tells a watcher of the world (the trace) that this pickup was placed, taken or expired.
    void Report(const char* what);
    // Grants the content to a collider on the player layer; plays the pickup sound for any.
    void OnTriggerEnter(eng::Collider* other) override;
    // Key L down: the start routine once more, beside the running one.
    void Update() override;

    // The level's pickup stay time: the container's current definition, else the wave
    // spawner's test definition.
    static float StayTime();

    static void Describe(eng::Fields<KTQ_CustomWeaponPickUp>& f) {
        f.Add("WeaponNumber", &KTQ_CustomWeaponPickUp::WeaponNumber);
        f.Add("myTransform", &KTQ_CustomWeaponPickUp::myTransform);
        f.Add("pickupSound", &KTQ_CustomWeaponPickUp::pickupSound);
        f.Add("AllWeapons", &KTQ_CustomWeaponPickUp::AllWeapons);
        f.Add("HealthBox", &KTQ_CustomWeaponPickUp::HealthBox);
        f.Add("isHealthBox", &KTQ_CustomWeaponPickUp::isHealthBox);
        f.Add("healthToAdd", &KTQ_CustomWeaponPickUp::healthToAdd);
    }
};
