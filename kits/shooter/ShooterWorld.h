// Per-world state of the first-person shooter kit: the call points the game sets,
// the registered player and main camera rig, the recent shots the front end draws,
// the slow-motion effect, the shared shot query and the kit's sound call.
// Depends on the engine (World, physics queries, time, audio).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Ring.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/PlayerCharacter.h"

namespace kit {

// Tags and layers the kit gives meaning to.
inline constexpr const char* kFleshTag = "Flesh";
inline constexpr const char* kMetalTag = "Metal";
inline constexpr const char* kMainCameraTag = "MainCamera";
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kPlayerLayer = 11;  // the player's capsule and what enters pickups as the player
inline constexpr int kEnemyLayer = 13;   // enemy bodies: counted as targets by the aim ray

// Calls the game adds into the kit. Each is optional; an unset call point does nothing
// (and an unset auto-shoot switch reads as off).
struct ShooterHooks {
    // The player, at the start of handling a hit (before its damage is subtracted), when
    // its hit points are below 30 and its revive-offer flag is set.
    std::function<void()> reviveOffer;
    // The player, as the last step of its death handling (hit points fell below 1).
    std::function<void()> levelFailed;
    // The weapon in hand, late in each frame: its aim ray hit a target ("Flesh", layer 13,
    // "Metal") / hit anything else. No hit calls neither.
    std::function<void()> aimDetected;
    std::function<void()> aimUndetected;
    // The game's auto-shoot switch, read by the weapon in hand late in each frame.
    std::function<bool()> autoShootEnabled;
    // A body part, on a slow-motion head-shot kill, with the part's transform.
    std::function<void(eng::Transform*)> headShot;
};

// One shot, for the front end (tracer, muzzle flash, impact) and for tests.
struct ShotRecord {
    uint64_t id = 0;          // increasing per world, from 1
    double time = 0;          // game time of the shot
    bool byPlayer = false;
    int weaponPosition = -1;  // position in the player's weapon set; -1 for an enemy
    std::string shooter;      // name of the shooting object
    eng::Vector3 origin, direction, end;  // end: the hit point, or origin + range * direction
    bool hit = false;
    std::string hitObject;    // name of the object hit
    bool hitCharacter = false;  // the hit reached a player or an enemy character
    bool headShot = false;      // a player's shot on a head (a body part with a head-shot sound)
    bool killed = false;        // a player's shot that took a live character to death
    float damage = 0;
};

// Nearest hit of a shot or aim ray, as the kit counts hits: colliders below `ignoreRoot`
// (the shooter itself) are passed through, triggers count only when they are body parts,
// and an enemy's character capsule is passed through when the enemy has body parts on the
// objects below it (the parts inside it take the hit), even when the capsule carries one.
bool ShotRaycast(const eng::Vector3& origin, const eng::Vector3& direction, float range, int layerMask,
                 const eng::Transform* ignoreRoot, eng::RaycastHit& hit);

class ShooterWorld {
public:
    explicit ShooterWorld(eng::World& w);
    ~ShooterWorld();
    ShooterWorld(const ShooterWorld&) = delete;
    ShooterWorld& operator=(const ShooterWorld&) = delete;

    ShooterHooks hooks;

    // The player character of this world (the last one woken).
    PlayerCharacter* Player() const { return player.Get(); }
    void SetPlayer(PlayerCharacter* p) { player = p; }
    // The camera rig on the main camera (the object tagged "MainCamera" that carries a
    // rig, else any rig), looked up again only when the one found before is gone or inactive.
    CameraRig* MainRig();
    // The main camera's transform (the rig's object, else the object tagged "MainCamera").
    eng::Transform* MainCamera();

    // ---- shots ----
    static constexpr size_t kShotsKept = 64;
    uint64_t RecordShot(ShotRecord shot);  // assigns id and time; answers the id
    // Oldest first; a new shot takes the oldest one's slot (no allocation).
    const eng::Ring<ShotRecord>& RecentShots() const { return shots; }
    uint64_t LastShotId() const { return nextShotId - 1; }
    // The last time and place the player fired (what enemies can hear).
    double lastPlayerShotTime = -1e9;
    eng::Vector3 lastPlayerShotPosition;

    // ---- slow motion ----
    // Lowers the time scale to `scale` for `seconds` of real time, then restores the scale it
    // had before (unless something else changed it meanwhile, e.g. a pause). A second start
    // while one runs extends it.
    void StartSlowMotion(float seconds, float scale = 0.3f);
    bool SlowMotionActive() const { return slowActive; }

private:
    void OnFrameStart();
    eng::World& world;
    int hook = 0;
    eng::Ref<PlayerCharacter> player;
    eng::Ref<CameraRig> rig;
    eng::Ring<ShotRecord> shots{kShotsKept, kShotsKept};
    uint64_t nextShotId = 1;
    bool slowActive = false;
    float slowScale = 1, restoreScale = 1;
    double slowUntil = 0;
};

// The shooter kit of the world running on this thread.
ShooterWorld& Shooter();

// Plays a sound clip at a world position (a one-shot placed there) through the engine's
// audio; every kit sound goes through here. An empty clip plays nothing.
void PlaySoundAt(const eng::AudioClip& clip, const eng::Vector3& position, float volume = 1,
                 float spatialBlend = 1, float pitch = 1, float minDistance = 1, float maxDistance = 500);
void PlaySoundAt(const std::string& clipPath, const eng::Vector3& position, float volume = 1,
                 float spatialBlend = 1, float pitch = 1, float minDistance = 1, float maxDistance = 500);

}  // namespace kit
