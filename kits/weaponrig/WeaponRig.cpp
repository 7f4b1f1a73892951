// The weapon-rig kit's components and its message call; see WeaponRig.h.
#include "kits/weaponrig/WeaponRig.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/FloatMath.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace kit {

// Drives a first-person rig from per-frame state and delivers calls by name. SendMessage looks a
// method up in each component's reflected fields, which is how a kick reaches DoRecoil. BodyTurn
// eases the body's yaw after the frame's updates. WeaponInventory funnels selection and hiding
// through Show, which derives weapon activity and holder height from `selected` and `lowered`.
// CameraLook keeps yaw, pitch and recoil apart and joins them only when writing the rotation.
bool SendMessage(eng::GameObject* target, const std::string& message, float argument) {
    if (!target) return false;
    bool received = false;
    // Copy the list first: a receiver may add components.
    std::vector<eng::Ref<eng::Component>> comps;
    for (auto& c : target->Components()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        // An earlier receiver may have destroyed this component, so the reference is resolved
        // again just before use.
        eng::Component* c = ref.Get();
        if (!c) continue;
        const eng::ComponentType& type = c->Type();
        if (!type.fields || !type.self) continue;
        if (const eng::MethodInfo* m = type.fields->FindMethod(message)) {
            m->invoke(type.self(c), nlohmann::json(argument));
            received = true;
        }
    }
    return received;
}

// ---------------------------------------------------------------- BodyTurn

void BodyTurn::LateUpdate() {
    eng::Vector3 want;
    eng::Transform* v = view.Get();
    if (climbing) want = ladderForward;
    else if (v) want = v->forward();
    want.y = 0;
    // A heading that is almost vertical has no usable yaw once flattened, so the body keeps the
    // one it has.
    if (want.SqrMagnitude() < 1e-8f) return;
    // With x first, yaw 0 faces +Z and 90 faces +X.
    float targetYaw = eng::fmath::Atan2(want.x, want.z) * eng::Mathf::Rad2Deg;
    float yaw = transform()->eulerAngles().y;
    float next = eng::Mathf::MoveTowardsAngle(yaw, targetYaw, turnSpeed * eng::Time::DeltaTime());
    if (next == yaw) return;
    // Turning the body carries its children along, so the view's world rotation must be read
    // before the turn and written back after it.
    bool keepView = v && v != transform() && v->IsChildOf(transform());
    eng::Quaternion viewRotation = keepView ? v->rotation() : eng::Quaternion::Identity();
    transform()->SetRotation(eng::Quaternion::Euler(0, next, 0));
    if (keepView) v->SetRotation(viewRotation);
}

// ---------------------------------------------------------------- WeaponInventory

void WeaponInventory::Awake() {
    if (weapons.empty() && holder)
        for (eng::Transform* child : holder->Children()) weapons.emplace_back(child->gameObject());
    // Show offsets the holder from this rest position, so it must be captured before the first
    // Show.
    if (holder) holderRest = holder->localPosition();
    if (selected < 0 || selected >= int(weapons.size())) selected = 0;
    // A rig that begins hidden starts fully down, without playing the lowering.
    lowered = hideWeapons ? 1 : 0;
    Show();
}

eng::GameObject* WeaponInventory::SelectedWeapon() const {
    if (selected < 0 || selected >= int(weapons.size())) return nullptr;
    return weapons[size_t(selected)].Get();
}

void WeaponInventory::Select(int index) {
    if (index < 0 || index >= int(weapons.size()) || !weapons[size_t(index)]) return;
    selected = index;
    Show();
}

void WeaponInventory::Show() {
    // The selected weapon stays active until fully lowered, so it is seen moving in both
    // directions.
    for (size_t i = 0; i < weapons.size(); ++i)
        if (eng::GameObject* w = weapons[i].Get()) w->SetActive(int(i) == selected && lowered < 1);
    // Offsetting from the rest position keeps repeated calls from adding up: half lowered at depth
    // 0.6 is always 0.3 below rest.
    if (eng::Transform* h = holder.Get()) h->SetLocalPosition(holderRest - eng::Vector3(0, lowered * hideDepth, 0));
}

void WeaponInventory::Update() {
    if (numberKeys && !hideWeapons)
        for (int i = 1; i <= 9 && i <= int(weapons.size()); ++i)
            if (eng::Input::GetKeyDown(std::to_string(i))) Select(i - 1);
    float goal = hideWeapons ? 1.0f : 0.0f;
    // At speed 4 a 0.02 s frame moves 0.08 of the way; a speed of zero or less jumps there in one
    // frame.
    float step = hideSpeed > 0 ? hideSpeed * eng::Time::DeltaTime() : 1.0f;
    float next = eng::Mathf::MoveTowards(lowered, goal, step);
    if (next != lowered) {
        lowered = next;
        Show();
    }
}

// ---------------------------------------------------------------- CameraLook

void CameraLook::Start() {
    eng::Vector3 e = transform()->eulerAngles();
    yaw = e.y;
    // Euler angles may read 350 for a view 10 degrees up; it becomes -10 so that the clamp works.
    pitch = eng::Mathf::Clamp(e.x > 180 ? e.x - 360 : e.x, minimumY, maximumY);
}

void CameraLook::DoRecoil(float amount) {
    if (!(amount > 0)) return;  // also refuses NaN
    recoil = eng::Mathf::Min(maxRecoil, recoil + amount);
}

void CameraLook::Update() {
    yaw = eng::Mathf::Repeat(yaw + eng::Input::GetAxis("Mouse X") * sensitivityX, 360);
    pitch = eng::Mathf::Clamp(pitch - eng::Input::GetAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
    recoil = eng::Mathf::MoveTowards(recoil, 0, recoilRecovery * eng::Time::DeltaTime());
    // Recoil is subtracted here and never stored in pitch, so the view settles back to where the
    // mouse left it.
    transform()->SetRotation(eng::Quaternion::Euler(pitch - recoil, yaw, 0));
}

void RegisterWeaponRigComponents() {
    eng::ComponentRegistry::Add<BodyTurn>("BodyTurn");
    eng::ComponentRegistry::Add<WeaponInventory>("WeaponInventory");
    eng::ComponentRegistry::Add<CameraLook>("CameraLook");
}

}  // namespace kit
