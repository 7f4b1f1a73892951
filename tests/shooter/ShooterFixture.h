// A small shooter world for the kit's tests: ground, a player with its camera rig and
// weapons, enemies with head and torso parts, routes, and counters on every call point.
// Depends on kits/shooter, the engine and its physics.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/EnemyAttack.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterKit.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/WaypointGroup.h"
#include "kits/shooter/Weapon.h"
#include "kits/shooter/WeaponSet.h"

namespace shootertest {

inline constexpr const char* kHeadShotClip = "audio/headshot.wav";

struct PlayerRig {
    eng::GameObject* object = nullptr;
    kit::PlayerCharacter* character = nullptr;
    eng::GameObject* camera = nullptr;
    kit::CameraControl* look = nullptr;
    kit::CameraRig* rig = nullptr;
    kit::WeaponSet* set = nullptr;
    std::vector<kit::Weapon*> weapons;  // position 0 the hands
};

struct Enemy {
    eng::GameObject* object = nullptr;
    kit::EnemyAgent* agent = nullptr;
    kit::Damageable* damage = nullptr;
    kit::EnemyAttack* attack = nullptr;
    kit::BodyPart* head = nullptr;
    kit::BodyPart* torso = nullptr;
};

struct ShooterTest : ::testing::Test {
    eng::World world;
    // Call points seen.
    int reviveOffers = 0, levelFailures = 0, detected = 0, undetected = 0, headShots = 0;
    std::vector<float> hitPointsAtOffer;
    std::vector<std::string> headShotParts;
    bool autoShoot = false;

    ShooterTest() {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        world.MakeCurrent();
        eng::Random::InitState(7);
        auto& hooks = kit::Shooter().hooks;
        hooks.reviveOffer = [this] {
            ++reviveOffers;
            if (auto* p = kit::Shooter().Player()) hitPointsAtOffer.push_back(p->hitPoints);
        };
        hooks.levelFailed = [this] { ++levelFailures; };
        hooks.aimDetected = [this] { ++detected; };
        hooks.aimUndetected = [this] { ++undetected; };
        hooks.autoShootEnabled = [this] { return autoShoot; };
        hooks.headShot = [this](eng::Transform* t) {
            ++headShots;
            headShotParts.push_back(t->gameObject()->name);
        };
    }

    // Frames of 1/50 s: one fixed step per frame.
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    void Seconds(double s, double dt = 0.02) { Frames(int(s / dt + 0.5), dt); }

    eng::GameObject* Box(const std::string& name, const eng::Vector3& pos, const eng::Vector3& size,
                         const std::string& tag = "Untagged", int layer = 0) {
        auto* go = world.CreateObject(name);
        go->tag = tag;
        go->layer = layer;
        go->transform()->SetPosition(pos);
        go->AddComponent<eng::BoxCollider>()->size = size;
        return go;
    }
    eng::GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {400, 1, 400}); }

    // The player at `pos` facing +Z: capsule on the player layer, camera child at eye
    // height (tagged MainCamera, with the rig), weapon set under the camera with the hands
    // and `weaponCount` weapons (only position 1 held).
    PlayerRig MakePlayer(const eng::Vector3& pos, int weaponCount = 2) {
        PlayerRig r;
        world.BeginBatch();
        r.object = world.CreateObject("Player");
        r.object->tag = "Player";
        r.object->layer = kit::kPlayerLayer;
        r.object->transform()->SetPosition(pos);
        auto* cc = r.object->AddComponent<eng::CharacterController>();
        cc->center = {0, 1, 0};
        cc->height = 2;
        cc->radius = 0.4f;
        r.character = r.object->AddComponent<kit::PlayerCharacter>();
        r.camera = world.CreateObject("Main Camera", r.object->transform());
        r.camera->tag = kit::kMainCameraTag;
        r.camera->transform()->SetLocalPosition({0, 1.6f, 0});
        r.look = r.camera->AddComponent<kit::CameraControl>();
        r.look->playerObj = r.object;
        r.rig = r.camera->AddComponent<kit::CameraRig>();
        auto* setObj = world.CreateObject("Weapons", r.camera->transform());
        r.set = setObj->AddComponent<kit::WeaponSet>();
        for (int i = 0; i <= weaponCount; ++i) {
            auto* w = world.CreateObject(i == 0 ? "Hands" : "Weapon" + std::to_string(i), setObj->transform());
            auto* weapon = w->AddComponent<kit::Weapon>();
            weapon->unarmed = i == 0;
            weapon->haveWeapon = i <= 1;
            weapon->weaponName = w->name;
            weapon->spread = 0;
            r.weapons.push_back(weapon);
        }
        world.EndBatch();
        return r;
    }

    // An enemy standing at `pos`: capsule, damage, attack and agent on the root; a head
    // (sphere, head-shot sound, ×3) and a torso (box) tagged "Flesh" on the enemy layer.
    Enemy MakeEnemy(const std::string& name, const eng::Vector3& pos, kit::WaypointGroup* route = nullptr,
                    int firstWaypoint = 0) {
        Enemy e;
        world.BeginBatch();
        e.object = world.CreateObject(name);
        e.object->layer = kit::kEnemyLayer;
        e.object->transform()->SetPosition(pos);
        auto* cc = e.object->AddComponent<eng::CharacterController>();
        cc->center = {0, 1, 0};
        cc->height = 2;
        cc->radius = 0.4f;
        e.damage = e.object->AddComponent<kit::Damageable>();
        e.attack = e.object->AddComponent<kit::EnemyAttack>();
        e.attack->inaccuracy = 0;
        e.agent = e.object->AddComponent<kit::EnemyAgent>();
        e.agent->waypointGroup = route;
        e.agent->firstWaypoint = firstWaypoint;
        auto* head = world.CreateObject(name + " Head", e.object->transform());
        head->tag = kit::kFleshTag;
        head->layer = kit::kEnemyLayer;
        head->transform()->SetLocalPosition({0, 1.7f, 0});
        head->AddComponent<eng::SphereCollider>()->radius = 0.2f;
        e.head = head->AddComponent<kit::BodyPart>();
        e.head->damageMultiplier = 3;
        e.head->headShotSound = {kHeadShotClip};
        e.head->agent = e.agent;
        auto* torso = world.CreateObject(name + " Torso", e.object->transform());
        torso->tag = kit::kFleshTag;
        torso->layer = kit::kEnemyLayer;
        torso->transform()->SetLocalPosition({0, 1.1f, 0});
        torso->AddComponent<eng::BoxCollider>()->size = {0.6f, 0.8f, 0.4f};
        e.torso = torso->AddComponent<kit::BodyPart>();
        e.torso->agent = e.agent;
        world.EndBatch();
        return e;
    }

    kit::WaypointGroup* MakeRoute(const std::vector<eng::Vector3>& points) {
        world.BeginBatch();
        auto* go = world.CreateObject("Route");
        for (size_t i = 0; i < points.size(); ++i) {
            auto* p = world.CreateObject("Point" + std::to_string(i), go->transform());
            p->transform()->SetPosition(points[i]);
        }
        auto* group = go->AddComponent<kit::WaypointGroup>();
        world.EndBatch();
        return group;
    }

    // Sounds of `clip` played at a point so far, and the last one's volume.
    int SoundsOf(const std::string& clip, float* lastVolume = nullptr) {
        int n = 0;
        for (auto& s : world.Service<eng::AudioWorld>().Events())
            if (s.kind == eng::SoundEvent::AtPoint && s.clip == clip) {
                ++n;
                if (lastVolume) *lastVolume = s.volume;
            }
        return n;
    }
};

// Sets this frame's mouse axes so that `look` turns towards `target` (at most
// maxDegrees per frame on each axis); answers the remaining angle error in degrees.
inline float AimAt(eng::World& world, kit::CameraControl& look, const eng::Vector3& target, float maxDegrees = 20) {
    eng::Vector3 d = target - look.transform()->position();
    float wantYaw = std::atan2(d.x, d.z) * eng::Mathf::Rad2Deg;
    float wantPitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * eng::Mathf::Rad2Deg;
    float dy = eng::Mathf::Clamp(eng::Mathf::DeltaAngle(look.yaw, wantYaw), -maxDegrees, maxDegrees);
    float dp = eng::Mathf::Clamp(wantPitch - look.pitch, -maxDegrees, maxDegrees);
    world.input.SetAxis("Mouse X", dy / look.sensitivity);
    world.input.SetAxis("Mouse Y", -dp / look.sensitivity);
    return std::fabs(eng::Mathf::DeltaAngle(look.yaw, wantYaw)) + std::fabs(wantPitch - look.pitch);
}

}  // namespace shootertest
