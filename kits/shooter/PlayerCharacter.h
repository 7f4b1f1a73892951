// The shooter kit's player character: hit points, healing, hits with the revive offer
// and death handling (the game's call points), and walking on the character capsule
// from the input axes. Depends on the engine (input, physics) and ShooterWorld.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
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
    float jumpSpeed = 6;      // "Jump" held while grounded
    float gravity = 20;
    bool respondsToInput = true;
    std::vector<eng::AudioClip> painSounds;  // one is played (at random) on each hit
    eng::AudioClip deathSound;
    // Food and drink meters, used only when useHungerThirst is set: they rise by
    // hungerThirstRate per second and fall when the player eats or drinks (Heal with the
    // hunger-and-thirst flag).
    bool useHungerThirst = false;
    float hungerPoints = 0, thirstPoints = 0, hungerThirstRate = 0.1f;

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
        f.Add("gravity", &PlayerCharacter::gravity);
        f.Add("respondsToInput", &PlayerCharacter::respondsToInput);
        f.Add("painSounds", &PlayerCharacter::painSounds);
        f.Add("deathSound", &PlayerCharacter::deathSound);
        f.Add("useHungerThirst", &PlayerCharacter::useHungerThirst);
        f.Add("hungerPoints", &PlayerCharacter::hungerPoints);
        f.Add("thirstPoints", &PlayerCharacter::thirstPoints);
        f.Add("hungerThirstRate", &PlayerCharacter::hungerThirstRate);
    }

private:
    void Die();
    eng::Ref<eng::CharacterController> capsule;
    eng::Vector3 velocity;
    float verticalSpeed = 0;
};

}  // namespace kit
