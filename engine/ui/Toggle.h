// Toggle widget: an on/off switch whose change event scene data wires to
// operations that take a bool. Depends on engine/ui/Widget.h and engine/Event.h.
#pragma once
#include "engine/Event.h"
#include "engine/ui/Widget.h"

namespace eng {

// onValueChanged(newState) is raised by SetIsOn and Click only when the state
// really changes, whether or not the toggle is active; SetIsOnWithoutNotify and
// the designer's start value raise nothing. The optional `graphic` (a check mark)
// is enabled while the toggle is on.
class Toggle : public Selectable {
public:
    EventOf<bool> onValueChanged;
    Ref<Graphic> graphic;

    Toggle() = default;
    Toggle(const Toggle& other);  // keeps the wired calls, not the code listeners
    Toggle& operator=(const Toggle&) = delete;  // its copy is hand-written: never reused

    bool isOn() const { return on; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    // A tap: flips the state when interactable (see Selectable); answers whether it did.
    bool Click();

    void Awake() override { ShowGraphic(); }

    const char* Kind() const override { return "Toggle"; }
    void WriteSnapshot(nlohmann::json& entry) const override;

    static void Describe(Fields<Toggle>& f) {
        f.Add("isOn", &Toggle::on);
        DescribeSelectable(f);
        f.Add("graphic", &Toggle::graphic);
        f.Add("onValueChanged", &Toggle::onValueChanged);
        f.Method("SetIsOn", &Toggle::SetIsOn);
        f.Method("Click", &Toggle::ClickFromEvent);
    }

private:
    void ShowGraphic();
    void ClickFromEvent() { Click(); }
    bool on = true;
};

}  // namespace eng
