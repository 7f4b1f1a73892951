// The cross-scene container of the menu: every level definition, the weapons the
// player holds and the number of level scenes. The first live container registers
// itself and survives scene changes; the level scenes read it through `instance`.
// Depends on the engine (components, references, data assets) and core/KTQ_LevelInfo.h.
#pragma once
#include <vector>

#include "core/KTQ_LevelInfo.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class KTQ_DataContainerFromMenu : public eng::Component {
public:
    static inline thread_local eng::Ref<KTQ_DataContainerFromMenu> instance;
    std::vector<eng::AssetRef<KTQ_LevelInfo>> kTQ_LevelInfos;
    std::vector<int> ListofWeaponEquipted;
    int NumberOfScens = 2;

    // Registers this container unless a live one is registered, and gives it a new
    // empty equipped list. The registered container's object is carried across
    // scene loads; a later container neither replaces it nor removes itself.
    void Awake() override;

    // Build index of the level scene that plays level `levelNumber` (0-based):
    // (level mod scenes) + 1, scene 0 being the menu. A level count below 1 is
    // treated as one level scene, and a negative level wraps like a positive one.
    static int SceneIndexForLevel(int levelNumber, int numberOfScens);
    int SceneIndexForLevel(int levelNumber) const { return SceneIndexForLevel(levelNumber, NumberOfScens); }

    static void Describe(eng::Fields<KTQ_DataContainerFromMenu>& f) {
        f.Add("kTQ_LevelInfos", &KTQ_DataContainerFromMenu::kTQ_LevelInfos);
        f.Add("NumberOfScens", &KTQ_DataContainerFromMenu::NumberOfScens);
    }
};
