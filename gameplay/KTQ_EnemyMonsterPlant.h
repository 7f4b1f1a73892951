// A stationary plant monster: while its sensor detects something it plays its attack
// over and over (the animator bool "Attack" set true every 1 or 2 s; the animation's
// end sets it false again); a lost detection stops the cycle at once.
// Depends on the engine (animator, routines, random), kits/sensors and ISensorDetected.
#pragma once
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/animator/Animator.h"
#include "gameplay/ISensorDetected.h"

class KTQ_EnemyMonsterPlant : public eng::Component, public ISensorDetected {
public:
    eng::Ref<eng::Animator> Anim;  // the animator on this object, taken at start

    static constexpr const char* kAttackRoutine = "StartAttacking";

    // Connects the range sensor on this object to the two detection operations.
    void Awake() override;
    // Anim := the animator on this object.
    void Start() override;

    // Each detection starts one more attack cycle, under the name "StartAttacking".
    void DectectedBySensor(eng::GameObject* Target, kit::RangeSensor* sensor) override;
    // Stops every attack cycle started under that name and sets "Attack" to false.
    void RemovedFromDection(eng::GameObject* Target, kit::RangeSensor* sensor) override;
    // The attack cycle: wait 1 or 2 whole seconds, set "Attack", again, until stopped.
    eng::Routine StartAttacking();
    // Sets "Attack" to false (the end of the attack animation).
    void DisableAttack();

    static void Describe(eng::Fields<KTQ_EnemyMonsterPlant>& f) {
        f.Add("Anim", &KTQ_EnemyMonsterPlant::Anim);
        f.Method("DisableAttack", &KTQ_EnemyMonsterPlant::DisableAttack);
    }

private:
    void ConnectSensor();
    InstanceFlag sensorConnected;
};
