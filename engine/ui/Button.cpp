// Button clicks through the one entry point.
#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

namespace eng {

Button::Button(const Button& other) : Selectable(other), onClick(other.onClick) { onClick.RemoveAllListeners(); }

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::WriteSnapshot(nlohmann::json& entry) const { entry["interactable"] = IsInteractable(); }

}  // namespace eng
