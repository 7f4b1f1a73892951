// Font applier; see KTQ_AllFontsSettings.h.
#include "menu/KTQ_AllFontsSettings.h"

#include "engine/World.h"
#include "engine/ui/Text.h"

// Overwrites font and colour on the labels found at the moment of the call; labels created later
// keep their own.
void KTQ_AllFontsSettings::SetAllFontsInTheScene() {
    for (eng::Text* label : gameObject()->world().FindObjectsOfType<eng::Text>()) {
        label->font = FontForButtonsText;
        label->color = ColorForButtonsText;
    }
}
