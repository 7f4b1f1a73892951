// Button widget: a click event that scene data wires to operations. Every click
// (front end, bot, test) goes through Click(). Depends on engine/ui/Widget.h and
// engine/Event.h.
#pragma once
#include "engine/Event.h"
#include "engine/ui/Widget.h"

namespace eng {

class Button : public Selectable {
public:
    Event onClick;

    Button() = default;
    // A copy (template instance) keeps the wired calls, not the code listeners of
    // the original, which belong to other objects.
    Button(const Button& other);
    Button& operator=(const Button&) = delete;  // its copy is hand-written: never reused

    // Raises onClick and answers true when the button is interactable (see
    // Selectable); otherwise does nothing and answers false.
    bool Click();

    const char* Kind() const override { return "Button"; }
    void WriteSnapshot(nlohmann::json& entry) const override;

    static void Describe(Fields<Button>& f) {
        DescribeSelectable(f);
        f.Add("onClick", &Button::onClick);
        f.Method("Click", &Button::ClickFromEvent);
    }

private:
    void ClickFromEvent() { Click(); }
};

}  // namespace eng
