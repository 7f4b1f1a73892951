// The characters' snapshot for the front end; see CharacterView.h.
#include "kits/shooter/CharacterView.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ComponentIndex.h"
#include "engine/Fingerprint.h"
#include "engine/World.h"
#include "engine/animator/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSnapshot.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/CharacterLook.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/EnemyAttack.h"

namespace kit {

namespace {

nlohmann::json Vec(const eng::Vector3& v) { return {v.x, v.y, v.z}; }
nlohmann::json Rgb(const eng::Color& c) { return {c.r, c.g, c.b}; }

// Characters drawn by their look: active in the hierarchy, with the component enabled.
std::vector<CharacterLook*> Looks(eng::World& world) {
    std::vector<CharacterLook*> out;
    for (CharacterLook* l : world.FindObjectsOfType<CharacterLook>())
        if (l->Enabled()) out.push_back(l);
    return out;
}

// Weapon models drawn by the page, with the render ids of the plain meshes they replace.
template <class F>
void EachModel(eng::World& world, F&& f) {
    std::vector<eng::MeshRenderer*> meshes;
    for (ModelLook* look : world.FindObjectsOfType<ModelLook>()) {
        if (!look->Enabled()) continue;
        meshes.clear();
        // Inactive children are included, so a mesh switched on later is already among those
        // replaced. The list is reused for the next look; f must copy what it wants to keep.
        look->gameObject()->GetComponentsInChildren(meshes, true);
        f(look, meshes);
    }
}

// Reads one character from the components on its root object. Each of them may be absent: without
// an agent the mode is Idle, without a Damageable the character counts as alive with 0 hit points,
// and without a controller the speed is 0.
CharacterPose PoseOf(eng::World& world, CharacterLook* look) {
    eng::GameObject* go = look->gameObject();
    eng::Transform* t = go->transform();
    auto* hp = go->GetComponent<Damageable>();
    auto* agent = go->GetComponent<EnemyAgent>();
    auto* attack = go->GetComponent<EnemyAttack>();
    auto* cc = go->GetComponent<eng::CharacterController>();
    auto* anim = go->GetComponent<eng::Animator>();
    CharacterPose c;
    c.look = look;
    c.id = eng::RenderIdOf(world, look);
    c.position = t->position();
    c.rotation = t->rotation();
    // Set before the speed, which is left at 0 for a dead character whatever velocity its
    // controller last had.
    c.dead = hp && hp->dead;
    if (cc && !c.dead) {
        eng::Vector3 v = cc->velocity();
        // Height is left out, so falling does not count as walking: a velocity of (3, -9, 4) gives
        // 5.
        c.speed = std::sqrt(v.x * v.x + v.z * v.z);
    }
    using M = CharacterPose::Mode;
    // Mapped by name, so the two enums need not share an order; any agent mode other than these
    // three shows as Idle. Death disables the agent, so a dead character can keep reporting its
    // last mode and readers must look at dead as well.
    if (agent)
        c.mode = agent->mode == EnemyAgent::Mode::Patrol   ? M::Patrol
                 : agent->mode == EnemyAgent::Mode::Chase  ? M::Chase
                 : agent->mode == EnemyAgent::Mode::Attack ? M::Attack
                                                           : M::Idle;
    c.sees = agent && agent->canSeePlayer;
    c.attack = anim && anim->GetBool("Attack");
    // Works back from the time the next attack is due: due at 12.5 with an interval of 0.5 means
    // the last one was at 12. A due time of 0 means no attack yet, given as -1.
    c.fired = attack && attack->nextAttackTime > 0 ? attack->nextAttackTime - attack->attackInterval : -1;
    c.hp = hp ? hp->hitPoints : 0.0f;
    return c;
}

ModelPose PoseOf(eng::World& world, ModelLook* look) {
    eng::Transform* t = look->transform();
    // The page takes a single scale factor, so only the x scale counts: a look scale of 1.5 on an
    // object scaled by 2 gives 3.
    return {look, eng::RenderIdOf(world, look), t->position(), t->rotation(), look->scale * t->lossyScale().x};
}

}  // namespace

// These strings are the "mode" values of the frame JSON. The return after the switch covers a
// number outside the enum.
const char* CharacterModeName(CharacterPose::Mode m) {
    switch (m) {
        case CharacterPose::Mode::Patrol: return "patrol";
        case CharacterPose::Mode::Chase: return "chase";
        case CharacterPose::Mode::Attack: return "attack";
        case CharacterPose::Mode::Idle: return "idle";
    }
    return "idle";
}

std::vector<ModelPose> ModelPoses(eng::World& world) {
    std::vector<ModelPose> out;
    for (ModelLook* look : world.FindObjectsOfType<ModelLook>())
        if (look->Enabled()) out.push_back(PoseOf(world, look));
    return out;
}

// Uses the same render id for a look as its ModelPose, so the lasting data and the moving pose can
// be matched by id.
nlohmann::json ModelLooksJson(eng::World& world) {
    nlohmann::json out = nlohmann::json::array();
    EachModel(world, [&](ModelLook* look, const std::vector<eng::MeshRenderer*>& meshes) {
        nlohmann::json hide = nlohmann::json::array();
        for (eng::MeshRenderer* m : meshes) hide.push_back(eng::RenderIdOf(world, m));
        out.push_back({{"id", eng::RenderIdOf(world, look)}, {"model", look->model}, {"hide", hide}});
    });
    return out;
}

namespace {

// The render ids of the meshes under each look's object (what the page hides where
// it draws the look its own way), kept while the world's structure stays: they
// change only with objects and components, and the fingerprints below ask in
// every frame.
class LookMeshIds {
public:
    explicit LookMeshIds(eng::World&) {}
    // Any structure change drops the whole cache, not just one object's entry. The returned
    // reference holds until such a change is noticed by a later call; adding other objects does
    // not move it, since unordered_map keeps its elements in place.
    const std::vector<uint32_t>& Of(eng::World& world, eng::GameObject* go) {
        // made_ covers the first call, when the stamp of 0 could equal a structure count of 0.
        if (!made_ || stamp_ != world.structureChanges) {
            ids_.clear();
            stamp_ = world.structureChanges;
            made_ = true;
        }
        // An object without meshes gets an empty entry too, so it is not searched again on every
        // call.
        auto [it, fresh] = ids_.try_emplace(go);
        if (fresh) {
            std::vector<eng::MeshRenderer*> meshes;
            go->GetComponentsInChildren(meshes, true);
            for (eng::MeshRenderer* r : meshes) it->second.push_back(eng::RenderIdOf(world, r));
        }
        return it->second;
    }

private:
    // Keyed by raw address, which is sound only because the map is emptied when the structure
    // changes; otherwise a new object at a freed address could be given the old one's ids.
    std::unordered_map<const eng::GameObject*, std::vector<uint32_t>> ids_;
    uint64_t stamp_ = 0;
    bool made_ = false;
};

void AddMeshIds(eng::Fingerprint& h, eng::World& world, eng::GameObject* go) {
    const std::vector<uint32_t>& ids = world.Service<LookMeshIds>().Of(world, go);
    // The count marks where each list ends. Without it, look 5 with meshes 6 and 7 would add the
    // same numbers as look 5 with mesh 6 followed by look 7 with none.
    h.Add(uint64_t(ids.size()));
    for (uint32_t id : ids) h.Add(uint64_t(id));
}

}  // namespace

// Covers the fields ModelLooksJson writes and leaves out position, rotation and scale, which would
// change it on each move. A field added to that JSON must be added here too, or its changes go
// unnoticed. The poses must be from this frame, because their look pointers are followed.
uint64_t ModelLooksFingerprint(eng::World& world, const std::vector<ModelPose>& models) {
    eng::Fingerprint h;
    for (const ModelPose& m : models) {
        h.Add(uint64_t(m.id)).Add(m.look->model);
        AddMeshIds(h, world, m.look->gameObject());
    }
    return h.value();
}

// Clears the vectors rather than returning new ones, so a caller that keeps them from frame to
// frame reuses their memory.
void ViewPoses(eng::World& world, std::vector<CharacterPose>& characters, std::vector<ModelPose>& models) {
    characters.clear();
    models.clear();
    // Both kinds of look in the order FindObjectsOfType gives each, from the lists
    // the world keeps while its structure stays.
    eng::ComponentIndex& index = world.Service<eng::ComponentIndex>();
    for (CharacterLook* look : index.Active<CharacterLook>())
        if (look->Enabled()) characters.push_back(PoseOf(world, look));
    for (ModelLook* look : index.Active<ModelLook>())
        if (look->Enabled()) models.push_back(PoseOf(world, look));
}

std::vector<CharacterPose> CharacterPoses(eng::World& world) {
    std::vector<CharacterPose> out;
    for (CharacterLook* look : Looks(world)) out.push_back(PoseOf(world, look));
    return out;
}

// "time" is sent beside the list so that the page can tell how long ago an attack was: time minus
// "fired", when "fired" is not -1.
nlohmann::json CharacterFrameJson(eng::World& world) {
    nlohmann::json list = nlohmann::json::array();
    for (const CharacterPose& c : CharacterPoses(world))
        list.push_back({{"id", c.id},
                        {"p", Vec(c.position)},
                        {"q", {c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w}},
                        {"speed", c.speed},
                        {"mode", CharacterModeName(c.mode)},
                        {"sees", c.sees},
                        {"attack", c.attack},
                        {"fired", c.fired},
                        {"hp", c.hp},
                        {"dead", c.dead}});
    return {{"time", world.clock.time}, {"list", list}};
}

// Colours, gait speeds and part sizes are not included, so changing one of them on a living
// character leaves the value as it was.
uint64_t CharacterBodiesFingerprint(eng::World& world, const std::vector<CharacterPose>& characters) {
    eng::Fingerprint h;
    for (const CharacterPose& c : characters) {
        h.Add(uint64_t(c.id));
        AddMeshIds(h, world, c.look->gameObject());
    }
    return h.value();
}

nlohmann::json CharacterBodiesJson(eng::World& world) {
    nlohmann::json out = nlohmann::json::array();
    for (CharacterLook* look : Looks(world)) {
        eng::GameObject* go = look->gameObject();
        eng::Transform* root = go->transform();
        auto* hp = go->GetComponent<Damageable>();
        auto* agent = go->GetComponent<EnemyAgent>();
        nlohmann::json hide = nlohmann::json::array();
        std::vector<eng::MeshRenderer*> meshes;
        // Gathers the same meshes as LookMeshIds, inactive ones included. The two must stay alike,
        // or the fingerprint would not follow the "hide" list written here.
        go->GetComponentsInChildren(meshes, true);
        for (eng::MeshRenderer* m : meshes) hide.push_back(eng::RenderIdOf(world, m));
        nlohmann::json parts = nlohmann::json::array();
        std::vector<BodyPart*> found;
        go->GetComponentsInChildren(found, true);
        for (BodyPart* part : found) {
            auto* c = part->GetComponent<eng::Collider>();
            if (!c || part->gameObject() == go) continue;  // the capsule itself is no drawn part
            eng::Transform* pt = part->transform();
            // Collider sizes are in the part's own units, so the scale of the part and all its
            // parents is multiplied in below.
            eng::Vector3 scale = pt->lossyScale();
            nlohmann::json j = {{"name", part->gameObject()->name},
                                {"head", !part->headShotSound.empty()},
                                {"p", Vec(root->InverseTransformPoint(pt->TransformPoint(c->center)))}};
            if (auto* s = dynamic_cast<eng::SphereCollider*>(c)) {
                // Sizes are full extents, so the radius is doubled: 0.15 at scale 2 gives 0.6.
                // Only the x scale is used, which keeps the sphere round.
                float d = 2 * s->radius * scale.x;
                j["shape"] = "sphere";
                j["size"] = {d, d, d};
            } else if (auto* b = dynamic_cast<eng::BoxCollider*>(c)) {
                j["shape"] = "box";
                j["size"] = Vec({b->size.x * scale.x, b->size.y * scale.y, b->size.z * scale.z});
            } else if (auto* k = dynamic_cast<eng::CapsuleCollider*>(c)) {
                j["shape"] = "capsule";
                // Width, full height, width, with the height taken along y: radius 0.1 and height
                // 0.5 at scale 1 give 0.2, 0.5, 0.2.
                j["size"] = {2 * k->radius * scale.x, k->height * scale.y, 2 * k->radius * scale.x};
            } else {
                // Any other kind of collider still gets a small box, so the part is not left
                // without a shape.
                j["shape"] = "box";
                j["size"] = {0.3f, 0.3f, 0.3f};
            }
            parts.push_back(j);
        }
        out.push_back({{"id", eng::RenderIdOf(world, look)},
                       {"rig", look->rig},
                       {"animationSet", look->animationSet},
                       {"colors",
                        {{"primary", Rgb(look->primary)},
                         {"secondary", Rgb(look->secondary)},
                         {"tertiary", Rgb(look->tertiary)},
                         {"accent", Rgb(look->accent)}}},
                       {"stride", look->stride},
                       {"walkSpeed", agent ? agent->walkSpeed : 0.0f},
                       {"runSpeed", agent ? agent->runSpeed : 0.0f},
                       {"removeBodyAfter", hp ? hp->removeBodyAfter : 0.0f},
                       {"fallTime", hp ? hp->fallTime : 0.0f},
                       {"hide", hide},
                       {"parts", parts}});
    }
    return out;
}

}  // namespace kit
