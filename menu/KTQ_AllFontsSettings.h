// Applies one font and one colour to every active text label of the loaded scenes,
// when scene wiring calls it. Depends on the engine (World queries, Text).
#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"

class KTQ_AllFontsSettings : public eng::Component {
public:
    std::string FontForButtonsText;  // a font name, as labels name theirs
    eng::Color ColorForButtonsText = eng::Color::White();

    void SetAllFontsInTheScene();

    static void Describe(eng::Fields<KTQ_AllFontsSettings>& f) {
        f.Add("FontForButtonsText", &KTQ_AllFontsSettings::FontForButtonsText);
        f.Add("ColorForButtonsText", &KTQ_AllFontsSettings::ColorForButtonsText);
        f.Method("SetAllFontsInTheScene", &KTQ_AllFontsSettings::SetAllFontsInTheScene);
    }
};
