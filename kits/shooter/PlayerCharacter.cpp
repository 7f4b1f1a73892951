// The shooter kit's player character; see PlayerCharacter.h.
#include "kits/shooter/PlayerCharacter.h"

#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/WeaponSet.h"

namespace kit {

namespace {
// Carries the player's hit points, meters and movement from frame to frame. Damage runs from
// ApplyDamage into Die, which sets the dead flag that the other methods test before they act.
// Update reads input only while the player is alive and accepts it, yet it still applies gravity
// to the capsule afterwards, so a dead player keeps falling to the ground. Awake has to find the
// capsule first, since without one Update stops before any movement.
constexpr float kReviveOfferBelow = 30;
// A remainder under one point already kills: 1.5 left after a hit survives, 0.5 does not.
constexpr float kDeadBelow = 1;
}  // namespace

void PlayerCharacter::Awake() {
    capsule = GetComponent<eng::CharacterController>();
    Shooter().SetPlayer(this);
}

void PlayerCharacter::Heal(float amount, bool hungerAndThirst) {
    // A negative amount would otherwise take hit points away or raise the meters.
    if (dead || amount <= 0) return;
    if (hungerAndThirst) {
        hungerPoints = eng::Mathf::Max(0.0f, hungerPoints - amount);
        thirstPoints = eng::Mathf::Max(0.0f, thirstPoints - amount);
        return;
    }
    hitPoints = eng::Mathf::Min(maximumHitPoints, hitPoints + amount);
}

void PlayerCharacter::ApplyDamage(float damage) {
    if (dead) return;
    ShooterWorld& kitWorld = Shooter();
    // The offer looks at the hit points before this hit: a hit from 35 to 0 offers nothing.
    if (hitPoints < kReviveOfferBelow && reviveOffer && kitWorld.hooks.reviveOffer) kitWorld.hooks.reviveOffer();
    if (dead) return;  // the offer's handler may have ended the play
    hitPoints -= damage;
    if (!painSounds.empty()) {
        int i = eng::Random::Range(0, int(painSounds.size()));
        PlaySoundAt(painSounds[size_t(i)], transform()->position(), 1);
    }
    if (hitPoints < kDeadBelow) Die();
}

void PlayerCharacter::Die() {
    if (dead) return;
    // Set before the sound, the holstering and the level-failed hook, so a hit dealt from inside
    // that hook returns at once and death is handled only once.
    dead = true;
    velocity = eng::Vector3::Zero();
    PlaySoundAt(deathSound, transform()->position(), 1);
    // The weapon in hand goes down and stays down; the view sinks (CameraControl).
    if (CameraRig* rig = Shooter().MainRig()) {
        rig->Resolve();
        // The main rig may be following another player, whose weapons must stay up.
        if (rig->player.Get() == this && rig->weapons) rig->weapons->Holster();
    }
    ShooterWorld& kitWorld = Shooter();
    if (kitWorld.hooks.levelFailed) kitWorld.hooks.levelFailed();
}

void PlayerCharacter::Update() {
    float dt = eng::Time::DeltaTime();
    if (useHungerThirst && !dead) {
        hungerPoints = eng::Mathf::Min(100.0f, hungerPoints + hungerThirstRate * dt);
        thirstPoints = eng::Mathf::Min(100.0f, thirstPoints + hungerThirstRate * dt);
    }
    const bool takesInput = !dead && respondsToInput;
    const bool jumpHeld = takesInput && eng::Input::GetButton("Jump");
    if (takesInput && eng::Input::GetButtonDown("Jump")) onJumpPressed.Invoke();
    if (takesInput && eng::Input::GetButtonUp("Jump")) onJumpReleased.Invoke();
    if (!jumpHeld) jumpArmed = true;
    eng::CharacterController* cc = capsule.Get();
    if (!cc) return;
    eng::Vector3 horizontal;
    if (takesInput) {
        float h = eng::Input::GetAxis("Horizontal");
        float v = eng::Input::GetAxis("Vertical");
        eng::Vector3 fwd = transform()->forward();
        // Flattening and renormalizing keeps the walking speed the same when the player's forward
        // is tilted up or down.
        fwd.y = 0;
        fwd = fwd.Normalized();
        // The flat forward turned a quarter circle about the vertical: (0, 0, 1) gives (1, 0, 0).
        eng::Vector3 right(fwd.z, 0, -fwd.x);
        eng::Vector3 dir = fwd * v + right * h;
        // Full input on both axes has length 1.41 and is cut to 1, so diagonals are no faster; a
        // half-pushed stick keeps its smaller length.
        if (dir.SqrMagnitude() > 1) dir = dir.Normalized();
        float speed = eng::Input::GetButton("Fire3") ? runSpeed : walkSpeed;
        horizontal = dir * speed;
    }
    if (cc->isGrounded()) {
        jumping = longJump = false;
        verticalSpeed = -1;  // keeps the capsule pressed to the ground
        if (jumpHeld && jumpArmed) {
            verticalSpeed = jumpSpeed;
            jumpArmed = false;
            jumping = true;
            airTime = 0;
        }
    } else {
        verticalSpeed -= gravity * dt;
        if (jumping) {
            airTime += dt;
            // The longJump flag lets the boost in once per jump. With the defaults, the upward
            // speed has dropped from 6 to about 2 after 0.2 seconds, and the boost lifts it to
            // about 5.
            if (!longJump && jumpHeld && airTime >= longJumpHoldTime) {
                longJump = true;
                verticalSpeed += longJumpSpeed;
            }
        }
    }
    // Scales this frame's fresh input speed, so the factor does not pile up: walking at 4 becomes
    // 6.4 for as long as the flag is set.
    if (longJump) horizontal = horizontal * longJumpCarry;
    velocity = horizontal + eng::Vector3(0, verticalSpeed, 0);
    if (dt > 0) cc->Move(velocity * dt);
}

}  // namespace kit
