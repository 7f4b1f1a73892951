// The characters' snapshot for the front end; see CharacterView.h.
#include "kits/shooter/CharacterView.h"

#include <cmath>
#include <vector>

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

const char* ModeName(EnemyAgent::Mode m) {
    switch (m) {
        case EnemyAgent::Mode::Patrol: return "patrol";
        case EnemyAgent::Mode::Chase: return "chase";
        case EnemyAgent::Mode::Attack: return "attack";
        case EnemyAgent::Mode::Idle: return "idle";
    }
    return "idle";
}

// Characters drawn by their look: active in the hierarchy, with the component enabled.
std::vector<CharacterLook*> Looks(eng::World& world) {
    std::vector<CharacterLook*> out;
    for (CharacterLook* l : world.FindObjectsOfType<CharacterLook>())
        if (l->Enabled()) out.push_back(l);
    return out;
}

}  // namespace

nlohmann::json ModelsJson(eng::World& world) {
    nlohmann::json out = nlohmann::json::array();
    for (ModelLook* look : world.FindObjectsOfType<ModelLook>()) {
        if (!look->Enabled()) continue;
        eng::Transform* t = look->transform();
        eng::Vector3 p = t->position();
        eng::Quaternion q = t->rotation();
        nlohmann::json hide = nlohmann::json::array();
        std::vector<eng::MeshRenderer*> meshes;
        look->gameObject()->GetComponentsInChildren(meshes, true);
        for (eng::MeshRenderer* m : meshes) hide.push_back(eng::RenderIdOf(world, m));
        out.push_back({{"id", eng::RenderIdOf(world, look)},
                       {"model", look->model},
                       {"p", Vec(p)},
                       {"q", {q.x, q.y, q.z, q.w}},
                       {"scale", look->scale * t->lossyScale().x},
                       {"hide", hide}});
    }
    return out;
}

nlohmann::json CharacterFrameJson(eng::World& world) {
    nlohmann::json list = nlohmann::json::array();
    for (CharacterLook* look : Looks(world)) {
        eng::GameObject* go = look->gameObject();
        eng::Transform* t = go->transform();
        eng::Vector3 p = t->position();
        eng::Quaternion q = t->rotation();
        auto* hp = go->GetComponent<Damageable>();
        auto* agent = go->GetComponent<EnemyAgent>();
        auto* attack = go->GetComponent<EnemyAttack>();
        auto* cc = go->GetComponent<eng::CharacterController>();
        auto* anim = go->GetComponent<eng::Animator>();
        bool dead = hp && hp->dead;
        float speed = 0;
        if (cc && !dead) {
            eng::Vector3 v = cc->velocity();
            speed = std::sqrt(v.x * v.x + v.z * v.z);
        }
        double fired = attack && attack->nextAttackTime > 0 ? attack->nextAttackTime - attack->attackInterval : -1;
        list.push_back({{"id", eng::RenderIdOf(world, look)},
                        {"p", Vec(p)},
                        {"q", {q.x, q.y, q.z, q.w}},
                        {"speed", speed},
                        {"mode", agent ? ModeName(agent->mode) : "idle"},
                        {"sees", agent && agent->canSeePlayer},
                        {"attack", anim && anim->GetBool("Attack")},
                        {"fired", fired},
                        {"hp", hp ? hp->hitPoints : 0.0f},
                        {"dead", dead}});
    }
    return {{"time", world.clock.time}, {"list", list}};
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
        go->GetComponentsInChildren(meshes, true);
        for (eng::MeshRenderer* m : meshes) hide.push_back(eng::RenderIdOf(world, m));
        nlohmann::json parts = nlohmann::json::array();
        std::vector<BodyPart*> found;
        go->GetComponentsInChildren(found, true);
        for (BodyPart* part : found) {
            auto* c = part->GetComponent<eng::Collider>();
            if (!c || part->gameObject() == go) continue;  // the capsule itself is no drawn part
            eng::Transform* pt = part->transform();
            eng::Vector3 scale = pt->lossyScale();
            nlohmann::json j = {{"name", part->gameObject()->name},
                                {"head", !part->headShotSound.empty()},
                                {"p", Vec(root->InverseTransformPoint(pt->TransformPoint(c->center)))}};
            if (auto* s = dynamic_cast<eng::SphereCollider*>(c)) {
                float d = 2 * s->radius * scale.x;
                j["shape"] = "sphere";
                j["size"] = {d, d, d};
            } else if (auto* b = dynamic_cast<eng::BoxCollider*>(c)) {
                j["shape"] = "box";
                j["size"] = Vec({b->size.x * scale.x, b->size.y * scale.y, b->size.z * scale.z});
            } else if (auto* k = dynamic_cast<eng::CapsuleCollider*>(c)) {
                j["shape"] = "capsule";
                j["size"] = {2 * k->radius * scale.x, k->height * scale.y, 2 * k->radius * scale.x};
            } else {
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
