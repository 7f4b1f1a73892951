// Headless audio: sources, the listener and the per-world sound record; see Audio.h.
#include "engine/audio/Audio.h"

#include <nlohmann/json.hpp>

#include "engine/ComponentIndex.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace eng {

// Reads clips from data and turns play, stop and pause calls into recorded SoundEvents; no sound
// is made here. AudioSource works out whether it is playing from stored start and end times and
// the world's unscaled clock, with no update per frame. Sources and PlayClipAtPoint both pass
// their events to AudioWorld::Record, which stamps them with frame, time and serial. The
// listener's volume and pause sit on the same service and do not change what is recorded.
void FieldTraits<AudioClip>::Read(AudioClip* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
    if (j.is_null()) {
        *f = {};
        return;
    }
    if (j.is_string()) {
        // The plain string form leaves length as it was, which is 1 for a new clip.
        f->path = j.get<std::string>();
        if (!f->path.empty()) c.CheckAssetFile(f->path, p);
        return;
    }
    if (!j.is_object() || !j.contains("path") || !j["path"].is_string()) {
        c.Fault(p, "an audio clip: a path, or {\"path\": ..., \"length\": seconds}");
        return;
    }
    f->path = j["path"].get<std::string>();
    if (!f->path.empty()) c.CheckAssetFile(f->path, p + "/path");
    if (j.contains("length")) {
        const auto& l = j["length"];
        // A length that is zero, negative or not a number is reported and the earlier value stays.
        if (l.is_number() && l.get<double>() > 0)
            f->length = float(l.get<double>());
        else
            c.Fault(p + "/length", "a positive number of seconds");
    }
}

// ---------------------------------------------------------------- service

double AudioWorld::Now() const { return world.clock.unscaledTime; }

// Each path sits in its own heap string, so the views handed out stay valid when the vector grows.
// An empty path gives an empty view and adds no entry.
std::string_view AudioWorld::Keep(std::string_view path) {
    if (path.empty()) return {};
    for (const auto& p : paths)  // a level plays a few dozen clips
        if (*p == path) return *p;
    paths.push_back(std::make_unique<const std::string>(path));
    return *paths.back();
}

void AudioWorld::Record(SoundEvent e) {
    // Until here the view reads the caller's clip, which may change or go away while the event
    // waits in the ring.
    e.clip = Keep(e.clip);
    e.frame = world.clock.frameCount;
    e.time = world.clock.unscaledTime;
    // Drain and Clear leave this counter alone, so serials keep rising after the list is emptied.
    e.serial = ++lastSerial;
    events.Push(std::move(e));
}

std::vector<SoundEvent> AudioWorld::Drain() {
    std::vector<SoundEvent> out(events.begin(), events.end());
    events.Clear();
    return out;
}

std::vector<SoundEvent> AudioWorld::Started() const {
    std::vector<SoundEvent> out;
    for (auto& e : events)
        if (e.Started()) out.push_back(e);
    return out;
}

// ---------------------------------------------------------------- source

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      mute(o.mute),
      volume(o.volume),
      pitch(o.pitch),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

AudioWorld& AudioSource::Service() const { return gameObject()->world().Service<AudioWorld>(); }
double AudioSource::Now() const { return gameObject()->world().clock.unscaledTime; }

// The event's clip is a view of c.path, so c must live until Record has swapped in the service's
// copy.
SoundEvent AudioSource::Event(SoundEvent::Kind kind, const AudioClip& c, float vol) const {
    SoundEvent e;
    e.kind = kind;
    e.clip = c.path;
    e.position = transform()->position();
    // Mute is taken at the moment of the event; changing it later does not touch events already
    // recorded.
    e.volume = mute ? 0 : Mathf::Clamp01(vol);
    e.pitch = pitch;
    e.spatialBlend = Mathf::Clamp01(spatialBlend);
    e.minDistance = minDistance;
    e.maxDistance = maxDistance;
    // Only Play can be marked as looping, so a one-shot from a looping source is still heard once.
    e.loop = kind == SoundEvent::Play && loop;
    e.source = id;
    e.sourceName = gameObject()->name;
    return e;
}

void AudioSource::OnEnable() {
    // Ids start at 1, so 0 means none yet. The copy constructor leaves the id out, so a copied
    // source draws its own.
    if (!id) id = Service().NextSourceId();
    // Playing on wake: each time the source becomes active and enabled, as common engines do.
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    if (isPlaying() || paused) Stop();
}

void AudioSource::Play() {
    if (!id) id = Service().NextSourceId();
    if (clip.empty()) {
        Log::Warning("AudioSource.Play: no clip on " + gameObject()->name);
        return;
    }
    playing = true;
    paused = false;
    startTime = Now();
    Service().Record(Event(SoundEvent::Play, clip, volume));
}

void AudioSource::Stop() {
    // Read before the flags are cleared; isPlaying is false during a pause, so paused is asked as
    // well. A source whose sound has already run out records no Stop.
    bool was = isPlaying() || paused;
    playing = false;
    paused = false;
    oneShotEnd = 0;
    if (was) Service().Record(Event(SoundEvent::Stop, clip, volume));
}

void AudioSource::Pause() {
    if (paused || !isPlaying()) return;
    paused = true;
    pausedAt = Now();
    Service().Record(Event(SoundEvent::Pause, clip, volume));
}

void AudioSource::UnPause() {
    if (!paused) return;
    double held = Now() - pausedAt;
    // Moves the start on by the time held, so the pause does not count as playing. Started at 10,
    // paused at 12 and resumed at 15, the start becomes 13 and the clip goes on from 2 seconds at
    // pitch 1.
    startTime += held;
    if (oneShotEnd > 0) oneShotEnd += held;
    paused = false;
    Service().Record(Event(SoundEvent::UnPause, clip, volume));
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (!id) id = Service().NextSourceId();
    if (c.empty()) {
        Log::Warning("AudioSource.PlayOneShot: no clip given on " + gameObject()->name);
        return;
    }
    // The sign of the pitch does not affect duration, and the floor avoids a division by zero: a 1
    // second clip at pitch 0 counts as 1000 seconds.
    float rate = Mathf::Abs(pitch) > 1e-3f ? Mathf::Abs(pitch) : 1e-3f;
    double end = Now() + double(c.length) / rate;
    // Overlapping one-shots share one end time, the latest: with ends at 5 and then 3, it stays 5.
    if (end > oneShotEnd) oneShotEnd = end;
    Service().Record(Event(SoundEvent::OneShot, c, volume * volumeScale));
}

// The playing flag stays true after a clip has run out, so the answer comes from the clock.
// One-shots are asked first because they count even when Play was never called.
bool AudioSource::isPlaying() const {
    if (paused) return false;
    double now = Now();
    if (oneShotEnd - 1e-6 > now) return true;
    if (!playing) return false;
    if (loop) return true;
    float rate = Mathf::Abs(pitch) > 1e-3f ? Mathf::Abs(pitch) : 1e-3f;
    return now - startTime < double(clip.length) / rate - 1e-6;  // float lengths: no off-by-a-frame
}

float AudioSource::time() const {
    if (!playing) return 0;
    // During a pause the position is frozen at pausedAt.
    double t = ((paused ? pausedAt : Now()) - startTime) * Mathf::Abs(pitch);
    // Wraps a looping clip: 5 seconds into a 2 second clip gives 1. The length test keeps fmod
    // from dividing by zero.
    if (loop && clip.length > 0) t = std::fmod(t, double(clip.length));
    // A clip that has run out without looping reports its full length until Stop.
    return float(Mathf::Min(float(t), clip.length));
}

// ---------------------------------------------------------------- listener

void AudioListener::SetVolume(float v) { Audio::Current().listenerVolume = Mathf::Clamp01(v); }
float AudioListener::Volume() { return Audio::Current().listenerVolume; }
void AudioListener::SetPause(bool p) { Audio::Current().listenerPaused = p; }
bool AudioListener::Paused() { return Audio::Current().listenerPaused; }
AudioListener* AudioListener::Find(World& w) {
    for (AudioListener* l : w.Service<ComponentIndex>().Active<AudioListener>())
        if (l->Enabled()) return l;
    return nullptr;
}

namespace Audio {
AudioWorld& Current() { return World::Current().Service<AudioWorld>(); }

void PlayClipAtPoint(const AudioClip& clip, const Vector3& position, float volume) {
    PlayClipAtPoint(clip, position, volume, 1, 1, 1, 500);
}

void PlayClipAtPoint(const AudioClip& clip, const Vector3& position, float volume, float spatialBlend, float pitch,
                     float minDistance, float maxDistance) {
    if (clip.empty()) {
        Log::Warning("Audio.PlayClipAtPoint: no clip given");
        return;
    }
    // Source stays 0 and loop stays false: the sound belongs to no AudioSource, so no later Stop
    // or Pause event refers to it.
    SoundEvent e;
    e.kind = SoundEvent::AtPoint;
    e.clip = clip.path;
    e.position = position;
    e.volume = Mathf::Clamp01(volume);
    e.spatialBlend = Mathf::Clamp01(spatialBlend);
    e.pitch = pitch;
    e.minDistance = minDistance;
    e.maxDistance = maxDistance;
    Current().Record(std::move(e));
}
}  // namespace Audio

void RegisterAudioComponents() {
    ComponentRegistry::Add<AudioSource>("AudioSource");
    ComponentRegistry::Add<AudioListener>("AudioListener");
}

}  // namespace eng
