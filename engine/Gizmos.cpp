// Collection of debug shapes; see Gizmos.h.
#include "engine/Gizmos.h"

#include "engine/World.h"

namespace eng::Gizmos {
// Gathers debug shapes from the components' OnDrawGizmos calls. The Draw functions all go through
// Put, which stamps each shape with the current color and adds it to the list Collect has set as
// this thread's sink.
thread_local Color color = Color::White();
namespace {
thread_local std::vector<GizmoShape>* sink = nullptr;
void Put(GizmoShape::Kind k, const Vector3& a, const Vector3& b) {
    // Without a running Collect the sink is null and the draw call does nothing.
    if (sink) sink->push_back({k, a, b, color});
}
}  // namespace
void DrawLine(const Vector3& f, const Vector3& t) { Put(GizmoShape::Line, f, t); }
void DrawWireSphere(const Vector3& c, float r) { Put(GizmoShape::WireSphere, c, {r, 0, 0}); }
void DrawSphere(const Vector3& c, float r) { Put(GizmoShape::Sphere, c, {r, 0, 0}); }
void DrawWireCube(const Vector3& c, const Vector3& s) { Put(GizmoShape::WireCube, c, s); }
void DrawCube(const Vector3& c, const Vector3& s) { Put(GizmoShape::Cube, c, s); }

std::vector<GizmoShape> Collect(World& world) {
    std::vector<GizmoShape> out;
    sink = &out;
    for (GameObject* go : world.AllObjects()) {
        if (!go->activeInHierarchy()) continue;
        for (auto& c : go->Components())
            if (c->Enabled() && c->IsAlive()) {
                // Reset per component, so a color set by one does not leak into the next.
                color = Color::White();
                c->OnDrawGizmos();
            }
    }
    sink = nullptr;
    return out;
}
}  // namespace eng::Gizmos
