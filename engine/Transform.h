// Position, rotation and scale of a game object, in a parent/child hierarchy.
// Local values are stored; world values are composed from the parents on demand and
// kept until this transform or a parent changes (a change clears the kept values of
// its whole subtree, which stops early where they were cleared already).
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class Transform : public Component {
public:
    Vector3 localPosition() const { return lpos; }
    Quaternion localRotation() const { return lrot; }
    Vector3 localScale() const { return lscale; }
    void SetLocalPosition(const Vector3& p) { lpos = p; Touch(); }
    void SetLocalRotation(const Quaternion& r) { lrot = r.Normalized(); Touch(); }
    void SetLocalScale(const Vector3& s) { lscale = s; Touch(); }
    Vector3 localEulerAngles() const { return lrot.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { lrot = Quaternion::Euler(e); Touch(); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& r);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
        SetPosition(p);
        SetRotation(r);
    }

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::Up());
    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const {
        return Quaternion::Inverse(rotation()) * world;
    }
    Matrix4x4 localToWorldMatrix() const;

    Transform* parent() const { return parentT; }
    // Re-parents; keeps the world position/rotation when worldPositionStays.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return int(children.size()); }
    Transform* GetChild(int i) const { return children[size_t(i)]; }
    const std::vector<Transform*>& Children() const { return children; }
    Transform* root() const;
    Transform* Find(const std::string& childName) const;  // direct child by name, or "a/b" path
    bool IsChildOf(const Transform* other) const;

    // Change stamp: the value of the world's transform-change counter
    // (World::transformChanges) at the last change of this transform's local pose
    // or parent. Caches of world poses (physics queries) compare stamps along the
    // parent chain to tell what moved without recomputing every pose.
    uint64_t ChangeStamp() const { return stamp; }

    // Bookkeeping of the world's physics service: which of its records of colliders
    // that move rigidly with this transform is this one's (-1: none yet). Only that
    // service reads or writes it; a record that names another transform counts as none.
    int physicsGroup = -1;

private:
    friend class GameObject;
    friend class World;
    void Touch();
    // Forgets the kept world values of this transform and everything under it.
    void InvalidateWorld();
    void InvalidateBelow();
    // World values as last composed; `valid` says which (kPos, kRot, kScale). A
    // child holds a value only while its parent holds the same kind, so clearing
    // can stop at a child that holds none. Not taken over by copies.
    enum : uint8_t { kPos = 1, kRot = 2, kScale = 4 };
    struct WorldPose {
        Vector3 pos, scale;
        Quaternion rot;
        uint8_t valid = 0;
        WorldPose() = default;
        WorldPose(const WorldPose&) {}
        WorldPose& operator=(const WorldPose&) {
            valid = 0;
            return *this;
        }
    };
    mutable WorldPose cached;
    bool listedAsMoved = false;  // in the world's movedTransforms since the last drain
    uint32_t movedSlot = 0;      // its index there while listed
    uint64_t stamp = 0;
    Vector3 lpos;
    Quaternion lrot;
    Vector3 lscale = Vector3::One();
    Transform* parentT = nullptr;
    std::vector<Transform*> children;
};

}  // namespace eng
