// See RenderSnapshot.h.
#include "engine/render/RenderSnapshot.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/ComponentIndex.h"
#include "engine/Fingerprint.h"
#include "engine/World.h"
#include "engine/render/Render.h"

namespace eng {

namespace {

// Stable ids of render components for one world. A component keeps its id for its
// life; an address reused by a later component is told apart by the liveness of
// the reference kept with it.
class RenderIds {
public:
    explicit RenderIds(World&) {}
    uint32_t Of(Component* c) {
        auto it = ids.find(c);
        if (it != ids.end() && it->second.ref.Get() == c) return it->second.id;
        uint32_t id = next++;
        ids[c] = {Ref<Component>(c), id};
        return id;
    }
    // Forgets components that are gone, once the table has grown well past `live`.
    void Prune(size_t live) {
        if (ids.size() < 64 || ids.size() < 2 * live) return;
        std::erase_if(ids, [](const auto& kv) { return !kv.second.ref.Get(); });
    }

    // What the snapshot worked out for each mesh renderer of the world's kept list
    // (ComponentIndex::Active<MeshRenderer>, as of World::structureChanges at
    // `meshesStamp`): its id once given, and its world matrix with the value of the
    // world's transform counter and the size it was computed at. Most meshes of a
    // scene stand still; theirs are not composed again in every frame.
    struct MeshSeen {
        uint32_t id = 0;
        bool placed = false;
        uint64_t at = 0;
        Vector3 size;
        Matrix4x4 world;
    };
    std::vector<MeshSeen> meshes;
    uint64_t meshesStamp = 0;
    bool meshesKnown = false;

private:
    struct Entry {
        Ref<Component> ref;
        uint32_t id = 0;
    };
    std::unordered_map<Component*, Entry> ids;
    uint32_t next = 1;
};

// Whether `t` or a transform above it changed after the transform counter stood at `at`.
bool MovedSince(const Transform* t, uint64_t at) {
    for (; t; t = t->parent())
        if (t->ChangeStamp() > at) return true;
    return false;
}

nlohmann::json Vec(const Vector3& v) { return {v.x, v.y, v.z}; }
nlohmann::json Col(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

RenderShape RenderShapeOf(const std::string& name) {
    if (name == "Sphere") return RenderShape::Sphere;
    if (name == "Capsule") return RenderShape::Capsule;
    if (name == "Cylinder") return RenderShape::Cylinder;
    if (name == "Plane") return RenderShape::Plane;
    return RenderShape::Box;
}

RenderFrame TakeRenderSnapshot(World& world) {
    RenderFrame frame;
    TakeRenderSnapshot(world, frame);
    return frame;
}

void TakeRenderSnapshot(World& world, RenderFrame& frame) {
    frame.meshes.clear();
    frame.sprites.clear();
    frame.lights.clear();
    frame.camera = RenderCamera{};
    // The renderers, lights, sprites and cameras on active objects, in the order
    // FindObjectsOfType gives each, from the lists the world keeps while its
    // structure stays (the page reads this in every frame).
    ComponentIndex& index = world.Service<ComponentIndex>();
    const std::vector<MeshRenderer*>& meshes = index.Active<MeshRenderer>();
    const std::vector<Light*>& lights = index.Active<Light>();
    const std::vector<SpriteRenderer*>& sprites = index.Active<SpriteRenderer>();
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    for (Camera* cam : index.Active<Camera>()) {
        if (!cam->Enabled()) continue;
        if (!tagged && cam->CompareTag("MainCamera")) tagged = cam;
        if (!first) first = cam;
    }
    frame.meshes.reserve(meshes.size());
    RenderIds& ids = world.Service<RenderIds>();
    if (!ids.meshesKnown || ids.meshesStamp != world.structureChanges) {
        ids.meshes.assign(meshes.size(), {});
        ids.meshesStamp = world.structureChanges;
        ids.meshesKnown = true;
    }
    for (size_t i = 0; i < meshes.size(); ++i) {
        MeshRenderer* m = meshes[i];
        if (!m->Enabled()) continue;
        RenderIds::MeshSeen& seen = ids.meshes[i];
        if (!seen.id) seen.id = ids.Of(m);
        if (!seen.placed || !(seen.size == m->size) || MovedSince(m->transform(), seen.at)) {
            seen.world = m->transform()->localToWorldMatrix() * Matrix4x4::Scale(m->size);
            seen.size = m->size;
            seen.at = world.transformChanges;
            seen.placed = true;
        }
        RenderMesh out;
        out.id = seen.id;
        out.shape = RenderShapeOf(m->shape);
        out.world = seen.world;
        out.color = m->color;
        out.emission = m->emission;
        out.castShadows = m->castShadows;
        frame.meshes.push_back(out);
    }
    for (Light* l : lights) {
        if (!l->Enabled()) continue;
        RenderLight out;
        out.id = ids.Of(l);
        out.kind = l->kind;
        out.position = l->transform()->position();
        out.direction = l->transform()->forward();
        out.color = l->color;
        out.intensity = l->intensity;
        out.range = l->range;
        out.spotAngle = l->spotAngle;
        frame.lights.push_back(out);
    }
    for (SpriteRenderer* r : sprites) {
        if (!r->Enabled()) continue;
        RenderSprite out;
        out.id = ids.Of(r);
        out.sprite = r->sprite.path;
        out.world = r->transform()->localToWorldMatrix() * Matrix4x4::Scale(Vector3(r->size.x, r->size.y, 1));
        out.color = r->color;
        frame.sprites.push_back(out);
    }
    // As MainCamera(world): the camera tagged "MainCamera", else the first active one.
    if (Camera* chosen = tagged ? tagged : first) {
        frame.camera.found = true;
        frame.camera.position = chosen->transform()->position();
        frame.camera.rotation = chosen->transform()->rotation();
        frame.camera.fieldOfView = chosen->fieldOfView;
        frame.camera.nearClip = chosen->nearClip;
        frame.camera.farClip = chosen->farClip;
        frame.camera.background = chosen->background;
        frame.camera.orthographic = chosen->orthographic;
        frame.camera.orthographicSize = chosen->orthographicSize;
    }
    ids.Prune(frame.meshes.size() + frame.lights.size() + frame.sprites.size());
}

uint32_t RenderIdOf(World& world, Component* c) { return world.Service<RenderIds>().Of(c); }

nlohmann::json PackedMeshLayoutJson() {
    using L = PackedMeshLayout;
    return {{"floats", L::floats}, {"id", L::id},           {"shape", L::shape},
            {"matrix", L::matrix}, {"color", L::color},     {"emission", L::emission},
            {"castShadows", L::castShadows}};
}

void PackRenderMeshes(const RenderFrame& frame, std::vector<float>& out) {
    using L = PackedMeshLayout;
    out.assign(frame.meshes.size() * L::floats, 0.0f);
    float* at = out.data();
    for (const RenderMesh& m : frame.meshes) {
        at[L::id] = float(m.id);
        at[L::shape] = float(int(m.shape));
        for (int i = 0; i < 16; ++i) at[L::matrix + i] = m.world.m[i];
        at[L::color + 0] = m.color.r;
        at[L::color + 1] = m.color.g;
        at[L::color + 2] = m.color.b;
        at[L::color + 3] = m.color.a;
        at[L::emission] = m.emission;
        at[L::castShadows] = m.castShadows ? 1.0f : 0.0f;
        at += L::floats;
    }
}

nlohmann::json SpritesJson(const RenderFrame& frame) {
    nlohmann::json sprites = nlohmann::json::array();
    for (const RenderSprite& r : frame.sprites)
        sprites.push_back({{"id", r.id}, {"sprite", r.sprite}, {"matrix", r.world.m}, {"color", Col(r.color)}});
    return {{"sprites", std::move(sprites)}};
}

uint64_t SpritesFingerprint(const RenderFrame& frame) {
    Fingerprint h;
    h.Add(uint64_t(frame.sprites.size()));
    for (const RenderSprite& r : frame.sprites) {
        h.Add(uint64_t(r.id)).Add(r.sprite);
        for (float v : r.world.m) h.Add(v);
        h.Add(r.color.r).Add(r.color.g).Add(r.color.b).Add(r.color.a);
    }
    return h.value();
}

nlohmann::json RenderSceneJson(const RenderFrame& frame) {
    const RenderCamera& c = frame.camera;
    nlohmann::json cam = {{"found", c.found},
                          {"position", Vec(c.position)},
                          {"rotation", {c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w}},
                          {"fov", c.fieldOfView},
                          {"near", c.nearClip},
                          {"far", c.farClip},
                          {"background", Col(c.background)},
                          {"orthographic", c.orthographic},
                          {"orthographicSize", c.orthographicSize}};
    nlohmann::json lights = nlohmann::json::array();
    for (const RenderLight& l : frame.lights)
        lights.push_back({{"id", l.id},
                          {"kind", l.kind},
                          {"position", Vec(l.position)},
                          {"direction", Vec(l.direction)},
                          {"color", Col(l.color)},
                          {"intensity", l.intensity},
                          {"range", l.range},
                          {"spotAngle", l.spotAngle}});
    nlohmann::json out = SpritesJson(frame);
    out["lights"] = std::move(lights);
    out["camera"] = std::move(cam);
    out["meshCount"] = frame.meshes.size();
    return out;
}

}  // namespace eng
