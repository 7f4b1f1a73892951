// What the front end draws after a frame: every active mesh with its world matrix,
// colour and shape, the main camera's pose and lens, and the lights, read from the
// render components (engine/render/Render.h). Ids stay the same for the life of a
// component, so a renderer can keep its meshes across frames and drop those whose
// id no longer appears. Depends on engine/Math.h (the JSON forms are declared with
// nlohmann/json_fwd.hpp: their callers include nlohmann/json.hpp).
//
// Shapes fill the box of the renderer's `size` (before the object's scale), centred
// on the object: "Box" the box itself, "Sphere" an ellipsoid of diameter size,
// "Capsule" and "Cylinder" stand along Y with the height size.y and the diameter
// size.x (and size.z), "Plane" is the XZ face of the box, facing +Y.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"

namespace eng {

class World;
class Component;

// Shape codes of the packed form; unknown names are drawn as boxes.
enum class RenderShape : int { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };
RenderShape RenderShapeOf(const std::string& name);

struct RenderMesh {
    uint32_t id = 0;
    RenderShape shape = RenderShape::Box;
    Matrix4x4 world;  // object's localToWorld times Scale(size), engine frame, column-major
    Color color;
    float emission = 0;
    bool castShadows = true;
};

struct RenderCamera {
    bool found = false;  // false: no active camera in the world
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60, nearClip = 0.1f, farClip = 500;
    Color background;
    bool orthographic = false;
    float orthographicSize = 5;
};

// A sprite's rectangle: `world` maps the unit square centred on the origin in the
// XY plane onto it (the object's localToWorld times Scale(size)).
struct RenderSprite {
    uint32_t id = 0;
    std::string sprite;  // asset path, "" for a plain tinted rectangle
    Matrix4x4 world;
    Color color;
};

struct RenderLight {
    uint32_t id = 0;
    std::string kind;  // "Directional", "Point", "Spot", "Ambient"
    Vector3 position;
    Vector3 direction;  // the object's forward
    Color color;
    float intensity = 1, range = 10, spotAngle = 30;
};

struct RenderFrame {
    std::vector<RenderMesh> meshes;  // in creation order of their objects
    std::vector<RenderSprite> sprites;
    RenderCamera camera;
    std::vector<RenderLight> lights;
};

// Reads the world: meshes and lights on objects active in the hierarchy with the
// component enabled; the camera tagged "MainCamera", else the first active one.
RenderFrame TakeRenderSnapshot(World& world);
// The same into `out` (its lists emptied first, their room kept: a caller that
// takes a snapshot in every frame allocates none).
void TakeRenderSnapshot(World& world, RenderFrame& out);

// The id the snapshot gives render component `c` (the same as its RenderMesh,
// RenderLight or RenderSprite id), so a front end that draws an object its own way
// can leave that object's plain meshes out.
uint32_t RenderIdOf(World& world, Component* c);

// Floats per mesh in the packed form: id, shape code, the 16 matrix values
// (column-major), r, g, b, a, emission, castShadows (0/1).
// The one definition of that layout: where each value starts. The page reads
// it from the module at boot (ktq_mesh_layout) and refuses to draw when its own
// reading of the floats differs.
struct PackedMeshLayout {
    static constexpr int id = 0;
    static constexpr int shape = 1;
    static constexpr int matrix = 2;  // 16 values
    static constexpr int color = 18;  // r, g, b, a
    static constexpr int emission = 22;
    static constexpr int castShadows = 23;
    static constexpr int floats = 24;
};
constexpr int kPackedMeshFloats = PackedMeshLayout::floats;
// The layout as JSON: {"floats", "id", "shape", "matrix", "color", "emission", "castShadows"}.
nlohmann::json PackedMeshLayoutJson();
// Appends the packed meshes of `frame` to `out` (cleared first). Ids up to 2^24
// are exact in a float.
void PackRenderMeshes(const RenderFrame& frame, std::vector<float>& out);

// {"camera": {"found", "position", "rotation" [x,y,z,w], "fov", "near", "far",
//  "background" [r,g,b,a], "orthographic", "orthographicSize"}, "lights": [{"id",
//  "kind", "position", "direction", "color", "intensity", "range", "spotAngle"}],
//  "sprites": [{"id", "sprite", "matrix" (16, column-major), "color"}], "meshCount"};
// the meshes travel packed (they are the bulk of a frame; sprites are few).
nlohmann::json RenderSceneJson(const RenderFrame& frame);
// The part of RenderSceneJson that changes seldom: {"sprites"} (lights flicker and
// the camera moves in nearly every frame; the page gets those as numbers).
nlohmann::json SpritesJson(const RenderFrame& frame);
// A fingerprint of what SpritesJson writes (every value of the sprites), to tell
// whether it may have changed without writing it.
uint64_t SpritesFingerprint(const RenderFrame& frame);

}  // namespace eng
