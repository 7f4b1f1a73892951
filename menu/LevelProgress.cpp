// Progress reads shared by the level buttons; see LevelProgress.h.
#include "menu/LevelProgress.h"

#include "core/KTQ_Constants.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "kits/save/SaveStore.h"
#include "kits/screens/ScreenElement.h"

namespace levelprogress {

int LastUnlockLevel() { return kit::SaveStore::Current().LoadInt("LAST_UNLOCK_LEVEL", KTQ_Constants::InitiallyUnlockedLevel); }

void Stars(int levelNumber, bool& star1, bool& star2, bool& star3) {
    if (KTQ_LevelInfoSaverAndLoader* saver = KTQ_LevelInfoSaverAndLoader::instance.Get()) {
        saver->StartsForMenuLevelButton(levelNumber, star1, star2, star3);
        return;
    }
    auto& store = kit::SaveStore::Current();
    star1 = store.LoadBool(KTQ_LevelInfoSaverAndLoader::StarKey(levelNumber, "_FIRST"), false);
    star2 = store.LoadBool(KTQ_LevelInfoSaverAndLoader::StarKey(levelNumber, "_SECOND"), false);
    star3 = store.LoadBool(KTQ_LevelInfoSaverAndLoader::StarKey(levelNumber, "_THIRD"), false);
}

void MoveOnFromLevelSelection(const char* element) {
    kit::Screens::Show(element, "Menu");
    kit::Screens::Hide("LevelSelection", "Menu");
}

}  // namespace levelprogress
