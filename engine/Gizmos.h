// Editor markers: debug shapes that components draw in OnDrawGizmos and that a
// debug view of the front end may show (spawn points, routes, ranges).
#pragma once
#include <vector>

#include "engine/Math.h"

namespace eng {

class World;

struct GizmoShape {
    enum Kind { Line, WireSphere, Sphere, WireCube, Cube } kind;
    Vector3 a, b;  // line: from/to; sphere: centre/(radius,0,0); cube: centre/size
    Color color;
};

namespace Gizmos {
extern thread_local Color color;
void DrawLine(const Vector3& from, const Vector3& to);
void DrawWireSphere(const Vector3& center, float radius);
void DrawSphere(const Vector3& center, float radius);
void DrawWireCube(const Vector3& center, const Vector3& size);
void DrawCube(const Vector3& center, const Vector3& size);
// Runs OnDrawGizmos of every active component of the world and returns the shapes.
std::vector<GizmoShape> Collect(World& world);
}  // namespace Gizmos

}  // namespace eng
