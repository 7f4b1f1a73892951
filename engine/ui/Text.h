// Text label widget: a string drawn in a colour, font and size. The front end
// draws it from the UI snapshot. Depends on engine/ui/Widget.h.
#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace eng {

// Disabling the component (SetEnabled(false)) hides the label but keeps its text.
class Text : public Graphic {
public:
    std::string text;
    std::string font;  // font name the front end maps to a web font; empty: its default
    int fontSize = 14;

    const char* Kind() const override { return "Text"; }
    void WriteSnapshot(nlohmann::json& entry) const override;

    static void Describe(Fields<Text>& f) {
        f.Add("text", &Text::text);
        DescribeGraphic(f);
        f.Add("font", &Text::font);
        f.Add("fontSize", &Text::fontSize);
    }
};

}  // namespace eng
