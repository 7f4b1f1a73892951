// Container registration and the level-to-scene mapping; see KTQ_DataContainerFromMenu.h.
#include "core/KTQ_DataContainerFromMenu.h"

void KTQ_DataContainerFromMenu::Awake() {
    if (!instance) {
        instance = this;
        // The level scenes read the container, so it must outlive the menu scene.
        gameObject()->DontDestroyOnLoad();
    }
    ListofWeaponEquipted = std::vector<int>();
}

int KTQ_DataContainerFromMenu::SceneIndexForLevel(int levelNumber, int numberOfScens) {
    if (numberOfScens < 1) numberOfScens = 1;
    int m = levelNumber % numberOfScens;
    if (m < 0) m += numberOfScens;
    return m + 1;
}
