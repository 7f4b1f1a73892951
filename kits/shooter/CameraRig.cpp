// Mouse look and the main camera's rig; see CameraRig.h.
#include "kits/shooter/CameraRig.h"

#include "engine/FloatMath.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/WeaponSet.h"

namespace kit {

// ---------------------------------------------------------------- CameraControl

PlayerCharacter* CameraControl::Player() const {
    eng::GameObject* p = playerObj.Get();
    return p ? p->GetComponent<PlayerCharacter>() : nullptr;
}

// The second test rules out a control sitting on the player object itself, where writing a
// pitch-only local rotation would wipe out the heading.
bool CameraControl::childOfPlayer() const {
    eng::GameObject* p = playerObj.Get();
    return p && transform()->IsChildOf(p->transform()) && p->transform() != transform();
}

void CameraControl::Start() {
    // Start from the pose the scene gave: the player's heading, the camera's own pitch.
    eng::GameObject* p = playerObj.Get();
    yaw = (p ? p->transform() : transform())->eulerAngles().y;
    float x = (childOfPlayer() ? transform()->localEulerAngles() : transform()->eulerAngles()).x;
    // Euler angles read back as 0..360, so a camera tilted 10 degrees up gives 350. It becomes -10
    // here; clamped as it stood, it would jump to maximumPitch.
    pitch = eng::Mathf::Clamp(x > 180 ? x - 360 : x, minimumPitch, maximumPitch);
}

void CameraControl::LookAt(const eng::Vector3& target) {
    AdoptOutsideTurn();
    eng::Vector3 d = target - transform()->position();
    // A target at the camera's own position gives no direction, so the view stays as it is.
    if (d.SqrMagnitude() < 1e-8f) return;
    yaw = eng::fmath::Atan2(d.x, d.z) * eng::Mathf::Rad2Deg;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // Negated because positive pitch looks down: a target one unit ahead and one up gives -45.
    pitch = eng::Mathf::Clamp(-eng::fmath::Atan2(d.y, flat) * eng::Mathf::Rad2Deg, minimumPitch, maximumPitch);
    Apply();
}

// Must run before Apply, which would otherwise overwrite a turn made by other code with the old
// yaw. Until Apply has turned the player once there is nothing to compare with, hence the applied
// test.
void CameraControl::AdoptOutsideTurn() {
    eng::GameObject* p = playerObj.Get();
    if (!p || !applied) return;
    eng::Quaternion now = p->transform()->rotation();
    if (now != appliedPlayerRotation) yaw = now.EulerAngles().y;
}

void CameraControl::Update() {
    AdoptOutsideTurn();
    PlayerCharacter* pc = Player();
    bool dead = pc && pc->IsDead();
    if (!dead) {
        yaw += eng::Input::GetAxis("Mouse X") * sensitivity;
        pitch = eng::Mathf::Clamp(pitch - eng::Input::GetAxis("Mouse Y") * sensitivity, minimumPitch, maximumPitch);
        // Keeps yaw within one turn, so it does not grow without end: 365 becomes 5.
        yaw = eng::Mathf::Repeat(yaw, 360);
    }
    Apply();
}

void CameraControl::Apply() {
    eng::GameObject* p = playerObj.Get();
    PlayerCharacter* pc = Player();
    bool dead = pc && pc->IsDead();
    if (p && !dead) {
        p->transform()->SetRotation(eng::Quaternion::Euler(0, yaw, 0));
        // Read back from the transform, so that AdoptOutsideTurn compares like with like and does
        // not mistake Apply's own turn for an outside one.
        appliedPlayerRotation = p->transform()->rotation();
        applied = true;
    }
    if (p && childOfPlayer()) {
        eng::Vector3 lp = transform()->localPosition();
        // Sinks at 2 units a second, so from 1.6 to 0.3 takes 0.65 s. A free camera drops to
        // deadEyeHeight at once.
        if (dead) lp.y = eng::Mathf::MoveTowards(lp.y, deadEyeHeight, 2 * eng::Time::DeltaTime());
        transform()->SetLocalPosition(lp);
        transform()->SetLocalRotation(eng::Quaternion::Euler(pitch, 0, 0));
        return;
    }
    if (p) {
        eng::Vector3 pos = p->transform()->position();
        pos.y += dead ? deadEyeHeight : eyeHeight;
        transform()->SetPosition(pos);
    }
    // A free camera inherits no heading from the player, so it takes yaw as well as pitch.
    transform()->SetRotation(eng::Quaternion::Euler(pitch, yaw, 0));
}

// ---------------------------------------------------------------- CameraRig

CameraRig* CameraRig::Main() { return Shooter().MainRig(); }

void CameraRig::Awake() { Resolve(); }

// The order matters: the player is looked up through the camera control, and the weapon set may be
// looked up through the player. Fields already filled are kept, so it can be called again.
void CameraRig::Resolve() {
    if (!cameraControl) cameraControl = GetComponent<CameraControl>();
    if (!player && cameraControl && cameraControl->playerObj)
        player = cameraControl->playerObj->GetComponent<PlayerCharacter>();
    if (!player) player = Shooter().Player();
    if (!weapons) weapons = gameObject()->GetComponentInChildren<WeaponSet>(true);
    if (!weapons && player) weapons = player->gameObject()->GetComponentInChildren<WeaponSet>(true);
}

void CameraRig::Describe(eng::Fields<CameraRig>& f) {
    f.Add("player", &CameraRig::player);
    f.Add("weapons", &CameraRig::weapons);
    f.Add("cameraControl", &CameraRig::cameraControl);
}

}  // namespace kit
