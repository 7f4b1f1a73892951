// Paged-grid level button refresh and selection; see KTQ_LevelMenuOneButton.h.
#include "menu/KTQ_LevelMenuOneButton.h"

#include <string>

#include "core/KTQ_Constants.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "kits/tweens/TweenService.h"
#include "menu/LevelProgress.h"

namespace {
// Turns saved progress into what one grid button shows and allows. RefreshButton reads the last
// unlocked level, then sets the stars, lock, label and pulse; its verdict stays in isLocked, which
// SelectLevel reads without looking at the save again. A change of LevelNumber or of the progress
// therefore needs another refresh before a tap is judged rightly.
void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.Get()) g->SetActive(on);
}
}  // namespace

void KTQ_LevelMenuOneButton::RefreshButton() {
    lastUnlockLevel = levelprogress::LastUnlockLevel();

    if (CheckForStarsWithMissions) {
        // The same button shows other levels as the grid pages, so stars lit for the earlier level
        // go out before the earned ones light.
        SetActive(star1, false);
        SetActive(star2, false);
        SetActive(star3, false);
        bool s1 = false, s2 = false, s3 = false;
        levelprogress::Stars(LevelNumber, s1, s2, s3);
        if (s1) SetActive(star1, true);
        if (s2) SetActive(star2, true);
        if (s3) SetActive(star3, true);
    }

    // The previous pulse goes back to its start (the scale with it) and is removed:
    // each refresh makes a new one, and paging must not pile up paused tweens.
    LastLevelThatUnlock.Rewind();
    LastLevelThatUnlock.Kill();
    LastLevelThatUnlock = kit::Tweens::ScaleTo(transform(), 1.2f, 0.4f)
                              .SetLoops(-1, kit::LoopType::Yoyo)
                              .SetLink(this)
                              .Pause();

    eng::Button* button = GetComponent<eng::Button>();
    eng::Text* label = levelNumnerUIText.Get();
    const std::string number = std::to_string(LevelNumber + 1);
    // Level numbers count from 0 and the label from 1: with 3 as the last unlocked level,
    // LevelNumber 3 reads "4" and is open, while 4 is locked.
    if (lastUnlockLevel < LevelNumber) {
        SetActive(LockImage, true);
        isLocked = true;
        if (label) label->text = number;
        if (button) button->interactable = false;
        if (label) label->SetEnabled(false);
    } else {
        SetActive(LockImage, false);
        isLocked = false;
        if (label) label->SetEnabled(true);
        if (button) button->interactable = true;
        if (label) label->text = number;
        // The tween was created paused, so buttons of other levels keep theirs idle at the resting
        // scale.
        if (LevelNumber == lastUnlockLevel) LastLevelThatUnlock.Play();
    }
}

void KTQ_LevelMenuOneButton::SelectLevel() {
    if (isLocked) {
        eng::Log::Info("Currently Selected Level is Locked");
        return;
    }
    KTQ_Constants::CurrentlySelectedLevel = LevelNumber;
    levelprogress::MoveOnFromLevelSelection("ObjectSelection");
}
