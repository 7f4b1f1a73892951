// Unpaged-grid level button; see KTQ_Level_UI.h.
#include "menu/KTQ_Level_UI.h"

#include <string>

#include "core/KTQ_Constants.h"
#include "engine/Log.h"
#include "menu/LevelProgress.h"

// Decides from saved progress whether a level is open and keeps the answer in isLocked for
// SelectLevel, which stores the chosen level before leaving the screen. RefreshButton must run
// again when LevelNumber or the progress changes.
void KTQ_Level_UI::RefreshButton() {
    lastUnlockLevel = levelprogress::LastUnlockLevel();
    eng::Text* label = levelNumnerUIText.Get();
    // The last unlocked level itself is open: with 5 saved, LevelNumber 5 shows "6" and 6 is
    // locked.
    if (lastUnlockLevel < LevelNumber) {
        if (eng::GameObject* lock = LockImage.Get()) lock->SetActive(true);
        isLocked = true;
        if (label) label->SetEnabled(false);
    } else {
        if (eng::GameObject* lock = LockImage.Get()) lock->SetActive(false);
        isLocked = false;
        if (label) {
            label->SetEnabled(true);
            label->text = std::to_string(LevelNumber + 1);
        }
    }
}

void KTQ_Level_UI::SelectLevel() {
    if (isLocked) {
        eng::Log::Info("Currently Selected Level is Locked");
        return;
    }
    KTQ_Constants::CurrentlySelectedLevel = LevelNumber;
    levelprogress::MoveOnFromLevelSelection("FinalPlaySubMenu");
}
