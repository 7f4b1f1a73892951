// The enemy agent: patrols its route in a loop, goes after the player when told to
// (follow-the-player flag), when it hears the player fire within its listening range or
// sees the player within its attack range, and shoots through its attack component when
// it sees the player within its shooting range. Moves on the character capsule. Senses
// at an interval (not every frame): one distance test, and a sight ray only when in range.
// Depends on the engine (physics), EnemyAttack, Damageable, WaypointGroup, PlayerCharacter.
#pragma once
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/physics/Physics.h"
#include "kits/shooter/EnemyAttack.h"
#include "kits/shooter/WaypointGroup.h"

namespace kit {

class PlayerCharacter;

class EnemyAgent : public eng::Component {
public:
    enum class Mode { Patrol, Chase, Attack, Idle };

    // ---- designer fields (the game sets the route and tuning when the enemy starts) ----
    eng::Ref<WaypointGroup> waypointGroup;
    int firstWaypoint = 0;
    float shootRange = 15;
    float attackRange = 30;   // sees (and goes after) the player within this distance
    float listenRange = 30;   // hears the player's shots within this distance
    bool huntPlayer = false;  // follow-the-player flag: go after the player wherever they are
    float walkSpeed = 2;
    float runSpeed = 4.5f;
    float turnSpeed = 360;    // degrees per second
    float eyeHeight = 1.6f;   // above the agent's origin
    float senseInterval = 0.25f;
    float memoryTime = 6;     // seconds an alert (heard, seen, hurt) keeps the agent chasing
    float waypointRadius = 0.6f;
    float stopDistance = 2;   // a chasing agent stops this close to the player
    float gravity = 20;
    int sightMask = ~(1 << 2);

    // ---- state ----
    Mode mode = Mode::Patrol;
    int currentWaypoint = 0;
    bool canSeePlayer = false;
    float playerDistance = 1e9f;
    double alertUntil = -1;
    int sightChecks = 0;  // sight rays cast so far

    // Makes the agent go after the player for memoryTime (heard, hurt).
    void Alert();
    eng::Vector3 EyePosition() const;

    void Start() override;
    void Update() override;

    static void Describe(eng::Fields<EnemyAgent>& f);  // in the source: needs the complete types

private:
    void Sense(PlayerCharacter* player);
    void MoveTowards(const eng::Vector3& target, float speed, float dt);
    void TurnTowards(const eng::Vector3& target, float dt);
    void Fall(float dt);
    eng::Ref<eng::CharacterController> capsule;
    eng::Ref<EnemyAttack> attack;
    eng::Ref<WaypointGroup> routeSeen;  // the route the agent is walking (a new one restarts it)
    int firstSeen = -1;
    float senseTimer = 0;
    float verticalSpeed = 0;
    float yaw = 0;
    eng::Quaternion appliedRotation;  // what the agent gave its transform last (outside turns are adopted)
    double lastSenseTime = 0;
};

}  // namespace kit
