// Patrol, chase and attack of an enemy agent; see EnemyAgent.h.
#include "kits/shooter/EnemyAgent.h"

#include <cmath>

#include "engine/FloatMath.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "kits/shooter/EnemyAttack.h"
#include "kits/shooter/AimPoint.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/WaypointGroup.h"

namespace kit {

namespace {
// Distance on the ground plane, so a difference in height does not keep an agent from reaching a
// waypoint: (0, 0, 0) to (3, 5, 4) is 5.
float FlatDistance(const eng::Vector3& a, const eng::Vector3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
eng::Vector3 Chest(const PlayerCharacter& p) { return ChestPoint(*p.gameObject()); }
}  // namespace

void EnemyAgent::Start() {
    capsule = GetComponent<eng::CharacterController>();
    attack = GetComponent<EnemyAttack>();
    // yaw and appliedRotation are set as a pair: TurnTowards takes a rotation that differs from
    // appliedRotation as a turn made by other code.
    yaw = transform()->eulerAngles().y;
    appliedRotation = transform()->rotation();
    // Spread the agents' sensing over frames rather than all on one.
    senseTimer = eng::Random::Range(0.0f, senseInterval);
    lastSenseTime = eng::Time::GameTime();
}

// Moves the end of the alert rather than adding to it: with a memoryTime of 5, alerts at 10 and 12
// end at 17. Sense calls it, and so does Damageable when the player hurts this enemy.
void EnemyAgent::Alert() { alertUntil = eng::Time::GameTime() + memoryTime; }

eng::Vector3 EnemyAgent::EyePosition() const { return transform()->position() + eng::Vector3(0, eyeHeight, 0); }

// Runs once per senseInterval, not each frame, so canSeePlayer and playerDistance may be that old
// when Update uses them.
void EnemyAgent::Sense(PlayerCharacter* player) {
    double now = eng::Time::GameTime();
    canSeePlayer = false;
    if (!player) {
        lastSenseTime = now;
        return;
    }
    eng::Vector3 me = transform()->position();
    playerDistance = eng::Vector3::Distance(me, player->transform()->position());
    // Hearing: a shot the player fired since the last look, within the listening range.
    ShooterWorld& kitWorld = Shooter();
    // The small margin lets a shot with the same game time as the last look count, since it may
    // have been fired later in that frame. Hearing it twice only renews the alert.
    if (kitWorld.lastPlayerShotTime > lastSenseTime - 1e-9 &&
        eng::Vector3::Distance(kitWorld.lastPlayerShotPosition, me) <= listenRange)
        Alert();
    lastSenseTime = now;
    // Sight: one ray, only when the player is close enough to be seen.
    if (playerDistance <= attackRange) {
        ++sightChecks;
        eng::Vector3 eye = EyePosition();
        eng::Vector3 to = Chest(*player) - eye;
        float len = to.Magnitude();
        eng::RaycastHit hit;
        // The length test avoids dividing by zero. The ray runs 0.5 past the chest point, so it
        // does not stop just short of the player's collider.
        if (len > 1e-4f && ShotRaycast(eye, to / len, len + 0.5f, sightMask, transform()->root(), hit))
            canSeePlayer = hit.gameObject()->GetComponentInParent<PlayerCharacter>() == player;
    }
    if (canSeePlayer) Alert();
}

void EnemyAgent::TurnTowards(const eng::Vector3& target, float dt) {
    eng::Vector3 d = target - transform()->position();
    if (d.x * d.x + d.z * d.z < 1e-8f) return;
    if (transform()->rotation() != appliedRotation) yaw = transform()->eulerAngles().y;
    float want = eng::fmath::Atan2(d.x, d.z) * eng::Mathf::Rad2Deg;
    // Turns the short way round: from 350 towards 10 with a step of 6 gives 356, not 344.
    float next = eng::Mathf::MoveTowardsAngle(yaw, want, turnSpeed * dt);
    if (next != yaw) {
        yaw = next;
        transform()->SetRotation(eng::Quaternion::Euler(0, yaw, 0));
        appliedRotation = transform()->rotation();
    }
}

// Its own position as target and a speed of 0 leave only the vertical part of the move, with no
// turning.
void EnemyAgent::Fall(float dt) { MoveTowards(transform()->position(), 0, dt); }

void EnemyAgent::MoveTowards(const eng::Vector3& target, float speed, float dt) {
    // Also keeps dist / dt below from dividing by zero while time stands still.
    if (dt <= 0) return;
    eng::Vector3 pos = transform()->position();
    eng::Vector3 horizontal;
    float dist = FlatDistance(target, pos);
    if (speed > 0 && dist > 1e-4f) {
        TurnTowards(target, dt);
        // Caps the speed so that the step ends on the target: with 0.1 left and a dt of 0.05, a
        // speed of 4 is cut to 2. Without it the agent would overshoot and swing back and forth.
        float step = eng::Mathf::Min(speed, dist / dt);
        horizontal = eng::Vector3((target.x - pos.x) / dist * step, 0, (target.z - pos.z) / dist * step);
    }
    eng::CharacterController* cc = capsule.Get();
    if (!cc) {
        transform()->SetPosition(pos + horizontal * dt);
        return;
    }
    // Standing on the ground: nothing to move (the ground under a standing agent stays).
    if (cc->isGrounded() && horizontal.x == 0 && horizontal.z == 0) return;
    // A slight downward speed holds a walking agent to the ground on slopes and steps; in the air,
    // gravity builds up from frame to frame.
    if (cc->isGrounded()) verticalSpeed = -1;
    else verticalSpeed -= gravity * dt;
    cc->Move((horizontal + eng::Vector3(0, verticalSpeed, 0)) * dt);
}

void EnemyAgent::Update() {
    float dt = eng::Time::DeltaTime();
    // A route given (or changed) by the game restarts the patrol at its first waypoint.
    WaypointGroup* route = waypointGroup.Get();
    if (route != routeSeen.Get() || firstWaypoint != firstSeen) {
        routeSeen = route;
        firstSeen = firstWaypoint;
        int n = route ? route->Count() : 0;
        // Brings any number into 0..n-1, negative ones too: with 4 waypoints, -1 gives 3 and 5
        // gives 1.
        currentWaypoint = n > 0 ? ((firstWaypoint % n) + n) % n : 0;
    }

    PlayerCharacter* player = Shooter().Player();
    // A dead player counts as none, which sends the agents back to their patrol or to idling.
    if (player && player->IsDead()) player = nullptr;
    senseTimer -= dt;
    if (senseTimer <= 0) {
        // Adding the interval keeps each agent's place in the spread: at 0.2, a timer of -0.05
        // becomes 0.15. After a long frame it may still be negative, and then the missed looks are
        // dropped instead of being made up one per frame.
        senseTimer += senseInterval;
        if (senseTimer <= 0) senseTimer = senseInterval;
        Sense(player);
    }
    // The player may have died since the last look, which would leave an old true here.
    if (!player) canSeePlayer = false;

    bool alerted = huntPlayer || eng::Time::GameTime() < alertUntil;
    // The order sets the priority. Attack and Chase are chosen only with a player, Attack only
    // with an attack component and Patrol only with a non-empty route, so the switch below uses
    // them without checking again.
    if (player && canSeePlayer && playerDistance <= shootRange && attack)
        mode = Mode::Attack;
    else if (player && (alerted || canSeePlayer))
        mode = Mode::Chase;
    else if (route && route->Count() > 0)
        mode = Mode::Patrol;
    else
        mode = Mode::Idle;

    switch (mode) {
        case Mode::Attack:
            TurnTowards(player->transform()->position(), dt);
            attack->TryAttack(*player, EyePosition());
            // Attacking agents do not walk, but gravity must still act on them.
            Fall(dt);
            break;
        case Mode::Chase: {
            eng::Vector3 target = player->transform()->position();
            if (FlatDistance(target, transform()->position()) > stopDistance) MoveTowards(target, runSpeed, dt);
            else {
                TurnTowards(target, dt);
                Fall(dt);
            }
            break;
        }
        case Mode::Patrol: {
            eng::Vector3 p = route->Point(currentWaypoint);
            if (FlatDistance(p, transform()->position()) <= waypointRadius) {
                // Takes the next waypoint in the same frame, so the agent does not pause at each
                // one. After the last it returns to the first; a route with a single point keeps
                // that point.
                currentWaypoint = (currentWaypoint + 1) % route->Count();
                p = route->Point(currentWaypoint);
            }
            MoveTowards(p, walkSpeed, dt);
            break;
        }
        case Mode::Idle:
            Fall(dt);
            break;
    }
}

// Lists the route and tuning values only; mode, yaw and the sensing times are run-time state and
// are left out.
void EnemyAgent::Describe(eng::Fields<EnemyAgent>& f) {
    f.Add("waypointGroup", &EnemyAgent::waypointGroup);
    f.Add("firstWaypoint", &EnemyAgent::firstWaypoint);
    f.Add("shootRange", &EnemyAgent::shootRange);
    f.Add("attackRange", &EnemyAgent::attackRange);
    f.Add("listenRange", &EnemyAgent::listenRange);
    f.Add("huntPlayer", &EnemyAgent::huntPlayer);
    f.Add("walkSpeed", &EnemyAgent::walkSpeed);
    f.Add("runSpeed", &EnemyAgent::runSpeed);
    f.Add("turnSpeed", &EnemyAgent::turnSpeed);
    f.Add("eyeHeight", &EnemyAgent::eyeHeight);
    f.Add("senseInterval", &EnemyAgent::senseInterval);
    f.Add("memoryTime", &EnemyAgent::memoryTime);
    f.Add("waypointRadius", &EnemyAgent::waypointRadius);
    f.Add("stopDistance", &EnemyAgent::stopDistance);
    f.Add("gravity", &EnemyAgent::gravity);
    f.Add("sightMask", &EnemyAgent::sightMask);
}

}  // namespace kit
