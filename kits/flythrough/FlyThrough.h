// Fly-through kit: moves an object (a camera) along a path of points at a speed
// or over a duration, looking a little ahead along the path, and reports each
// stop (the end of the path, or Stop() while it runs) with the fly-through and
// the object it moved: on the component's own event and on the world's hub,
// which the game connects once for every fly-through. Depends on the engine core.
#pragma once
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace eng {
class World;
}

namespace kit {

class FlyThrough : public eng::Component {
public:
    std::vector<eng::Ref<eng::Transform>> pathTransforms;  // the path, read anew each frame
    std::vector<eng::Vector3> pathPoints;                  // used when there are no path transforms
    eng::Ref<eng::GameObject> target;                      // the moved object; this object when none
    float speed = 5;       // units per second, when duration <= 0
    float duration = 0;    // seconds for the whole path, when > 0
    float lookAhead = 2;   // the object faces the point this far ahead on the path; 0: rotation left alone
    bool smooth = true;    // a curve through the points (Catmull-Rom) instead of straight legs
    bool loop = false;
    bool playOnStart = true;
    bool useUnscaledTime = false;
    bool debugDisplay = false;  // logs "Stopping flythrough" on each stop

    // The moved object and this fly-through, on each stop.
    eng::EventOf<FlyThrough*, eng::GameObject*> OnStopped;

    FlyThrough() = default;
    FlyThrough(const FlyThrough& o);  // code listeners and the run state are not copied
    FlyThrough& operator=(const FlyThrough&) = delete;  // its copy is hand-written: never reused

    // Starts from the beginning of the path; the object moves from the next frame
    // on (a run of `duration` seconds ends that long after Play). A path of fewer than two points puts
    // the object on its point (if any) and stops at once, so a stop is always reported.
    void Play();
    // Ends a run that is playing or paused and reports the stop; does nothing otherwise.
    void Stop();
    void Pause();
    void Resume();
    bool isPlaying() const { return playing && !paused; }
    float Progress() const;  // 0..1 along the path
    eng::GameObject* MovedObject() const;
    // The path's point `distance` along it (units), and the path's length.
    eng::Vector3 PointAt(float distance) const;
    float PathLength() const;

    void Start() override;
    void Update() override;
    void OnDrawGizmos() override;

    static void Describe(eng::Fields<FlyThrough>& f) {
        f.Add("pathTransforms", &FlyThrough::pathTransforms);
        f.Add("pathPoints", &FlyThrough::pathPoints);
        f.Add("target", &FlyThrough::target);
        f.Add("speed", &FlyThrough::speed);
        f.Add("duration", &FlyThrough::duration);
        f.Add("lookAhead", &FlyThrough::lookAhead);
        f.Add("smooth", &FlyThrough::smooth);
        f.Add("loop", &FlyThrough::loop);
        f.Add("playOnStart", &FlyThrough::playOnStart);
        f.Add("useUnscaledTime", &FlyThrough::useUnscaledTime);
        f.Add("debugDisplay", &FlyThrough::debugDisplay);
        f.Add("OnStopped", &FlyThrough::OnStopped);
        f.Method("Play", &FlyThrough::Play);
        f.Method("Stop", &FlyThrough::Stop);
        f.Method("Pause", &FlyThrough::Pause);
        f.Method("Resume", &FlyThrough::Resume);
    }

private:
    std::vector<eng::Vector3> Points() const;
    void Place(float distance, const std::vector<eng::Vector3>& pts);
    double Now() const;
    bool playing = false, paused = false;
    double travelled = 0, lastTime = 0;
};

// Every fly-through of a world reports its stops here too (after its own event).
struct FlyThroughHub {
    explicit FlyThroughHub(eng::World&) {}
    eng::EventOf<FlyThrough*, eng::GameObject*> OnAnyStopped;
    static FlyThroughHub& Of(eng::World& world);
};

// Registers "FlyThrough".
void RegisterFlyThroughComponents();

}  // namespace kit
