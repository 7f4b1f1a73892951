// Toggle state changes and their event.
#include "engine/ui/Toggle.h"

#include <nlohmann/json.hpp>

namespace eng {

// Keeps the on state and its graphic in step; Click() goes through SetIsOn(), which raises the
// event only on a change.
Toggle::Toggle(const Toggle& other)
    : Selectable(other), onValueChanged(other.onValueChanged), graphic(other.graphic), on(other.on) {
    onValueChanged.RemoveAllListeners();
}

void Toggle::SetIsOn(bool value) {
    if (value == on) return;
    on = value;
    ShowGraphic();
    // Raised last, so listeners already see the new state and graphic.
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    // No equality check: an unchanged value still reapplies the graphic.
    on = value;
    ShowGraphic();
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    SetIsOn(!on);
    return true;
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(on);
}

void Toggle::WriteSnapshot(nlohmann::json& entry) const {
    entry["interactable"] = IsInteractable();
    entry["isOn"] = on;
}

}  // namespace eng
