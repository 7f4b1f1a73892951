// Numbering and paging of the paged level grid; see KTQ_LevelMenuOne.h.
#include "menu/KTQ_LevelMenuOne.h"

#include <string>

#include "engine/Log.h"
#include "menu/KTQ_LevelMenuOneButton.h"
#include "menu/LevelProgress.h"

KTQ_LevelMenuOneButton* KTQ_LevelMenuOne::ButtonAt(int child) const {
    eng::Transform* t = transform();
    if (child < 0 || child >= t->childCount()) return nullptr;
    return t->GetChild(child)->gameObject()->GetComponent<KTQ_LevelMenuOneButton>();
}

void KTQ_LevelMenuOne::Awake() {
    const int children = transform()->childCount();
    TotalNumerOfLevelInPage = children;
    lastUnlockLevel = levelprogress::LastUnlockLevel();
    if (TotalNumerOfLevelInPage <= 0) {
        // The page arithmetic divides by the page size.
        eng::Log::Error("KTQ_LevelMenuOne '" + name() + "': the page has no level buttons");
        return;
    }
    // Once the last level is cleared the stored index lies past the last level:
    // the grid then opens on the page of the last level, every level playable and
    // none pulsing (there is no next level to point at).
    const bool allCleared = MaximumNumbersOfLevels > 0 && lastUnlockLevel >= MaximumNumbersOfLevels;
    const int openingLevel = allCleared ? MaximumNumbersOfLevels - 1 : lastUnlockLevel;
    ratio = openingLevel / TotalNumerOfLevelInPage;
    j = TotalNumerOfLevelInPage * ratio;
    eng::Log::Info(std::to_string(children));
    k = 0;
    for (int n = j; n <= j + TotalNumerOfLevelInPage - 1; ++n) {
        if (KTQ_LevelMenuOneButton* button = ButtonAt(k)) {
            button->LevelNumber = n;
            // Past the last level there is nothing to play: hidden, as paging hides them.
            if (MaximumNumbersOfLevels > 0 && n >= MaximumNumbersOfLevels) button->gameObject()->SetActive(false);
        }
        k += 1;
    }
    L = j;
}

void KTQ_LevelMenuOne::Nextpage(int l) {
    if (TotalNumerOfLevelInPage <= 0) return;
    if (MaximumNumbersOfLevels <= 0) {
        // Without a level count the wrap would page into negative level numbers.
        eng::Log::Error("KTQ_LevelMenuOne '" + name() + "': MaximumNumbersOfLevels is not set, so it cannot page");
        return;
    }
    L = L + l * TotalNumerOfLevelInPage;
    if (L >= MaximumNumbersOfLevels) {
        L = 0;
    } else if (L < 0) {
        int r = MaximumNumbersOfLevels % TotalNumerOfLevelInPage;
        L = MaximumNumbersOfLevels - r;
        if (r == 0) L = L - TotalNumerOfLevelInPage;
    }
    k = 0;
    for (int n = L; n <= L + TotalNumerOfLevelInPage - 1; ++n) {
        if (KTQ_LevelMenuOneButton* button = ButtonAt(k)) {
            button->gameObject()->SetActive(n < MaximumNumbersOfLevels);
            button->LevelNumber = n;
            button->RefreshButton();
        }
        k += 1;
    }
}
