// Transform hierarchy math; see Transform.h.
#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace eng {

// The kept values are composed exactly as they would be on each call, so that
// keeping them changes no result.
Vector3 Transform::position() const {
    // A root's local values are its world values, so a root never sets a bit in `valid`.
    if (!parentT) return lpos;
    if (!(cached.valid & kPos)) {
        // This fills the parent's rotation, scale and position too, which keeps the rule that lets
        // InvalidateBelow stop early.
        cached.pos = parentT->TransformPoint(lpos);
        cached.valid |= kPos;
    }
    return cached.pos;
}

Quaternion Transform::rotation() const {
    if (!parentT) return lrot;
    if (!(cached.valid & kRot)) {
        cached.rot = (parentT->rotation() * lrot).Normalized();
        cached.valid |= kRot;
    }
    return cached.rot;
}

Vector3 Transform::lossyScale() const {
    if (!parentT) return lscale;
    if (!(cached.valid & kScale)) {
        cached.scale = Vector3::Scale(parentT->lossyScale(), lscale);
        cached.valid |= kScale;
    }
    return cached.scale;
}

void Transform::InvalidateWorld() {
    cached.valid = 0;
    // Goes on to the children even when nothing is kept here: a root keeps nothing itself, yet its
    // children may.
    for (Transform* c : children) c->InvalidateBelow();
}

void Transform::InvalidateBelow() {
    if (cached.valid == 0) return;
    cached.valid = 0;
    for (Transform* c : children) c->InvalidateBelow();
}

void Transform::Touch() {
    InvalidateWorld();
    if (GameObject* go = gameObject()) {
        World& w = go->world();
        stamp = ++w.transformChanges;
        if (w.trackMovedTransforms && !listedAsMoved) {
            listedAsMoved = true;
            // The slot lets DestroyTree blank this entry without searching the list.
            movedSlot = uint32_t(w.movedTransforms.size());
            w.movedTransforms.push_back(this);
        }
    }
}

void Transform::SetPosition(const Vector3& p) {
    lpos = parentT ? parentT->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quaternion& r) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    lrot = parentT ? (Quaternion::Inverse(parentT->rotation()) * r).Normalized() : r.Normalized();
    Touch();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = rotation() * Vector3::Scale(lossyScale(), local) + position();
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 d = Quaternion::Inverse(rotation()) * (world - position());
    Vector3 s = lossyScale();
    // An axis scaled to zero cannot be inverted and gives 0. With scale (2, 0, 1), an offset of
    // (4, 3, 5) becomes (2, 0, 5).
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(lpos, lrot, lscale);
    // Multiplies whole matrices up the chain, so rotated children under uneven scale keep their
    // shear, which TransformPoint with its per-axis lossyScale does not.
    return parentT ? parentT->localToWorldMatrix() * local : local;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // Points closer than about 1e-6 give no usable direction, so the rotation stays.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned by the rotation but not scaled.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vector3& e, bool worldSpace) {
    Quaternion q = Quaternion::Euler(e);
    if (worldSpace)
        SetRotation(q * rotation());
    else {
        lrot = (lrot * q).Normalized();
        Touch();
    }
}

void Transform::SetParent(Transform* np, bool worldPositionStays) {
    if (np == parentT || np == this) return;
    if (np && np->IsChildOf(this)) return;  // no cycles
    ++gameObject()->world().structureChanges;
    // The world pose must be read before parentT changes, since it is composed through the old
    // parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parentT) {
        auto& s = parentT->children;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    parentT = np;
    Touch();
    if (np) {
        np->children.push_back(this);
        gameObject()->sceneHandle = np->gameObject()->sceneHandle;
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = np ? np->lossyScale() : Vector3::One();
        // Divides out the new parent's scale: a world scale of 2 under a parent of 4 is stored as
        // 0.5. Where the parent's axis is 0, the world value is stored as it is.
        lscale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
        InvalidateWorld();
    }
    GameObject* go = gameObject();
    // Staged objects are left out because EndBatch works out their activity.
    if (!go->staged) go->SetActiveInTree(go->activeSelf() && (!np || np->gameObject()->activeInHierarchy()));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parentT) t = t->parentT;
    return const_cast<Transform*>(t);
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* t = this;
    size_t start = 0;
    // For "a/b" the first pass looks for "a" and sets start to 2, the second finds no slash, looks
    // for "b" and ends. Among children of equal name the first wins.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : t->children)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parentT)
        if (t == other) return true;
    return false;
}

}  // namespace eng
