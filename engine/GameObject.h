// Game objects: a name, tag, layer, activation and a transform, with components.
// Objects are owned by their world; code keeps Ref<GameObject> across frames.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"

namespace eng {

class World;

// What the world knows of a component type: its name, the callbacks it overrides,
// how to make and copy one, and its designer fields.
struct ComponentType {
    std::string name;
    uint32_t callbacks = 0;
    Component* (*create)() = nullptr;
    Component* (*clone)(const Component&) = nullptr;
    // Resets a component of this type from another (a reused instance from its
    // template); none when the type cannot be assigned, and then no instance holding
    // one is reused.
    void (*assign)(Component&, const Component&) = nullptr;
    void* (*self)(Component*) = nullptr;  // the component as its most-derived type, for field access
    const TypeDesc* fields = nullptr;
};

template <class T>
constexpr uint32_t CallbacksOf() {
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kFixedUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kLateUpdate;
    if (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kOnGUI;
    return m;
}

template <class T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType t = [] {
        ComponentType c;
        c.fields = &DescOf<T>();
        c.name = c.fields->name;
        c.callbacks = CallbacksOf<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            c.create = []() -> Component* { return new T(); };
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
            c.clone = [](const Component& src) -> Component* { return new T(static_cast<const T&>(src)); };
        if constexpr (std::is_copy_assignable_v<T> && !std::is_abstract_v<T> && !std::is_same_v<T, Transform>)
            c.assign = [](Component& dst, const Component& src) { static_cast<T&>(dst) = static_cast<const T&>(src); };
        c.self = [](Component* comp) -> void* { return static_cast<T*>(comp); };
        return c;
    }();
    return t;
}

// Component types by name, for the data loader. Each layer registers its types
// once at start-up (explicit calls: static initialisers in libraries get dropped).
namespace ComponentRegistry {
void Add(const std::string& name, const ComponentType& type);
template <class T>
void Add(const std::string& name) {
    Add(name, ComponentTypeOf<T>());
}
const ComponentType* Find(const std::string& name);
std::vector<std::string> Names();
}  // namespace ComponentRegistry

class GameObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    ~GameObject() override;

    Transform* transform() const { return xform; }
    World& world() const { return *ownerWorld; }
    int SceneHandle() const { return sceneHandle; }

    bool activeSelf() const { return active; }
    bool activeInHierarchy() const { return activeInTree; }
    void SetActive(bool on);
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(ComponentTypeOf<T>(), new T()));
    }
    Component* AddComponent(const ComponentType& type, Component* fresh);
    Component* AddComponent(const ComponentType& type) { return AddComponent(type, type.create()); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroying) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroying) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = xform; t; t = t->parent())
            if (t->gameObject()->activeInHierarchy() || t == xform)
                if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree) return nullptr;
        if (auto* c = GetComponent<T>()) return c;
        for (Transform* ch : xform->Children())
            if (auto* c = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInTree) return;
        for (auto* c : GetComponents<T>()) out.push_back(c);
        for (Transform* ch : xform->Children()) ch->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    Component* ComponentAt(size_t i) const { return i < components.size() ? components[i].get() : nullptr; }

    // Survive scene changes (moves the root of this object's tree).
    void DontDestroyOnLoad();
    bool destroyPending() const { return destroyRequested; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    GameObject() = default;
    void SetActiveInTree(bool on);

    World* ownerWorld = nullptr;
    size_t objectSlot = 0;  // index in the world's object list (kept up to date when it is compacted)
    Transform* xform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    int sceneHandle = 0;
    bool active = true;
    bool activeInTree = false;
    bool destroyRequested = false;
    bool staged = false;  // built but not yet woken (scene load, instantiation in progress)
    // On the root of an instantiated tree whose template can be reused: that template.
    // The world keeps such a tree when it is destroyed and resets it for the next
    // instance of the same template (see World::Instantiate).
    const GameObject* instanceOf = nullptr;
};

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}

// ---- reference fields: a reference names a game object; a component reference
// takes that object's first component of the field's type (or the component the
// loader resolved directly).
template <class X>
void FieldTraits<Ref<X>>::Read(Ref<X>* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
    if (json_io::IsNull(j)) {
        f->Reset();
        return;
    }
    c.DeferRef(j, p, Kind(), [f](Object* target) -> bool {
        if (auto* x = dynamic_cast<X*>(target)) {
            *f = x;
            return true;
        }
        GameObject* go = dynamic_cast<GameObject*>(target);
        if (!go)
            if (auto* comp = dynamic_cast<Component*>(target)) go = comp->gameObject();
        if (!go) return false;
        if constexpr (std::is_same_v<X, GameObject>) {
            *f = go;
            return true;
        } else if constexpr (std::is_base_of_v<Component, X>) {
            if (X* x = go->GetComponent<X>()) {
                *f = x;
                return true;
            }
        }
        return false;
    });
}

template <class X>
void FieldTraits<Ref<X>>::Write(const Ref<X>* f, nlohmann::json& out) {
    X* x = f->Get();
    if (!x) json_io::SetNull(out);
    else if constexpr (std::is_same_v<X, GameObject>) json_io::SetString(out, x->name);
    else if constexpr (std::is_base_of_v<Component, X>) json_io::SetString(out, x->gameObject()->name);
    else json_io::SetString(out, "object");
}

}  // namespace eng
