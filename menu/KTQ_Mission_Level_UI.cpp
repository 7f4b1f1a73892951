// Mission-grid level button; see KTQ_Mission_Level_UI.h.
#include "menu/KTQ_Mission_Level_UI.h"

#include <string>

#include "core/KTQ_Constants.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "menu/LevelProgress.h"

// Matches the button's level against saved progress and shows the result as lock, label and button
// state. SelectLevel relies on the isLocked left by the latest refresh, then records the level and
// moves on to the object selection.
void KTQ_Mission_Level_UI::RefreshButton() {
    lastUnlockLevel = levelprogress::LastUnlockLevel();
    eng::Button* button = GetComponent<eng::Button>();
    eng::Text* label = levelNumberUIText.Get();
    const std::string number = std::to_string(LevelNumber + 1);
    if (lastUnlockLevel < LevelNumber) {
        if (eng::GameObject* lock = LockImage.Get()) lock->SetActive(true);
        isLocked = true;
        if (label) label->text = number;
        // Unlike the label in the open branch, this one is not switched on or off; a locked level
        // just gets its number as text.
        if (button) button->interactable = false;
    } else {
        if (eng::GameObject* lock = LockImage.Get()) lock->SetActive(false);
        isLocked = false;
        if (label) {
            label->SetEnabled(true);
            label->text = number;
        }
        if (button) button->interactable = true;
    }
}

void KTQ_Mission_Level_UI::SelectLevel() {
    // Checked here too, because RefreshButton can disable taps only where a Button component
    // exists.
    if (isLocked) {
        eng::Log::Info("Currently Selected Level is Locked");
        return;
    }
    KTQ_Constants::CurrentlySelectedLevel = LevelNumber;
    levelprogress::MoveOnFromLevelSelection("ObjectSelection");
}
