// Progress reads shared by the level buttons; see LevelProgress.h.
#include "menu/LevelProgress.h"

#include <string>

#include "core/KTQ_Constants.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "core/KTQ_SaveKeys.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "kits/save/SaveStore.h"
#include "kits/screens/ScreenElement.h"

namespace levelprogress {

namespace {
// The damaged value last reported in a world: every button reads the value, so it
// is reported once per world and value rather than once per button.
struct DamagedUnlockReport {
    explicit DamagedUnlockReport(eng::World&) {}
    int reported = 0;
};
}  // namespace

int LastUnlockLevel() {
    const int stored = KTQ_SaveKeys::LastUnlockLevel.LoadInt(kit::SaveStore::Current());
    if (stored < 0) {
        // The value only ever grows from 0, so a negative one is a damaged save. Read
        // as it stands it would lock every level (and number the grid below level 1);
        // the stored value is left as it is.
        int* reported =
            eng::World::HasCurrent() ? &eng::World::Current().Service<DamagedUnlockReport>().reported : nullptr;
        if (!reported || *reported != stored) {
            if (reported) *reported = stored;
            eng::Log::Error("Saved progress: \"LAST_UNLOCK_LEVEL\" holds " + std::to_string(stored) +
                            ", below 0; the level menus treat it as " +
                            std::to_string(KTQ_Constants::InitiallyUnlockedLevel));
        }
        return KTQ_Constants::InitiallyUnlockedLevel;
    }
    return stored;
}

void Stars(int levelNumber, bool& star1, bool& star2, bool& star3) {
    if (KTQ_LevelInfoSaverAndLoader* saver = KTQ_LevelInfoSaverAndLoader::instance.Get()) {
        saver->StartsForMenuLevelButton(levelNumber, star1, star2, star3);
        return;
    }
    KTQ_LevelInfoSaverAndLoader::ReadStars(levelNumber, star1, star2, star3);
}

void MoveOnFromLevelSelection(const char* element) {
    kit::Screens::Show(element, "Menu");
    kit::Screens::Hide("LevelSelection", "Menu");
}

}  // namespace levelprogress
