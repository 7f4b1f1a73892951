// Fly-through along a path of points; see FlyThrough.h.
#include "kits/flythrough/FlyThrough.h"

#include <cmath>

#include "engine/Gizmos.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace kit {

using eng::Vector3;

namespace {
// Lengths of the legs between consecutive points, and their running sum.
std::vector<float> Cumulative(const std::vector<Vector3>& pts) {
    // Entry i is the distance from the first point to point i along straight legs: legs of 4 and 6
    // give {0, 4, 10}. An empty path gives an empty list, so callers check for that before using
    // back().
    std::vector<float> cum(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) cum[i] = cum[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
    return cum;
}

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend, so neighbouring legs meet at
// their shared point.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

Vector3 Evaluate(const std::vector<Vector3>& pts, const std::vector<float>& cum, float d, bool smooth) {
    if (pts.empty()) return Vector3::Zero();
    if (pts.size() == 1 || d <= 0) return pts.front();
    if (d >= cum.back()) return pts.back();
    // Finds the leg that holds d, stopping at the last one. With cum {0, 4, 10} and d = 6, i
    // becomes 1 and u = (6 - 4) / 6, about 0.33. Distances are measured on the straight legs even
    // when smooth, so speed along the curve itself varies.
    size_t i = 0;
    while (i + 2 < pts.size() && cum[i + 1] <= d) ++i;
    float len = cum[i + 1] - cum[i];
    float u = len > 1e-6f ? (d - cum[i]) / len : 0.0f;
    if (!smooth) return Vector3::LerpUnclamped(pts[i], pts[i + 1], u);
    // The first and last legs have no outer neighbour, so their own end point is used twice.
    const Vector3& p0 = i > 0 ? pts[i - 1] : pts[i];
    const Vector3& p3 = i + 2 < pts.size() ? pts[i + 2] : pts[i + 1];
    return CatmullRom(p0, pts[i], pts[i + 1], p3, u);
}
}  // namespace

// A field added to the class must be added here by hand, or copies get its default. The run state
// is left at its defaults, so a copy starts out not playing.
FlyThrough::FlyThrough(const FlyThrough& o)
    : eng::Component(o),
      pathTransforms(o.pathTransforms),
      pathPoints(o.pathPoints),
      target(o.target),
      speed(o.speed),
      duration(o.duration),
      lookAhead(o.lookAhead),
      smooth(o.smooth),
      loop(o.loop),
      playOnStart(o.playOnStart),
      useUnscaledTime(o.useUnscaledTime),
      debugDisplay(o.debugDisplay) {
    OnStopped.calls = o.OnStopped.calls;
}

FlyThroughHub& FlyThroughHub::Of(eng::World& world) { return world.Service<FlyThroughHub>(); }

std::vector<Vector3> FlyThrough::Points() const {
    std::vector<Vector3> pts;
    // Empty references are skipped. A transform list with nothing but empty references gives an
    // empty path; it does not fall back to pathPoints.
    if (!pathTransforms.empty()) {
        for (auto& t : pathTransforms)
            if (t) pts.push_back(t->position());
    } else {
        pts = pathPoints;
    }
    return pts;
}

eng::GameObject* FlyThrough::MovedObject() const { return target ? target.Get() : gameObject(); }

float FlyThrough::PathLength() const {
    auto pts = Points();
    return pts.empty() ? 0.0f : Cumulative(pts).back();
}

Vector3 FlyThrough::PointAt(float distance) const {
    auto pts = Points();
    return Evaluate(pts, Cumulative(pts), distance, smooth);
}

float FlyThrough::Progress() const {
    float total = PathLength();
    // A path without length has no fraction to compute, so it counts as 0 while playing and 1
    // otherwise.
    return total > 0 ? eng::Mathf::Clamp01(float(travelled) / total) : (playing ? 0.0f : 1.0f);
}

void FlyThrough::Place(float distance, const std::vector<Vector3>& pts) {
    eng::GameObject* moved = MovedObject();
    if (!moved || pts.empty()) return;
    auto cum = Cumulative(pts);
    Vector3 p = Evaluate(pts, cum, distance, smooth);
    moved->transform()->SetPosition(p);
    if (lookAhead <= 0 || pts.size() < 2) return;
    Vector3 ahead = Evaluate(pts, cum, distance + lookAhead, smooth) - p;
    // Evaluate clamps to the last point, so the look-ahead vector shrinks to nothing at the end of
    // the path. If the last leg has no length either, the rotation is left as it was.
    if (ahead.SqrMagnitude() < 1e-8f) ahead = pts.back() - pts[pts.size() - 2];  // at the end: along the last leg
    if (ahead.SqrMagnitude() > 1e-8f) moved->transform()->SetRotation(eng::Quaternion::LookRotation(ahead));
}

double FlyThrough::Now() const {
    const eng::Clock& k = gameObject()->world().clock;
    return useUnscaledTime ? k.unscaledTime : k.time;
}

void FlyThrough::Play() {
    travelled = 0;
    lastTime = Now();
    // This must be set before the Stop() below, which returns early when nothing is playing.
    // Calling Play() during a run restarts it without reporting a stop.
    playing = true;
    paused = false;
    auto pts = Points();
    Place(0, pts);
    if (pts.size() < 2) {
        if (pts.empty()) eng::Log::Warning("FlyThrough: " + gameObject()->name + " has no path points");
        Stop();
    }
}

void FlyThrough::Stop() {
    if (!playing) return;
    // The flags are cleared before the events, so a listener may call Play() again, and a nested
    // Stop() does nothing. The moved object is looked up once, so a listener that changes target
    // does not alter what the hub is told.
    playing = false;
    paused = false;
    if (debugDisplay) eng::Log::Info("Stopping flythrough");
    eng::Ref<eng::GameObject> moved(MovedObject());
    eng::World& w = gameObject()->world();
    OnStopped.Invoke(this, moved.Get());
    FlyThroughHub::Of(w).OnAnyStopped.Invoke(this, moved.Get());
}

void FlyThrough::Pause() {
    if (playing) paused = true;
}
void FlyThrough::Resume() {
    // Restarting the time base keeps the paused span out of the next step: paused at 10 s and
    // resumed at 25 s, the object does not jump by 15 s of travel.
    if (paused) lastTime = Now();
    paused = false;
}

void FlyThrough::Start() {
    if (playOnStart) Play();
}

void FlyThrough::Update() {
    if (!playing || paused) return;
    auto pts = Points();
    // The path is read anew each frame, so it can lose points during a run.
    if (pts.size() < 2) {
        Stop();
        return;
    }
    double total = Cumulative(pts).back();
    // Time from the world clock (double), so a run of `duration` ends on its frame.
    double now = Now();
    // 20 units over a duration of 4 s give 5 units per second.
    double rate = duration > 0 ? total / duration : speed;
    travelled += rate * (now - lastTime);
    lastTime = now;
    // The tolerance absorbs rounding in the summed steps: a path of 50 units ends from 49.99995
    // on.
    if (travelled >= total - 1e-6 * (total > 1 ? total : 1.0)) {
        if (loop && total > 0) {
            // The overshoot carries into the next lap: 23 on a path of 10 continues at 3. A path
            // of zero length takes the other branch, as fmod by zero gives NaN.
            travelled = std::fmod(travelled, total);
        } else {
            travelled = total;
            // The object is put on the last point before Stop(), so listeners see it there.
            Place(float(total), pts);
            Stop();
            return;
        }
    }
    Place(float(travelled), pts);
}

void FlyThrough::OnDrawGizmos() {
    auto pts = Points();
    // Draws the straight legs even when smooth is set.
    for (size_t i = 1; i < pts.size(); ++i) eng::Gizmos::DrawLine(pts[i - 1], pts[i]);
}

void RegisterFlyThroughComponents() { eng::ComponentRegistry::Add<FlyThrough>("FlyThrough"); }

}  // namespace kit
