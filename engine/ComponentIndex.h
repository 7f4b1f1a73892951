// Lists of the components of one type that the world's searches see, kept between
// frames: the page's snapshot reads the meshes, lights, cameras, widgets and looks
// of the scenes in every frame, and walking every object and component for them
// cost more than the rest of the frame's writing. A list is made again, by one walk,
// only when the world's structure moved (World::structureChanges: objects made or
// destroyed, components added, enabled or removed, activation, parents, scenes); in
// between it is handed back as it was. Values (poses, fields) are never kept here:
// callers read them from the components in each frame.
//
// Order and filter are FindObjectsOfType's: objects in creation order, live and in
// the loaded scenes (World::IsSearchable), components in their object's order,
// those being destroyed left out. Enabled or not is left to the caller.
// Depends on engine/World.h.
#pragma once
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/World.h"

namespace eng {

class ComponentIndex {
public:
    explicit ComponentIndex(World& world) : world_(world) {}

    // On objects active in the hierarchy.
    template <class T>
    const std::vector<T*>& Active() {
        return Get<T>(true);
    }
    // On every searchable object, active or not.
    template <class T>
    const std::vector<T*>& All() {
        return Get<T>(false);
    }

    // Objects of the world's searches (as World::AllObjects), kept the same way.
    const std::vector<GameObject*>& Objects();

private:
    struct ListBase {
        virtual ~ListBase() = default;
        uint64_t stamp = 0;
        bool made = false;
    };
    template <class T>
    struct List : ListBase {
        std::vector<T*> items;
    };

    template <class T>
    const std::vector<T*>& Get(bool activeOnly) {
        auto& slot = (activeOnly ? active_ : all_)[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<List<T>>();
        auto& list = static_cast<List<T>&>(*slot);
        if (list.made && list.stamp == world_.structureChanges) return list.items;
        list.items.clear();
        for (GameObject* go : Objects()) {
            if (activeOnly && !go->activeInHierarchy()) continue;
            for (const auto& owned : go->Components())
                if (T* t = ComponentCast<T>(owned.get()); t && !owned->Destroying()) list.items.push_back(t);
        }
        list.stamp = world_.structureChanges;
        list.made = true;
        return list.items;
    }

    World& world_;
    std::unordered_map<std::type_index, std::unique_ptr<ListBase>> active_, all_;
    std::vector<GameObject*> objects_;
    uint64_t objectsStamp_ = 0;
    bool objectsMade_ = false;
};

}  // namespace eng
