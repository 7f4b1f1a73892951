// Animator parameters; see Animator.h.
#include "engine/animator/Animator.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Time.h"

namespace eng {

namespace {
// Keeps named, typed parameters in one list and times clips from them. The setters go through Get,
// which creates a missing parameter or refuses one of another type, while the getters use Find and
// fall back to zero or false. Update checks the bool parameter of each clip, moves the clip's time
// on and, at the end, has SendEndMessage call an operation on components of the same object.
const char* TypeName(Animator::Type t) {
    switch (t) {
        case Animator::Type::Float: return "float";
        case Animator::Type::Int: return "int";
        case Animator::Type::Bool: return "bool";
        case Animator::Type::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

const Animator::Parameter* Animator::Find(const std::string& name) const {
    for (auto& p : params)
        if (p.name == name) return &p;
    return nullptr;
}

// The result points into the params vector, so it holds only until another parameter is added;
// callers use it at once and keep no copy. Null means the name is already taken by another type.
Animator::Parameter* Animator::Get(const std::string& name, Type type) {
    for (auto& p : params)
        if (p.name == name) {
            if (p.type == type) return &p;
            Log::Warning("Animator: parameter \"" + name + "\" on " + gameObject()->name + " is a " +
                         TypeName(p.type) + ", not a " + TypeName(type));
            return nullptr;
        }
    Parameter p;
    p.name = name;
    p.type = type;
    params.push_back(p);
    return &params.back();
}

void Animator::SetFloat(const std::string& name, float value) {
    if (Parameter* p = Get(name, Type::Float)) {
        p->f = value;
        // Drops the spring's speed, so a later damped call starts from rest instead of carrying on
        // the old motion.
        p->dampVelocity = 0;
    }
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    Parameter* p = Get(name, Type::Float);
    if (!p) return;
    if (dampTime <= 0) {
        p->f = value;
        p->dampVelocity = 0;
        return;
    }
    // One call makes one step, so the caller repeats it each frame; dampVelocity carries the
    // motion from one step to the next.
    p->f = Mathf::SmoothDamp(p->f, value, p->dampVelocity, dampTime, deltaTime);
}

float Animator::GetFloat(const std::string& name) const {
    const Parameter* p = Find(name);
    return p && p->type == Type::Float ? p->f : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (Parameter* p = Get(name, Type::Int)) p->i = value;
}
int Animator::GetInteger(const std::string& name) const {
    const Parameter* p = Find(name);
    return p && p->type == Type::Int ? p->i : 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Parameter* p = Get(name, Type::Bool)) p->b = value;
}
bool Animator::GetBool(const std::string& name) const {
    const Parameter* p = Find(name);
    return p && p->type == Type::Bool && p->b;
}

void Animator::SetTrigger(const std::string& name) {
    if (Parameter* p = Get(name, Type::Trigger)) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Parameter* p = Get(name, Type::Trigger)) p->b = false;
}
bool Animator::GetTrigger(const std::string& name) const {
    const Parameter* p = Find(name);
    return p && p->type == Type::Trigger && p->b;
}
// Tests and clears in one call, so one SetTrigger is seen at most once. Unlike ResetTrigger it
// adds no parameter and logs no warning.
bool Animator::ConsumeTrigger(const std::string& name) {
    for (auto& p : params)
        if (p.name == name && p.type == Type::Trigger && p.b) {
            p.b = false;
            return true;
        }
    return false;
}

void Animator::Play(const std::string& s) {
    state = s;
    ++plays;
}

const AnimatorClip* Animator::PlayingClip(const std::string& name) const {
    for (const AnimatorClip& c : clips)
        if (c.name == name && c.playing) return &c;
    return nullptr;
}

void Animator::Update() {
    const float dt = Time::DeltaTime() * speed;
    for (size_t i = 0; i < clips.size(); ++i) {
        // GetBool is also false for a parameter that is missing or of another type, so such a clip
        // stays stopped.
        if (!GetBool(clips[i].parameter)) {
            clips[i].playing = false;
            clips[i].time = 0;
            continue;
        }
        if (!clips[i].playing) {
            clips[i].playing = true;
            clips[i].time = 0;
        }
        clips[i].time += dt;
        // A clip with no positive length has no end: it plays on without a message while its
        // parameter is true.
        if (clips[i].length <= 0 || clips[i].time < clips[i].length) continue;
        // Keeps the overshoot so that repeats do not drift: with length 1, a time of 1.03 goes on
        // from 0.03. One length at most is taken off per frame.
        clips[i].time -= clips[i].length;
        SendEndMessage(clips[i]);  // may clear the parameter: the clip stops next frame
    }
}

void Animator::SendEndMessage(AnimatorClip& clip) {
    if (clip.endMessage.empty()) return;
    // Receivers are gathered before the first call, since an operation may add or destroy
    // components while the list is being walked. Each Ref is checked again just before its own
    // call.
    std::vector<Ref<Component>> receivers;
    for (auto& cp : gameObject()->Components())
        if (cp->IsAlive() && cp->Type().fields) {
            const MethodInfo* m = cp->Type().fields->FindMethod(clip.endMessage);
            // An empty argKind marks an operation without argument, which is why invoke can be
            // given nullptr.
            if (m && m->argKind.empty()) receivers.emplace_back(cp.get());
        }
    if (receivers.empty() && !clip.warned) {
        clip.warned = true;
        Log::Warning("Animator on '" + gameObject()->name + "': clip \"" + clip.name + "\" ends with '" +
                     clip.endMessage + "', which no component of the object takes");
    }
    for (auto& r : receivers)
        if (Component* c = r.Get()) c->Type().fields->FindMethod(clip.endMessage)->invoke(c->Type().self(c), nullptr);
}

void RegisterAnimatorComponents() { ComponentRegistry::Add<Animator>("Animator"); }

}  // namespace eng
