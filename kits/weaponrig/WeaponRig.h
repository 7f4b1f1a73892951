// The weapon-rig kit: the pieces an alternative first-person controller drives. The
// body-turn component turns the body to the view (or to a ladder while climbing), the
// weapon inventory selects and hides the carried weapons, the camera-look component
// turns the view from the mouse and takes recoil kicks ("dorecoil" message). Also a
// message call by operation name. Depends on the engine (input, time, reflection).
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"

namespace kit {

// Calls the operation `message` (declared with Fields::Method) with `argument` on every
// component of `target` that declares it. Answers whether any received it; a message
// nobody receives is no error (and `target` may be nullptr).
bool SendMessage(eng::GameObject* target, const std::string& message, float argument);

// Turns its object about Y, late in each frame: towards the yaw of `view` while walking,
// towards `ladderForward` while `climbing`. The view's world rotation is kept when it is a
// child of the body, so the turn never feeds back into the look.
class BodyTurn : public eng::Component {
public:
    bool climbing = false;
    eng::Vector3 ladderForward = eng::Vector3::Forward();
    eng::Ref<eng::Transform> view;  // the camera whose heading the body follows
    float turnSpeed = 720;          // degrees per second

    void LateUpdate() override;

    static void Describe(eng::Fields<BodyTurn>& f) {
        f.Add("climbing", &BodyTurn::climbing);
        f.Add("ladderForward", &BodyTurn::ladderForward);
        f.Add("view", &BodyTurn::view);
        f.Add("turnSpeed", &BodyTurn::turnSpeed);
    }
};

// The carried weapons: one selected (digit keys "1".."9" pick by list position + 1), shown
// while `hideWeapons` is off. Hiding lowers the holder by hideDepth over 1/hideSpeed s, then
// deactivates the weapon; showing reverses it.
class WeaponInventory : public eng::Component {
public:
    bool hideWeapons = false;
    std::vector<eng::Ref<eng::GameObject>> weapons;  // when empty: the holder's children
    eng::Ref<eng::Transform> holder;                 // lowered while hiding (optional)
    int selected = 0;
    float hideDepth = 0.6f;
    float hideSpeed = 4;  // full lowerings per second
    bool numberKeys = true;

    float lowered = 0;  // 0 shown .. 1 fully down

    void Select(int index);
    eng::GameObject* SelectedWeapon() const;
    bool WeaponShown() const { return lowered < 1 && SelectedWeapon() && SelectedWeapon()->activeSelf(); }

    void Awake() override;
    void Update() override;

    static void Describe(eng::Fields<WeaponInventory>& f) {
        f.Add("hideWeapons", &WeaponInventory::hideWeapons);
        f.Add("weapons", &WeaponInventory::weapons);
        f.Add("holder", &WeaponInventory::holder);
        f.Add("selected", &WeaponInventory::selected);
        f.Add("hideDepth", &WeaponInventory::hideDepth);
        f.Add("hideSpeed", &WeaponInventory::hideSpeed);
        f.Add("numberKeys", &WeaponInventory::numberKeys);
        f.Method("Select", &WeaponInventory::Select);
    }

private:
    void Show();
    eng::Vector3 holderRest;
};

// Mouse look on its object (world rotation from yaw and pitch), plus recoil: a kick that
// raises the view by the amount in degrees (capped at maxRecoil) and recovers at
// recoilRecovery degrees per second of game time.
class CameraLook : public eng::Component {
public:
    float sensitivityX = 2, sensitivityY = 2;
    float minimumY = -80, maximumY = 80;  // pitch limits, degrees (positive looks down)
    float maxRecoil = 20;
    float recoilRecovery = 15;

    float yaw = 0, pitch = 0, recoil = 0;

    // The "dorecoil" message.
    void DoRecoil(float amount);

    void Start() override;
    void Update() override;

    static void Describe(eng::Fields<CameraLook>& f) {
        f.Add("sensitivityX", &CameraLook::sensitivityX);
        f.Add("sensitivityY", &CameraLook::sensitivityY);
        f.Add("minimumY", &CameraLook::minimumY);
        f.Add("maximumY", &CameraLook::maximumY);
        f.Add("maxRecoil", &CameraLook::maxRecoil);
        f.Add("recoilRecovery", &CameraLook::recoilRecovery);
        f.Method("dorecoil", &CameraLook::DoRecoil);
    }
};

// Registers "BodyTurn", "WeaponInventory" and "CameraLook" for scene data.
void RegisterWeaponRigComponents();

}  // namespace kit
