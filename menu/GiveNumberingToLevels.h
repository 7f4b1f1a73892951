// The unpaged level grid: numbers its child buttons by child index when created.
// Depends on the engine (objects, log) and menu/KTQ_Level_UI.h.
#pragma once
#include "engine/GameObject.h"

class GiveNumberingToLevels : public eng::Component {
public:
    void Awake() override;
};
