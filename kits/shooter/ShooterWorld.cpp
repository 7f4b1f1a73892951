// Per-world state of the shooter kit: main camera lookup, shot records, slow motion,
// the shot query and the kit's one sound call. See ShooterWorld.h.
#include "kits/shooter/ShooterWorld.h"

#include <algorithm>

#include "engine/ComponentIndex.h"
#include "engine/Time.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/Damageable.h"

namespace kit {

ShooterWorld::ShooterWorld(eng::World& w) : world(w) {
    hook = world.AddHook(eng::Phase::FrameStart, [this] { OnFrameStart(); });
}

ShooterWorld::~ShooterWorld() { world.RemoveHook(hook); }

ShooterWorld& Shooter() { return eng::World::Current().Service<ShooterWorld>(); }

CameraRig* ShooterWorld::MainRig() {
    CameraRig* r = rig.Get();
    if (r && r->gameObject()->activeInHierarchy()) return r;
    // The first rig of the first tagged object that has one, else the first rig
    // (FindGameObjectsWithTag's and FindObjectOfType's order).
    r = nullptr;
    const std::vector<CameraRig*>& rigs = world.Service<eng::ComponentIndex>().Active<CameraRig>();
    for (CameraRig* x : rigs)
        if (x->CompareTag(kMainCameraTag)) {
            r = x;
            break;
        }
    if (!r && !rigs.empty()) r = rigs.front();
    rig = r;
    return r;
}

eng::Transform* ShooterWorld::MainCamera() {
    if (CameraRig* r = MainRig()) return r->transform();
    eng::GameObject* go = world.FindWithTag(kMainCameraTag);
    return go ? go->transform() : nullptr;
}

uint64_t ShooterWorld::RecordShot(ShotRecord shot) {
    shot.id = nextShotId++;
    shot.time = world.clock.time;
    shots.Push(std::move(shot));
    return shots.back().id;
}

void ShooterWorld::StartSlowMotion(float seconds, float scale) {
    if (seconds <= 0) return;
    scale = eng::Mathf::Clamp(scale, 0.01f, 1.0f);
    double until = world.clock.unscaledTime + seconds;
    if (!slowActive) {
        restoreScale = world.clock.timeScale;
        slowActive = true;
        slowUntil = until;
    } else {
        slowUntil = std::max(slowUntil, until);
    }
    slowScale = scale;
    world.clock.timeScale = scale;
}

void ShooterWorld::OnFrameStart() {
    if (!slowActive || world.clock.unscaledTime < slowUntil - 1e-9) return;
    slowActive = false;
    // A pause or revive offer that changed the scale meanwhile keeps its own scale.
    if (world.clock.timeScale == slowScale) world.clock.timeScale = restoreScale;
}

bool ShotRaycast(const eng::Vector3& origin, const eng::Vector3& direction, float range, int layerMask,
                 const eng::Transform* ignoreRoot, eng::RaycastHit& hit) {
    // The nearest hit that counts, found in one pass (no list of every hit to sort).
    auto counts = [](const void* user, const eng::Collider* c) {
        const auto* ignore = static_cast<const eng::Transform*>(user);
        if (ignore && c->transform()->IsChildOf(ignore)) return false;
        eng::GameObject* go = c->gameObject();
        if (c->isTrigger && !go->GetComponent<BodyPart>()) return false;
        if (dynamic_cast<const eng::CharacterController*>(c))
            if (auto* d = go->GetComponent<Damageable>(); d && d->HasBodyParts()) return false;
        return true;
    };
    return eng::Physics::RaycastNearest(origin, direction, hit, range, layerMask, eng::QueryTriggers::Collide, counts,
                                        ignoreRoot);
}

void PlaySoundAt(const eng::AudioClip& clip, const eng::Vector3& position, float volume, float spatialBlend,
                 float pitch, float minDistance, float maxDistance) {
    if (clip.empty()) return;
    eng::Audio::PlayClipAtPoint(clip, position, volume, spatialBlend, pitch, minDistance, maxDistance);
}

void PlaySoundAt(const std::string& clipPath, const eng::Vector3& position, float volume, float spatialBlend,
                 float pitch, float minDistance, float maxDistance) {
    eng::AudioClip clip;
    clip.path = clipPath;
    PlaySoundAt(clip, position, volume, spatialBlend, pitch, minDistance, maxDistance);
}

}  // namespace kit
