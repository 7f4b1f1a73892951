// Numbering of the unpaged level grid; see GiveNumberingToLevels.h.
#include "menu/GiveNumberingToLevels.h"

#include <string>

#include "engine/Log.h"
#include "menu/KTQ_Level_UI.h"

// Gives each direct child that has a level button its child index as level number; children
// without one still use up an index.
void GiveNumberingToLevels::Awake() {
    eng::Transform* t = transform();
    eng::Log::Info(std::to_string(t->childCount()));
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* button = t->GetChild(i)->gameObject()->GetComponent<KTQ_Level_UI>()) button->LevelNumber = i;
}
