// The player's view: the camera-control component (mouse look from the "Mouse X" and
// "Mouse Y" axes; turns the player object, pitches the camera) and the camera rig on the
// main camera, through which the game reaches the player and its weapon set.
// Depends on the engine and the kit's PlayerCharacter and WeaponSet.
#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/WeaponSet.h"

namespace kit {

// On the main camera. Mouse X turns the player object about Y (yaw); Mouse Y pitches the
// camera. The camera is either a child of the player object (its local rotation takes the
// pitch) or a free object that follows the player at eyeHeight. A turn of the player made by
// other code (placing the player at a spawn point) becomes the new heading. When the player
// is dead the view sinks to the ground and no longer follows the mouse.
class CameraControl : public eng::Component {
public:
    eng::Ref<eng::GameObject> playerObj;  // the player object this camera belongs to
    float sensitivity = 2;                // degrees per unit of mouse axis
    float minimumPitch = -80, maximumPitch = 80;
    float eyeHeight = 1.6f;               // above the player's origin, for a free camera
    float deadEyeHeight = 0.3f;

    float pitch = 0;  // degrees, positive looks down
    float yaw = 0;    // degrees about Y

    PlayerCharacter* Player() const;
    // Points the view at a world position (sets yaw and pitch at once).
    void LookAt(const eng::Vector3& target);

    void Start() override;
    void Update() override;

    static void Describe(eng::Fields<CameraControl>& f) {
        f.Add("playerObj", &CameraControl::playerObj);
        f.Add("sensitivity", &CameraControl::sensitivity);
        f.Add("minimumPitch", &CameraControl::minimumPitch);
        f.Add("maximumPitch", &CameraControl::maximumPitch);
        f.Add("eyeHeight", &CameraControl::eyeHeight);
        f.Add("deadEyeHeight", &CameraControl::deadEyeHeight);
    }

private:
    void Apply();
    void AdoptOutsideTurn();
    bool childOfPlayer() const;
    eng::Quaternion appliedPlayerRotation;  // what Apply gave the player last
    bool applied = false;
};

// On the main camera: names the player, its weapon set and the camera control. Fields left
// empty are found when the rig wakes: the camera control on the same object, its player's
// PlayerCharacter, the weapon set below the camera (else on the player).
class CameraRig : public eng::Component {
public:
    eng::Ref<PlayerCharacter> player;
    eng::Ref<WeaponSet> weapons;
    eng::Ref<CameraControl> cameraControl;

    // The rig on the main camera of the world on this thread, or nullptr.
    static CameraRig* Main();

    void Awake() override;
    // Fills fields still empty (also used when the player is set up after the rig woke).
    void Resolve();

    static void Describe(eng::Fields<CameraRig>& f);  // in the source: needs the complete types
};

}  // namespace kit
