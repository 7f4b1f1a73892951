// Game objects, components and the component registry; see GameObject.h.
#include "engine/GameObject.h"

#include <map>

#include "engine/Log.h"
#include "engine/World.h"

namespace eng {

// ---------------------------------------------------------------- registry
namespace {
// A static inside the function is made on first use, so types can be registered whatever order
// static objects are built in. Only addresses are kept, so each registered type must outlive its
// entry.
std::map<std::string, const ComponentType*>& Registry() {
    static std::map<std::string, const ComponentType*> r;
    return r;
}
}  // namespace

namespace ComponentRegistry {
// Registering a name again replaces its type; one type may stand under several names.
void Add(const std::string& name, const ComponentType& type) { Registry()[name] = &type; }
const ComponentType* Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}
std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [n, t] : Registry()) out.push_back(n);
    return out;
}
}  // namespace ComponentRegistry

// ---------------------------------------------------------------- objects
GameObject::~GameObject() = default;

// Takes ownership of `fresh`. Owner, type and the list entry are set before the world is told, so
// that its hook finds the component fully attached. A null `fresh` changes nothing.
Component* GameObject::AddComponent(const ComponentType& type, Component* fresh) {
    if (!fresh) return nullptr;
    fresh->owner = this;
    fresh->type = &type;
    components.emplace_back(fresh);
    ownerWorld->OnComponentAdded(fresh);
    return fresh;
}

void GameObject::SetActive(bool on) {
    if (active == on) return;
    active = on;
    ++ownerWorld->structureChanges;
    // Until the object is woken only its own flag is recorded; no activation callback runs from
    // here.
    if (staged) return;
    Transform* p = xform->parentT;
    // Switching on under an inactive parent sets activeSelf but leaves activeInHierarchy false,
    // and the world is not told.
    SetActiveInTree(on && (!p || p->gameObject()->activeInTree));
}

void GameObject::SetActiveInTree(bool on) {
    if (activeInTree == on) return;
    // Set before the world is told, so callbacks see the new state and a nested change can be
    // detected afterwards.
    activeInTree = on;
    ownerWorld->OnActiveChanged(this, on);
    // A callback (an Awake that hides its own object) may have changed it again;
    // that nested call has already brought the children along.
    if (activeInTree != on) return;
    for (Transform* ch : xform->children) {
        GameObject* c = ch->gameObject();
        // A child with its own flag off stays off when the parent comes on; when the parent goes
        // off, every child gets false.
        c->SetActiveInTree(on && c->active);
    }
}

void GameObject::DontDestroyOnLoad() {
    GameObject* root = xform->root()->gameObject();
    ownerWorld->MoveToScene(root, kSurvivorScene);
}

// ---------------------------------------------------------------- components
Component::Component(const Component& other) : Object(other), enabled(other.enabled) {}
Component::~Component() = default;

Transform* Component::transform() const { return owner->transform(); }
const std::string& Component::name() const { return owner->name; }
const std::string& Component::tag() const { return owner->tag; }
bool Component::CompareTag(const std::string& t) const { return owner->tag == t; }

// Needs an owner, so the component must be attached first. The world hears of the change even
// while the object is inactive.
void Component::SetEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    owner->ownerWorld->OnEnabledChanged(this, on);
}

bool Component::IsActiveAndEnabled() const { return enabled && owner && owner->activeInHierarchy() && !destroying; }

RoutineHandle Component::StartCoroutine(Routine routine) { return owner->ownerWorld->Start(this, "", std::move(routine)); }
RoutineHandle Component::StartCoroutine(const std::string& n, Routine routine) {
    return owner->ownerWorld->Start(this, n, std::move(routine));
}
void Component::StopCoroutine(const RoutineHandle& h) { owner->ownerWorld->Stop(h); }
void Component::StopCoroutine(const std::string& n) { owner->ownerWorld->StopNamed(this, n); }
void Component::StopAllCoroutines() { owner->ownerWorld->StopAllOf(this); }

namespace {
// Both parameters are taken by value because the coroutine frame keeps them across the wait;
// references could dangle once Invoke has returned.
Routine DelayedCall(std::function<void()> fn, float delay) {
    co_await WaitForSeconds(delay);
    fn();
}
}  // namespace

// The delayed call is an unnamed routine of this component, so StopAllCoroutines covers it as
// well.
void Component::Invoke(std::function<void()> fn, float delaySeconds) {
    StartCoroutine(DelayedCall(std::move(fn), delaySeconds));
}

}  // namespace eng
