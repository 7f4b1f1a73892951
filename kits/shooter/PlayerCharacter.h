// The shooter kit's player character: hit points, healing, hits with the revive offer
// and death handling (the game's call points), and walking on the character capsule
// from the input axes, with a tapped short jump and a held long jump. Depends on the
// engine (input, physics, events) and ShooterWorld.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflect.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"

namespace kit {

class PlayerCharacter : public eng::Component {
public:
    // ---- designer fields ----
    float hitPoints = 100;
    float maximumHitPoints = 100;
    // Allows the game's revive offer on a hit while hit points are below 30.
    bool reviveOffer = false;
    float walkSpeed = 4;
    float runSpeed = 7;       // while "Fire3" is held
    // A press of "Jump" while grounded (or a press held until landing) jumps at jumpSpeed;
    // holding the button does not jump again on landing, it must be let go first.
    float jumpSpeed = 6;
    // The long jump: "Jump" still held longJumpHoldTime seconds after take-off adds
    // longJumpSpeed upwards once, and the rest of that jump carries the walking or
    // running speed times longJumpCarry, so it goes higher and further.
    float longJumpHoldTime = 0.2f;
    float longJumpSpeed = 3;
    float longJumpCarry = 1.6f;
    float gravity = 20;
    bool respondsToInput = true;
    std::vector<eng::AudioClip> painSounds;  // one is played (at random) on each hit
    eng::AudioClip deathSound;
    // Food and drink meters, used only when useHungerThirst is set: they rise by
    // hungerThirstRate per second and fall when the player eats or drinks (Heal with the
    // hunger-and-thirst flag).
    bool useHungerThirst = false;
    float hungerPoints = 0, thirstPoints = 0, hungerThirstRate = 0.1f;
    // Raised in the frame "Jump" goes down / up while the player is alive and takes input
    // (on the ground or in the air): the scene binds what teaches or counts the hold.
    eng::Event onJumpPressed;
    eng::Event onJumpReleased;

    // ---- state ----
    bool dead = false;

    // Heals by `amount`, up to the maximum. With `hungerAndThirst` the amount is food or
    // drink instead: it lowers the hunger and thirst meters (not below 0) and leaves the
    // hit points as they are.
    void Heal(float amount, bool hungerAndThirst);
    // A hit. In this order: the revive offer (hit points below 30 and the flag set), the
    // damage, and, below 1 hit point, the death handling, which ends in the game's
    // level-failed call point. A dead player takes no more hits.
    void ApplyDamage(float damage);
    bool IsDead() const { return dead; }
    bool InLongJump() const { return longJump; }
    eng::Vector3 Velocity() const { return velocity; }

    void Awake() override;
    void Update() override;

    static void Describe(eng::Fields<PlayerCharacter>& f) {
        f.Add("hitPoints", &PlayerCharacter::hitPoints);
        f.Add("maximumHitPoints", &PlayerCharacter::maximumHitPoints);
        f.Add("reviveOffer", &PlayerCharacter::reviveOffer);
        f.Add("walkSpeed", &PlayerCharacter::walkSpeed);
        f.Add("runSpeed", &PlayerCharacter::runSpeed);
        f.Add("jumpSpeed", &PlayerCharacter::jumpSpeed);
        f.Add("longJumpHoldTime", &PlayerCharacter::longJumpHoldTime);
        f.Add("longJumpSpeed", &PlayerCharacter::longJumpSpeed);
        f.Add("longJumpCarry", &PlayerCharacter::longJumpCarry);
        f.Add("gravity", &PlayerCharacter::gravity);
        f.Add("respondsToInput", &PlayerCharacter::respondsToInput);
        f.Add("painSounds", &PlayerCharacter::painSounds);
        f.Add("deathSound", &PlayerCharacter::deathSound);
        f.Add("useHungerThirst", &PlayerCharacter::useHungerThirst);
        f.Add("hungerPoints", &PlayerCharacter::hungerPoints);
        f.Add("thirstPoints", &PlayerCharacter::thirstPoints);
        f.Add("hungerThirstRate", &PlayerCharacter::hungerThirstRate);
        f.Add("onJumpPressed", &PlayerCharacter::onJumpPressed);
        f.Add("onJumpReleased", &PlayerCharacter::onJumpReleased);
    }

private:
    void Die();
    eng::Ref<eng::CharacterController> capsule;
    eng::Vector3 velocity;
    float verticalSpeed = 0;
    bool jumpArmed = true;    // "Jump" was let go since the last take-off
    bool jumping = false;     // airborne after a take-off of our own
    bool longJump = false;    // this jump became a long jump
    float airTime = 0;        // seconds since the take-off
};

}  // namespace kit
