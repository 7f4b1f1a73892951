// A self-contained first-person character controller, an alternative to the shooter kit's
// player: each frame it turns the raw axes and buttons into motion of the engine's
// character capsule (walk, run forward, crouch with a head-room check, jump at intervals,
// gravity, ladder climbing), plays the movement, take-off, landing and hurt sounds, feeds
// the weapon and head animators, applies fall damage, regenerates hit points, shows them
// with a pain flash, and leaves a corpse at death. It drives three weapon-rig components:
// the body turn and the weapon inventory on its object and the camera look on the recoil
// camera ("dorecoil"). Depends on the engine (input, physics, audio, animator, ui) and
// kits/weaponrig.
#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/animator/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kits/weaponrig/WeaponRig.h"

class playercontroller : public eng::Component {
public:
    bool respondstoInput = true;        // false: no horizontal motion (gravity, jumps, climbing act)
    eng::Ref<eng::Transform> mycamera;  // its yaw gives the walking heading
    eng::Ref<eng::Transform> reference;  // made at wake-up; carries the camera's yaw only
    float jumpHeight = 2;                // upward speed of a jump
    float jumpinterval = 1.5f;
    float nextjump = 1.2f;               // game time after which a jump is taken
    float maxhitpoints = 1000;
    float hitpoints = 1000;
    float regen = 100;                   // hit points per second while below maxhitpoints
    eng::Ref<eng::Text> healthtext;      // hit points / 10
    std::vector<eng::AudioClip> hurtsounds;  // slot 0 holds the clip played last
    eng::Ref<eng::Image> painflashtexture;   // opacity follows lost hit points
    float alpha = 0;
    eng::Ref<eng::Transform> recoilCamera;   // carries the camera look that takes "dorecoil"
    float gravity = 20;
    float rotatespeed = 4;
    float speed = 0;                     // horizontal speed in effect
    float normalspeed = 4;
    float runspeed = 8;
    float crouchspeed = 1;
    float crouchHeight = 1;
    bool crouching = false;
    float normalHeight = 2;
    float camerahighposition = 1.75f;
    float cameralowposition = 0.9f;
    float cameranewpositionY = 0;
    eng::Vector3 cameranewposition;
    float cameranextposition = 0;
    float dampTime = 2;                  // damping of the animators' "speed"
    float moveAmount = 0;
    float smoothSpeed = 2;
    eng::Vector3 forward = eng::Vector3::Forward();
    eng::Vector3 moveDirection;          // velocity handed to the capsule (times the frame time)
    eng::Vector3 right;
    float movespeed = 0;
    eng::Vector3 localvelocity;          // the capsule's velocity in the player's axes
    // Written by a ladder object while the player uses it.
    bool climbladder = false;
    eng::Quaternion ladderRotation;
    eng::Vector3 ladderposition;
    eng::Vector3 ladderforward;
    eng::Vector3 climbdirection;
    float climbspeed = 2;
    bool canclimb = true;
    eng::Vector3 addVector;              // unit pull towards ladderposition
    bool running = false;
    bool canrun = true;
    eng::Ref<eng::AudioSource> myAudioSource;   // movement loops and the jump sound
    eng::Ref<eng::AudioSource> myAudioSource2;  // take-off, landing and hurt sounds
    eng::AudioClip walkloop, runloop, crouchloop, climbloop;
    eng::AudioClip jumpclip, landclip;
    eng::Vector3 targetDirection;
    bool canrun2 = true;
    bool hideselectedweapon = false;
    eng::Vector3 targetVelocity;
    float falldamage = 0;
    float airTime = 0;
    float falltreshold = 2;              // air time above which a landing hurts
    bool prevGrounded = false;
    eng::Ref<eng::GameObject> Deadplayer;  // corpse template
    eng::Ref<eng::Transform> weaponroot;
    eng::Ref<eng::Animator> weaponanimator;
    eng::Ref<eng::Transform> head;
    eng::Ref<eng::Animator> headanimator;
    int mask = 0;                        // layers the head-room ray tests
    eng::Ref<eng::CharacterController> controller;
    eng::Ref<kit::BodyTurn> rotatescript;
    eng::Ref<kit::WeaponInventory> inventory;
    float nextcheck = 0;                 // game time after which a landing sound may play

    // Makes the reference object and takes the animators and the rig components.
    void Awake() override;
    void Start() override;
    // The frame: heading, input, ladder or ground mode, death, camera height, animators,
    // the move, landing, regeneration, health text and pain flash, in that order.
    void Update() override;

    // Recoil kick, a hurt sound that never repeats the last one, then the damage.
    void Damage(float damage);
    // Toggles crouching when nothing in `mask` lies within 2.2 units above the player.
    void crouchcheck();

    // Health text for a hit point value: tenths rounded to the nearest, halves to even.
    static std::string HealthText(float hitpoints);

    static void Describe(eng::Fields<playercontroller>& f);

private:
    eng::Transform* MainCamera() const;
};
