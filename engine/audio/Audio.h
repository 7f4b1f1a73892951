// Audio of the engine, headless: clips are named assets, sources play them, and
// every start, stop and pause is recorded in a per-world list that the front end
// (which makes the sound) and tests read and drain. The listener volume is per
// world. Depends on the engine core (World service, Reflect for designer fields).
//
// Time: sources run on unscaled time, as common engines' audio does (a paused
// game still plays its sounds). A clip that does not loop stops being "playing"
// after its length divided by the pitch.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ring.h"

namespace eng {

class World;

// A sound asset by path, with its length in seconds (designers may give it; 1 s
// when unknown). Clips compare by path. In data: "sounds/step.ogg" or
// {"path": "sounds/step.ogg", "length": 0.4}.
struct AudioClip {
    std::string path;
    float length = 1;
    bool empty() const { return path.empty(); }
    bool operator==(const AudioClip& o) const { return path == o.path; }
    bool operator!=(const AudioClip& o) const { return path != o.path; }
};

template <>
struct FieldTraits<AudioClip> {
    static constexpr bool hasRefs = false;
    static std::string Kind() { return "audio clip"; }
    static void Read(AudioClip* f, const nlohmann::json& j, ReadContext& c, const std::string& p);
    static void Write(const AudioClip* f, nlohmann::json& out) { json_io::SetString(out, f->path); }
};

// One recorded sound event.
struct SoundEvent {
    enum Kind { Play, OneShot, AtPoint, Stop, Pause, UnPause };
    Kind kind = Play;
    // Path; empty for Stop/Pause/UnPause of a source without clip. Once recorded, it
    // reads the audio service's own copy of the path (kept for the world's life), so
    // recording a sound allocates nothing.
    std::string_view clip;
    Vector3 position;
    float volume = 1, pitch = 1, spatialBlend = 0, minDistance = 1, maxDistance = 500;
    bool loop = false;
    int source = 0;  // id of the source (0 for sounds played at a point)
    std::string sourceName;
    int64_t frame = 0;
    double time = 0;  // unscaled
    // Numbers every event of a world in recording order (1, 2, ...), so that an
    // observer can read the events it has not seen without draining them.
    uint64_t serial = 0;
    bool Started() const { return kind == Play || kind == OneShot || kind == AtPoint; }
};

// The audio service of a world (World::Service<AudioWorld>()).
class AudioWorld {
public:
    explicit AudioWorld(World& w) : world(w) {}
    float listenerVolume = 1;
    bool listenerPaused = false;
    // Events since the last Drain, oldest first (at most kMaxEvents; the oldest go first).
    const Ring<SoundEvent>& Events() const { return events; }
    std::vector<SoundEvent> Drain();
    std::vector<SoundEvent> Started() const;  // the started sounds among Events()
    void Clear() { events.Clear(); }
    void Record(SoundEvent e);
    // The service's one copy of a clip path, made on first use; a game may keep the
    // paths of its sounds ahead (at boot), so that no sound of play has to.
    std::string_view Keep(std::string_view path);
    int NextSourceId() { return ++lastSourceId; }
    uint64_t LastSerial() const { return lastSerial; }
    double Now() const;
    static constexpr size_t kMaxEvents = 4096;

private:
    World& world;
    Ring<SoundEvent> events{kMaxEvents, 256};
    std::vector<std::unique_ptr<const std::string>> paths;  // every clip path recorded, once each
    int lastSourceId = 0;
    uint64_t lastSerial = 0;
};

class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` each time the source becomes active and enabled
    bool mute = false;
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;  // 0: 2D, 1: fully positional
    float minDistance = 1;
    float maxDistance = 500;

    AudioSource() = default;
    AudioSource(const AudioSource& o);
    AudioSource& operator=(const AudioSource&) = delete;  // its copy is hand-written: never reused

    void OnEnable() override;
    void OnDisable() override;
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip over whatever plays, without changing `clip`; counts as playing until it ends.
    void PlayOneShot(const AudioClip& c, float volumeScale = 1);
    bool isPlaying() const;
    float time() const;  // seconds into the clip (scaled by pitch)
    int Id() const { return id; }

    static void Describe(Fields<AudioSource>& f) {
        f.Add("clip", &AudioSource::clip);
        f.Add("loop", &AudioSource::loop);
        f.Add("playOnAwake", &AudioSource::playOnAwake);
        f.Add("mute", &AudioSource::mute);
        f.Add("volume", &AudioSource::volume);
        f.Add("pitch", &AudioSource::pitch);
        f.Add("spatialBlend", &AudioSource::spatialBlend);
        f.Add("minDistance", &AudioSource::minDistance);
        f.Add("maxDistance", &AudioSource::maxDistance);
        f.Method("Play", &AudioSource::Play);
        f.Method("Stop", &AudioSource::Stop);
        f.Method("Pause", &AudioSource::Pause);
        f.Method("UnPause", &AudioSource::UnPause);
    }

private:
    SoundEvent Event(SoundEvent::Kind kind, const AudioClip& c, float vol) const;
    AudioWorld& Service() const;
    double Now() const;
    int id = 0;
    bool playing = false, paused = false;
    double startTime = 0, pausedAt = 0;
    double oneShotEnd = 0;  // unscaled time the last one-shot ends
};

// The listener: where sounds are heard from (the front end reads the enabled
// one's transform) and the world's global volume and pause.
class AudioListener : public Component {
public:
    static void SetVolume(float v);  // clamped to [0, 1]; of the current world
    static float Volume();
    static void SetPause(bool paused);
    static bool Paused();
    // The enabled listener of a world (first found), or none.
    static AudioListener* Find(World& w);
};

namespace Audio {
// Plays a clip at a world position, fully positional (spatial blend 1), pitch 1,
// distances 1..500, as common engines' play-at-point does.
void PlayClipAtPoint(const AudioClip& clip, const Vector3& position, float volume = 1);
void PlayClipAtPoint(const AudioClip& clip, const Vector3& position, float volume, float spatialBlend, float pitch,
                     float minDistance, float maxDistance);
// The current world's service.
AudioWorld& Current();
}  // namespace Audio

// Registers "AudioSource" and "AudioListener".
void RegisterAudioComponents();

}  // namespace eng
