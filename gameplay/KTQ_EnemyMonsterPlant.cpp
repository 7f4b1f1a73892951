// Plant monster; see KTQ_EnemyMonsterPlant.h.
#include "gameplay/KTQ_EnemyMonsterPlant.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "kits/sensors/RangeSensor.h"

// Raises the animator's attack flag in a loop while a range sensor detects something. Awake and
// Start both try to connect the sensor's events, and sensorConnected keeps a successful connection
// from being made twice. Detection then starts the named routine, and a lost detection stops it.
void KTQ_EnemyMonsterPlant::ConnectSensor() {
    if (sensorConnected) return;
    sensorConnected = ConnectSensorDetection(this, GetComponent<kit::RangeSensor>());
}

void KTQ_EnemyMonsterPlant::Awake() { ConnectSensor(); }

void KTQ_EnemyMonsterPlant::Start() {
    ConnectSensor();
    if (!sensorConnected)
        eng::Log::Warning("KTQ_EnemyMonsterPlant on '" + gameObject()->name + "' has no range sensor beside it");
    Anim = GetComponent<eng::Animator>();
}

void KTQ_EnemyMonsterPlant::DectectedBySensor(eng::GameObject* Target, kit::RangeSensor* sensor) {
    StartCoroutine(kAttackRoutine, StartAttacking());
}

void KTQ_EnemyMonsterPlant::RemovedFromDection(eng::GameObject* Target, kit::RangeSensor* sensor) {
    // Stopped before the flag is cleared, so no later pass of the loop raises it again.
    StopCoroutine(kAttackRoutine);
    DisableAttack();
}

eng::Routine KTQ_EnemyMonsterPlant::StartAttacking() {
    for (;;) {
        const int seconds = eng::Random::Range(1, 3);  // 1 or 2
        // Waiting first delays even the first attack by 1 or 2 s after detection.
        co_await eng::WaitForSeconds(seconds);
        if (auto* anim = Anim.Get()) anim->SetBool("Attack", true);
    }
}

void KTQ_EnemyMonsterPlant::DisableAttack() {
    if (auto* anim = Anim.Get()) anim->SetBool("Attack", false);
}
